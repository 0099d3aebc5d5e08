// The export table's type names (frame/export_table.h) as C++ types: I32 integer, F64 double,
// F32 single, TXT text (argument or result), PF64 and PF32 pointers to a double and a single.
// Everything that spells the table's rows as declarations or function types takes them from
// here.
#pragma once

#include <cstdint>

namespace esao::export_types {

using I32 = int32_t;
using F64 = double;
using F32 = float;
using TXT = const char*;
using PF64 = const double*;
using PF32 = const float*;

}  // namespace esao::export_types
