# Makes a Pascal unit from a template that includes frame/export_table.h: the C preprocessor
# expands the table, and the double quotes of the names it stringizes become Pascal's single
# quotes (the templates hold no other double quote).
#   cmake -DCPP=compiler -DROOT=source-dir -DTEMPLATE=file.pas.in -DOUTPUT=file.pas
#         [-DX64=ON] -P generate_unit.cmake
# X64: the unit for x86-64, whose one calling convention every row has.
set(defines)
if(X64)
  set(defines -DESAO_PASCAL_X64)
endif()
execute_process(
  COMMAND ${CPP} -E -P -x c ${defines} -I${ROOT} ${TEMPLATE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the preprocessor failed on ${TEMPLATE}")
endif()
string(REPLACE "\"" "'" text "${text}")
file(WRITE ${OUTPUT}.new "${text}")
# Leave the unit untouched when nothing changed, so that nothing is rebuilt for it.
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
