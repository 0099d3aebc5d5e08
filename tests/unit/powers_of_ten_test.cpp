#include "forms/number_text/powers_of_ten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fpu/x87.h"

namespace esao {
namespace {

bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// The table was computed by the compiler; the chain computed here by the x87 unit itself
// must give the same 80 bits for every entry, and overflow right after the last one.
TEST(PowersOfTen, TableIsTheRunTimeChainBitForBit) {
  x87::ExtendedPrecision extended;
  volatile long double ten = 10.0L;
  long double power = 1.0L;
  int mismatches = 0;
  for (uint32_t n = 0; n <= kLargestPowerOfTen; ++n) {
    if (!same_bits(power, kPowersOfTen[n])) {
      ADD_FAILURE() << "10^" << n << " differs from the chain";
      if (++mismatches > 10) break;
    }
    power = power * ten;
  }
  EXPECT_TRUE(std::isinf(power)) << "the chain should overflow after 10^4932";
}

TEST(PowersOfTen, ExactWhileTheyFitTheSignificand) {
  // 10^27 = 2^27 × 5^27 and 5^27 < 2^64, so every power up to it is exact.
  uint64_t five_power = 1;
  for (int n = 0; n <= 27; ++n) {
    EXPECT_EQ(kPowersOfTen[n], std::ldexp(static_cast<long double>(five_power), n)) << n;
    five_power *= 5;
  }
}

// The chain is not the correctly rounded power: past 10^27 its roundings drift, by up to
// 17 ulps (at 10^2808). strtold rounds correctly, so most entries differ from it.
TEST(PowersOfTen, ChainDriftsFromTheCorrectlyRoundedPowers) {
  x87::ExtendedPrecision extended;
  int differing = 0;
  long double largest_drift = 0.0L;
  for (uint32_t n = 28; n <= kLargestPowerOfTen; ++n) {
    const long double rounded = std::strtold(("1e" + std::to_string(n)).c_str(), nullptr);
    const long double ulp = std::ldexp(1.0L, std::ilogb(rounded) - 63);
    const long double drift = std::fabs(kPowersOfTen[n] - rounded) / ulp;
    differing += drift != 0.0L;
    if (drift > largest_drift) largest_drift = drift;
  }
  EXPECT_GT(differing, 4000);
  EXPECT_GE(largest_drift, 10.0L);
  EXPECT_LE(largest_drift, 32.0L);
}

}  // namespace
}  // namespace esao
