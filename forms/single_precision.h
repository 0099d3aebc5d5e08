// Conversions between doubles and single-precision floats.
//
// Both give exactly what the x87 unit gives with every exception masked (loading one format
// and storing the other), but they work on the bits in integer arithmetic: no flag is raised
// even when the caller has unmasked overflow or invalid, and the caller's precision setting
// cannot matter. A single returned from here is a single by construction, so it carries no
// excess precision when it travels in ST(0). Arguments are taken by reference so that they
// are never loaded on the x87 stack, where a signalling NaN would raise invalid operation.
#pragma once

#include <cstdint>

#include "fpu/rounding.h"

namespace esao {

// `value` rounded to single in `mode`, as IEEE 754 binary32 bits:
// - results below the normal range are rounded to the subnormal they fall on;
// - beyond the range, the result is the infinity of the value's sign when `mode` rounds away
//   from zero on that side, and the largest finite single of that sign otherwise;
// - a NaN stays a NaN of the same sign, made quiet, keeping the top 22 bits of its payload.
uint32_t single_bits(const double& value, Rounding mode);

float narrow_to_single(const double& value, Rounding mode);

// The double of exactly the single's value. A NaN keeps its sign and payload and is made
// quiet, as loading it on the x87 unit does, so no signalling NaN travels further.
double widen_to_double(const float& value);

}  // namespace esao
