# Free Pascal programs for 32-bit Windows, built with the cross compiler ppc386 that
# scripts/fpc-cross.sh makes from Debian's packages. It is made once, when the win32 preset
# is first configured, and kept under build/ for every later configure and every preset
# (the script locks against runs that overlap and rebuilds only when the packages change).
#
#   esao_pascal_program(NAME SOURCE file MODE objfpc|delphi
#                       [DEFINES symbol...] [UNIT_DIRS dir...] [DEPENDS file...])
#
# Builds ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/NAME.exe, with the host units of include/ on the
# unit path, and a target NAME that is part of the default build.

set(ESAO_FPC_DIR ${PROJECT_SOURCE_DIR}/build/fpc-i386-win32
    CACHE PATH "Where scripts/fpc-cross.sh keeps the Free Pascal cross compiler")
set(ESAO_FPC_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/fpc-cross.sh)
set(ESAO_PPC386 ${ESAO_FPC_DIR}/bin/ppc386)
set(ESAO_FPC_STAMP ${ESAO_FPC_DIR}/stamp)

execute_process(COMMAND ${ESAO_FPC_SCRIPT} ${ESAO_FPC_DIR} RESULT_VARIABLE fpc_result)
if(NOT fpc_result EQUAL 0)
  message(FATAL_ERROR "The Free Pascal cross compiler could not be built (scripts/fpc-cross.sh); "
                      "scripts/setup.sh installs what it needs")
endif()
# Configure again when the script changes or its result is gone.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ESAO_FPC_SCRIPT} ${ESAO_FPC_STAMP})

# Target win32 with the cross compiler's own units only (no fpc.cfg of the machine), stop on
# warnings, and optimise as a release build of a host would be.
set(ESAO_FPC_FLAGS -Twin32 -n -O2 -vw -Sew -Fu${ESAO_FPC_DIR}/units/i386-win32)

function(esao_pascal_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE;MODE" "DEFINES;UNIT_DIRS;DEPENDS")
  if(NOT arg_SOURCE OR NOT arg_MODE)
    message(FATAL_ERROR "esao_pascal_program(${name}): SOURCE and MODE are required")
  endif()
  set(exe ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${name}.exe)
  # Each program compiles its units into a folder of its own, so that programs built in
  # parallel never write the same unit file.
  set(unit_output ${CMAKE_CURRENT_BINARY_DIR}/${name}.units)
  set(flags ${ESAO_FPC_FLAGS} -M${arg_MODE} -Fu${PROJECT_SOURCE_DIR}/include -FU${unit_output}
            -FE${CMAKE_RUNTIME_OUTPUT_DIRECTORY} -o${name}.exe)
  foreach(dir ${arg_UNIT_DIRS})
    list(APPEND flags -Fu${dir})
  endforeach()
  foreach(symbol ${arg_DEFINES})
    list(APPEND flags -d${symbol})
  endforeach()
  get_filename_component(source ${arg_SOURCE} ABSOLUTE)
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${unit_output}
    COMMAND ${ESAO_PPC386} ${flags} ${source}
    DEPENDS ${source} ${arg_DEPENDS} ${PROJECT_SOURCE_DIR}/include/keldor_esaousb_fp.pas
            ${ESAO_FPC_STAMP}
    COMMENT "Free Pascal: ${name}.exe"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${exe})
endfunction()
