// The pointer forms: each writes its value into the result area of the calling entry (one
// area per exported function, owned by the frame) on every call, valid channel or not, and
// returns the area's address, never null.
#pragma once

#include <cstdint>

#include "fpu/rounding.h"

namespace esao {

// `ead`'s reading (or -777.0) in `area`.
const double* pead(int32_t channel, double& area);

// Sets the output to the caller's double through `sad` and puts `sad`'s result in `area`.
// The caller's double is only read. A null `volts` counts as no value: -777.0 in `area`,
// nothing called, no output or memory changed.
const double* psad(int32_t channel, const double* volts, double& area);

// `ead`'s reading (or -777.0) narrowed to single in `mode`, in `area`.
const float* peas(int32_t channel, Rounding mode, float& area);

}  // namespace esao
