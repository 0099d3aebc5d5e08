#include "forms/channel_rounding.h"

#include <algorithm>

#include "fpu/bits.h"

namespace esao {

std::optional<int32_t> round_channel(const double& value, Rounding mode) {
  const uint64_t bits = bits_of(value);
  const bool negative = (bits >> 63) != 0;
  const unsigned exponent = static_cast<unsigned>(bits >> 52) & 0x7FF;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);

  // |value| >= 2^32 rounds outside the 32-bit range in every mode; this also takes the
  // infinities and NaNs (exponent field 2047).
  if (exponent >= 1023 + 32) return std::nullopt;

  // |value| = significand × 2^-shift, with shift >= 21 here.
  const uint64_t significand = exponent == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const unsigned shift = 1075 - std::max(exponent, 1u);
  const uint64_t magnitude = round_shifted(significand, shift, negative, mode);  // <= 2^32

  constexpr uint64_t kLimit = uint64_t{1} << 31;
  if (negative) {
    if (magnitude > kLimit) return std::nullopt;
    return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
  }
  if (magnitude >= kLimit) return std::nullopt;
  return static_cast<int32_t>(magnitude);
}

}  // namespace esao
