#include "forms/single_precision.h"

#include <bit>

#include "fpu/bits.h"

namespace esao {
namespace {

constexpr uint32_t kSingleInfinity = 0x7F800000;
constexpr uint32_t kSingleMaxFinite = 0x7F7FFFFF;
constexpr uint32_t kSingleQuietBit = 0x00400000;
constexpr uint64_t kDoubleInfinity = 0x7FF0000000000000;
constexpr uint64_t kDoubleQuietBit = 0x0008000000000000;
constexpr uint64_t kDoubleFraction = (uint64_t{1} << 52) - 1;

}  // namespace

uint32_t single_bits(const double& value, Rounding mode) {
  const uint64_t bits = bits_of<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const uint32_t sign = negative ? 0x80000000u : 0u;
  const int exponent = static_cast<int>(bits >> 52) & 0x7FF;
  const uint64_t fraction = bits & kDoubleFraction;

  if (exponent == 0x7FF) {
    if (fraction == 0) return sign | kSingleInfinity;
    return sign | kSingleInfinity | kSingleQuietBit | static_cast<uint32_t>(fraction >> 29);
  }
  if (exponent == 0 && fraction == 0) return sign;

  const int unbiased = exponent - 1023;
  if (unbiased > 127) {
    const bool away = mode == Rounding::kNearest || (mode == Rounding::kUp && !negative) ||
                      (mode == Rounding::kDown && negative);
    return sign | (away ? kSingleInfinity : kSingleMaxFinite);
  }

  // |value| = significand × 2^(exponent - 1075). A normal result keeps 24 significant bits
  // (drop 29 of the double's 53); below the normal range the result is a multiple of 2^-149.
  // Double subnormals lie far below that and round like any tiny value.
  const uint64_t significand = exponent == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const bool normal = unbiased >= -126;
  const unsigned shift = normal ? 29u : static_cast<unsigned>(926 - (exponent == 0 ? 1 : exponent));
  const uint64_t rounded = round_shifted(significand, shift, negative, mode);

  // For a normal result `rounded` carries the implicit bit (2^23); adding it to the field
  // one below the result's exponent gives the right bits, and a carry to 2^24 steps the
  // exponent up, to infinity from the top binade. For a subnormal result the bits are the
  // count of 2^-149, and a carry to 2^23 is the smallest normal single, as it should be.
  const uint32_t base = normal ? static_cast<uint32_t>(unbiased + 126) << 23 : 0u;
  return sign | (base + static_cast<uint32_t>(rounded));
}

float narrow_to_single(const double& value, Rounding mode) {
  return std::bit_cast<float>(single_bits(value, mode));
}

double widen_to_double(const float& value) {
  const uint32_t bits = bits_of<uint32_t>(value);
  const uint64_t sign = static_cast<uint64_t>(bits >> 31) << 63;
  const uint32_t exponent = (bits >> 23) & 0xFF;
  const uint64_t fraction = bits & 0x7FFFFF;

  uint64_t wide;
  if (exponent == 0xFF) {
    wide = fraction == 0 ? kDoubleInfinity : kDoubleInfinity | kDoubleQuietBit | fraction << 29;
  } else if (exponent == 0) {
    if (fraction == 0) {
      wide = 0;
    } else {
      // fraction × 2^-149 with its leading bit at position `top`: a normal double.
      const int top = 63 - std::countl_zero(fraction);
      wide = static_cast<uint64_t>(top + 874) << 52 | ((fraction << (52 - top)) & kDoubleFraction);
    }
  } else {
    wide = static_cast<uint64_t>(exponent + 896) << 52 | fraction << 29;
  }
  return std::bit_cast<double>(sign | wide);
}

}  // namespace esao
