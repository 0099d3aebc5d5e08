// The calling thread's rounding mode, and the one integer rounding step that channel
// rounding and narrowing to single share.
//
// Both conversions follow the caller's rounding mode, so the entry reads it once, before it
// may switch the x87 unit to the library's own setting, and hands it down explicitly.
#pragma once

#include <cstdint>

#include "fpu/x87.h"

namespace esao {

// The four IEEE rounding directions, valued as the rounding field of the x87 control word.
enum class Rounding : uint16_t {
  kNearest = x87::kRoundNearest,  // ties to even
  kDown = x87::kRoundDown,        // toward minus infinity
  kUp = x87::kRoundUp,            // toward plus infinity
  kTowardZero = x87::kRoundTowardZero,
};

constexpr Rounding rounding_of_control_word(uint16_t control_word) {
  return static_cast<Rounding>(control_word & x87::kRoundingField);
}

// The rounding mode set in the calling thread's x87 control word.
inline Rounding caller_rounding() { return rounding_of_control_word(x87::control_word()); }

// Rounds the magnitude `significand` × 2^-shift to an integer in `mode`, for a number of the
// sign `negative`. Pure integer arithmetic, so nothing can raise a floating-point flag.
// Precondition: significand < 2^63 (so that a shift of 64 or more leaves less than a half).
constexpr uint64_t round_shifted(uint64_t significand, unsigned shift, bool negative,
                                 Rounding mode) {
  if (shift == 0) return significand;
  const bool wide = shift >= 64;
  const uint64_t kept = wide ? 0 : significand >> shift;
  const uint64_t rest = wide ? significand : significand & ((uint64_t{1} << shift) - 1);
  const uint64_t half = wide ? uint64_t{1} << 63 : uint64_t{1} << (shift - 1);
  if (rest == 0) return kept;
  switch (mode) {
    case Rounding::kNearest:
      return kept + (rest > half || (rest == half && (kept & 1) != 0));
    case Rounding::kDown:
      return kept + (negative ? 1 : 0);
    case Rounding::kUp:
      return kept + (negative ? 0 : 1);
    case Rounding::kTowardZero:
      break;
  }
  return kept;
}

}  // namespace esao
