// The single-precision forms of the `std` and `c` families.
#pragma once

#include <cstdint>

#include "fpu/rounding.h"

namespace esao {

// Bits of the single nearest to 77.77, which `stdeas` and `ceas` return for every channel.
inline constexpr uint32_t kEasConstantBits = 0x429B8A3D;

// The constant of `stdeas` and `ceas`; calls nothing.
float eas_constant();

// Widens the volts exactly, sets the output through `sad`, and narrows `sad`'s result in
// `mode`: the volts given for outputs 0 and 1, -777.0 for any other channel. `volts` by
// reference, so that a signalling NaN is not loaded on the x87 stack on the way in.
float sas(int32_t channel, const float& volts, Rounding mode);

// The remembered volts of `rsad`, narrowed in `mode`. A memory beyond the single range
// narrows to an infinity or the largest single (as the mode says) without raising anything;
// a NaN stays a NaN.
float rsas(int32_t channel, Rounding mode);

}  // namespace esao
