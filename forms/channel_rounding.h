// Channel numbers (and relay states) given as doubles.
#pragma once

#include <cstdint>
#include <optional>

#include "fpu/rounding.h"

namespace esao {

// Rounds `value` to an integer in `mode` (ties to even when nearest) and keeps it when it lies
// in the 32-bit signed range. A NaN, an infinity or a value that rounds outside that range
// gives no number at all: keeping the low 32 bits would let 2^32 + 3 select channel 3, and
// the hardware's "integer indefinite" would turn a NaN into channel 0.
//
// Computed on the double's bits in integer arithmetic, so no floating-point flag (not even
// inexact) is raised, whatever exceptions the caller has unmasked.
//
// `value` is taken by reference, like every floating-point argument of the forms: a copy by
// value is made on the x87 stack in the 32-bit build, and loading a signalling NaN there
// raises invalid operation.
std::optional<int32_t> round_channel(const double& value, Rounding mode);

}  // namespace esao
