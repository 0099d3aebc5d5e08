// The export table's type names as C++ types, for code that reads the table with templates:
// I32 integer, F64 double, F32 single, TXT text, PF64 and PF32 pointers to a double and a
// single.
#pragma once

#include <cstdint>

namespace esao::bridge {

using I32 = int32_t;
using F64 = double;
using F32 = float;
using TXT = const char*;
using PF64 = const double*;
using PF32 = const float*;

}  // namespace esao::bridge
