# Registers each test method of a Python unittest script (run under Wine) as a CTest test of
# its own, named PREFIX.Class.test_name, so that `ctest -R` picks one. The methods are read
# from the script at configure time (`--list`), so no list of them is kept here.
#
#   esao_wine_python_tests(PREFIX SCRIPT ARGUMENTS...)
function(esao_wine_python_tests prefix script)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
  execute_process(COMMAND ${Python3_EXECUTABLE} ${script} --list
    OUTPUT_VARIABLE names RESULT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT listed EQUAL 0 OR names STREQUAL "")
    message(FATAL_ERROR "${script} --list gave no tests")
  endif()
  string(REPLACE "\n" ";" names "${names}")
  foreach(name ${names})
    add_test(NAME ${prefix}.${name}
      COMMAND ${Python3_EXECUTABLE} ${script} ${ARGN} ${name})
  endforeach()
endfunction()
