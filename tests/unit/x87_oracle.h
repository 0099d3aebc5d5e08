// The x87 unit's own conversions, with every exception masked, as the oracle the library's
// integer-arithmetic conversions are held against: rounding a double to a 64-bit integer,
// narrowing a double to single, widening a single to double.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "fpu/rounding.h"
#include "fpu/x87.h"

namespace esao::testing {

// FISTP m64 under `mode`: "integer indefinite" (INT64_MIN) for a NaN and out of range.
inline int64_t fistp_under(uint64_t bits, Rounding mode) {
  const uint16_t control = x87::kExtendedNearestMasked | static_cast<uint16_t>(mode);
  uint16_t saved;
  int64_t result;
  __asm__ volatile(
      "fnstcw %[saved]\n\t"
      "fldcw %[control]\n\t"
      "fldl %[value]\n\t"
      "fistpll %[result]\n\t"
      "fnclex\n\t"
      "fldcw %[saved]"
      : [result] "=m"(result), [saved] "=m"(saved)
      : [control] "m"(control), [value] "m"(bits)
      : "memory");
  return result;
}

// The channel the hardware's rounding gives, when it lies in the 32-bit signed range.
inline std::optional<int32_t> hardware_channel(uint64_t bits, Rounding mode) {
  const int64_t rounded = fistp_under(bits, mode);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(rounded);
}

// FLD m64, FSTP m32 under `mode`.
inline uint32_t hardware_single(uint64_t bits, Rounding mode) {
  const uint16_t control = x87::kExtendedNearestMasked | static_cast<uint16_t>(mode);
  uint16_t saved;
  uint32_t result;
  __asm__ volatile(
      "fnstcw %[saved]\n\t"
      "fldcw %[control]\n\t"
      "fldl %[value]\n\t"
      "fstps %[result]\n\t"
      "fnclex\n\t"
      "fldcw %[saved]"
      : [result] "=m"(result), [saved] "=m"(saved)
      : [control] "m"(control), [value] "m"(bits)
      : "memory");
  return result;
}

// FLD m32, FSTP m64.
inline uint64_t hardware_double(uint32_t bits) {
  const uint16_t control = x87::kExtendedNearestMasked;
  uint16_t saved;
  uint64_t result;
  __asm__ volatile(
      "fnstcw %[saved]\n\t"
      "fldcw %[control]\n\t"
      "flds %[value]\n\t"
      "fstpl %[result]\n\t"
      "fnclex\n\t"
      "fldcw %[saved]"
      : [result] "=m"(result), [saved] "=m"(saved)
      : [control] "m"(control), [value] "m"(bits)
      : "memory");
  return result;
}

}  // namespace esao::testing
