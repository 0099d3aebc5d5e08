// Powers of ten in the extended format, as the number-text conversions use them.
//
// 10^n is n successive multiplications of 1 by ten in extended precision (64-bit
// significand, each product rounded to nearest). Up to 10^27 every product is exact; beyond,
// the roundings accumulate, so the chain is not the correctly rounded power (near 10^±4930 it
// differs from powl by several ulps). The conversions are defined on the chain's own bits,
// which is why they come from this table and never from powl or a loop as long as the
// exponent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace esao {

// 10^4932 is the largest power the chain reaches; one more multiplication overflows.
inline constexpr uint32_t kLargestPowerOfTen = 4932;

// The chain's first `count` powers. The compiler evaluates `long double` arithmetic in the
// x87 extended format with rounding to nearest, which is exactly the chain's arithmetic;
// a unit test holds every entry against the chain computed at run time.
template <size_t count>
constexpr std::array<long double, count> chain_of_powers_of_ten() {
  static_assert(count <= kLargestPowerOfTen + 1, "the chain overflows past 10^4932");
  std::array<long double, count> powers{};
  long double power = 1.0L;
  for (size_t n = 0; n < count; ++n) {
    powers[n] = power;
    if (n + 1 < count) power = power * 10.0L;
  }
  return powers;
}

// 10^0 .. 10^19, every power of ten a 64-bit unsigned integer holds, for the exact integer
// paths of both conversions.
inline constexpr std::array<uint64_t, 20> kIntegerPowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  uint64_t power = 1;
  for (uint64_t& p : powers) {
    p = power;
    power *= 10;
  }
  return powers;
}();

// 10^0 .. 10^4932, built once at compile time.
extern const std::array<long double, kLargestPowerOfTen + 1> kPowersOfTen;

}  // namespace esao
