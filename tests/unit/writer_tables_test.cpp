#include "forms/number_text/writer_tables.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

#include "fpu/x87.h"

// The compiler built these tables by running the chains in its own model of the extended
// format. Here each is computed again at run time on the x87 unit, by another search
// (bisection over the bit patterns of the doubles), and must come out the same.

namespace esao::writer_tables {
namespace {

// Kept in memory so that the compiler cannot fold the chains at compile time.
volatile long double ten = 10.0L;
volatile long double one = 1.0L;
volatile long double tenth = 0.1L;
volatile long double epsilon = 2.2204460493e-16L;

bool same_bits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

long double chained_power(int count) {
  long double power = 1.0L;
  for (int i = 0; i < count; ++i) power = power * ten;
  return power;
}

// Whether the `count`-th value of m, m/10, m/100, ... lies above 1 − ε.
bool above_bound_after_divisions(uint64_t bits, int count) {
  long double q = std::bit_cast<double>(bits);
  for (int i = 0; i < count; ++i) q = q / ten;
  return q > one - epsilon;
}

// Whether m multiplied `count` times by ten reaches 0.1 − ε.
bool reaches_bound_after_multiplications(uint64_t bits, int count) {
  long double f = std::bit_cast<double>(bits);
  for (int i = 0; i < count; ++i) f = f * ten;
  return f >= tenth - epsilon;
}

// The smallest positive finite double, as bits, for which `passes` holds; `passes` must hold
// for the largest finite double and grow with the value.
template <class Passes>
uint64_t smallest_passing(Passes passes) {
  uint64_t low = 1, high = 0x7FEFFFFFFFFFFFFF;
  while (low < high) {
    const uint64_t middle = low + (high - low) / 2;
    if (passes(middle)) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

TEST(WriterTables, BoundsAreTheRunTimeArithmetic) {
  x87::ExtendedPrecision extended;
  EXPECT_TRUE(same_bits(kEpsilon, epsilon));
  EXPECT_TRUE(same_bits(kOneMinusEpsilon, one - epsilon));
  EXPECT_TRUE(same_bits(kTenthMinusEpsilon, tenth - epsilon));
}

TEST(WriterTables, RoundingHalvesRecomputed) {
  x87::ExtendedPrecision extended;
  for (int p = 0; p < static_cast<int>(kRoundingHalves.size()); ++p) {
    const long double half = 0.5L;
    EXPECT_TRUE(same_bits(kRoundingHalves[p], half / chained_power(p))) << p;
  }
}

TEST(WriterTables, IntegerDigitThresholdsRecomputed) {
  x87::ExtendedPrecision extended;
  for (int i = 0; i < kMostIntegerDigits; ++i) {
    const uint64_t threshold =
        smallest_passing([i](uint64_t bits) { return above_bound_after_divisions(bits, i); });
    ASSERT_EQ(kIntegerDigitThresholds[i], threshold) << "after " << i << " divisions";
  }
  // The largest double has 309 integer digits, so no threshold lies beyond the table.
  EXPECT_FALSE(above_bound_after_divisions(0x7FEFFFFFFFFFFFFF, kMostIntegerDigits));
}

TEST(WriterTables, FractionShiftThresholdsRecomputed) {
  x87::ExtendedPrecision extended;
  for (int j = 0; j <= kMostFractionShifts; ++j) {
    const uint64_t threshold = smallest_passing(
        [j](uint64_t bits) { return reaches_bound_after_multiplications(bits, j); });
    ASSERT_EQ(kFractionShiftThresholds[j], threshold) << "after " << j << " multiplications";
  }
  // The smallest subnormal reaches the bound with the last entry, and not one sooner.
  EXPECT_FALSE(reaches_bound_after_multiplications(1, kMostFractionShifts - 1));
}

}  // namespace
}  // namespace esao::writer_tables
