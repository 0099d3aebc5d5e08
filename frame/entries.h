// The declaration of every exported function, generated from the export table: its
// convention, result and argument types. Every entry file includes this first, and frame/
// is compiled with -Werror=missing-declarations, so an entry whose definition differs from
// its row (another convention, result or argument type) or has no row does not compile.
#pragma once

#include <cstdint>

#include "frame/conventions.h"

// The table's type names, only while the declarations are read. Macros rather than type
// aliases: the declarations must stand at global scope to be the ones the definitions
// redeclare.
#define I32 int32_t
#define F64 double
#define F32 float
#define TXT const char*
#define PF64 const double*
#define PF32 const float*

#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_ENTRY ESAO_##convention result name arguments;
#include "frame/export_table.h"
#undef ESAO_EXPORT

#undef I32
#undef F64
#undef F32
#undef TXT
#undef PF64
#undef PF32
