# Free Pascal programs for Windows: 32-bit ones built with the cross compiler ppc386, 64-bit
# ones with Debian's own ppcx64, each on the run-time library that scripts/fpc-cross.sh
# makes from Debian's packages. They are made once, when the win32 preset is first
# configured, and kept under build/ for every later configure and every preset (the script
# locks against runs that overlap and rebuilds only when the packages change).
#
#   esao_pascal_program(NAME SOURCE file MODE objfpc|delphi [WIN64] [OUTPUT_DIRECTORY dir]
#                       [DEFINES symbol...] [UNIT_DIRS dir...] [DEPENDS file...])
#
# Builds NAME.exe in OUTPUT_DIRECTORY (by default ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}), for
# x86-64 Windows with WIN64 and for 32-bit Windows otherwise, with the host units of
# include/ on the unit path, and a target NAME that is part of the default build.

set(ESAO_FPC_DIR ${PROJECT_SOURCE_DIR}/build/fpc-windows
    CACHE PATH "Where scripts/fpc-cross.sh keeps the Free Pascal cross compiler")
set(ESAO_FPC_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/fpc-cross.sh)
set(ESAO_PPC386 ${ESAO_FPC_DIR}/bin/ppc386)
find_program(ESAO_PPCX64 ppcx64 REQUIRED)
set(ESAO_FPC_STAMP ${ESAO_FPC_DIR}/stamp)

execute_process(COMMAND ${ESAO_FPC_SCRIPT} ${ESAO_FPC_DIR} RESULT_VARIABLE fpc_result)
if(NOT fpc_result EQUAL 0)
  message(FATAL_ERROR "The Free Pascal cross compiler could not be built (scripts/fpc-cross.sh); "
                      "scripts/setup.sh installs what it needs")
endif()
# Configure again when the script changes or its result is gone.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ESAO_FPC_SCRIPT} ${ESAO_FPC_STAMP})

# Target win32 (win64) with the cross compiler's own units only (no fpc.cfg of the machine),
# stop on warnings, and optimise as a release build of a host would be. -B compiles every
# unit the program's folders hold again: the compiler's own check of a unit against its
# source goes by timestamps, and misses an edit made in the second of the last build.
set(ESAO_FPC_FLAGS -Twin32 -n -B -O2 -vw -Sew -Fu${ESAO_FPC_DIR}/units/i386-win32)
set(ESAO_FPC64_FLAGS -Twin64 -n -B -O2 -vw -Sew -Fu${ESAO_FPC_DIR}/units/x86_64-win64)

function(esao_pascal_program name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "WIN64" "SOURCE;MODE;OUTPUT_DIRECTORY"
                        "DEFINES;UNIT_DIRS;DEPENDS")
  if(NOT arg_SOURCE OR NOT arg_MODE)
    message(FATAL_ERROR "esao_pascal_program(${name}): SOURCE and MODE are required")
  endif()
  if(NOT arg_OUTPUT_DIRECTORY)
    set(arg_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
  if(arg_WIN64)
    set(compiler ${ESAO_PPCX64})
    set(flags ${ESAO_FPC64_FLAGS})
  else()
    set(compiler ${ESAO_PPC386})
    set(flags ${ESAO_FPC_FLAGS})
  endif()
  set(exe ${arg_OUTPUT_DIRECTORY}/${name}.exe)
  # Each program compiles its units into a folder of its own, so that programs built in
  # parallel never write the same unit file.
  set(unit_output ${CMAKE_CURRENT_BINARY_DIR}/${name}.units)
  list(APPEND flags -M${arg_MODE} -Fu${PROJECT_SOURCE_DIR}/include -FU${unit_output}
       -FE${arg_OUTPUT_DIRECTORY} -o${name}.exe)
  foreach(dir ${arg_UNIT_DIRS})
    list(APPEND flags -Fu${dir})
  endforeach()
  foreach(symbol ${arg_DEFINES})
    list(APPEND flags -d${symbol})
  endforeach()
  get_filename_component(source ${arg_SOURCE} ABSOLUTE)
  add_custom_command(
    OUTPUT ${exe}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${unit_output} ${arg_OUTPUT_DIRECTORY}
    COMMAND ${compiler} ${flags} ${source}
    DEPENDS ${source} ${arg_DEPENDS} ${PROJECT_SOURCE_DIR}/include/keldor_esaousb_fp.pas
            ${ESAO_FPC_STAMP}
    COMMENT "Free Pascal: ${name}.exe"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${exe})
endfunction()
