# The user's kit as a ZIP: `cpack --preset win32` after a build of the win32 preset. Each
# folder's CMakeLists.txt installs what it contributes; this adds the documents and the
# packaging settings.

install(FILES ${PROJECT_SOURCE_DIR}/include/keldor_esaousb_fp.h DESTINATION include)
install(FILES ${PROJECT_SOURCE_DIR}/docs/user_guide.md DESTINATION . RENAME USER_GUIDE.md)
# The guide shows the panel.
install(FILES ${PROJECT_SOURCE_DIR}/docs/panel.png DESTINATION .)

# CHOICES.md: the README's table of the choices left open, kept once in the README, under a
# title of its own.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md readme)
string(FIND "${readme}" "\n## Choices left open" start)
if(start EQUAL -1)
  message(FATAL_ERROR "README.md has no section '## Choices left open'")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${readme}" ${start} -1 choices)
# The section ends where the next one begins.
string(FIND "${choices}" "\n## " end)
if(NOT end EQUAL -1)
  string(SUBSTRING "${choices}" 0 ${end} choices)
endif()
string(REGEX REPLACE "^## [^\n]*\n" "" choices "${choices}")
file(WRITE ${CMAKE_BINARY_DIR}/CHOICES.md
     "# KELDOR_ESAOUSB_FP: choices left open, and what the library does\n${choices}")
install(FILES ${CMAKE_BINARY_DIR}/CHOICES.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME keldor_esaousb_fp)
set(CPACK_PACKAGE_FILE_NAME keldor_esaousb_fp-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_VERBATIM_VARIABLES ON)
include(CPack)
