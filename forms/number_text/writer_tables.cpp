#include "forms/number_text/writer_tables.h"

#include <bit>

#include "forms/number_text/powers_of_ten.h"

// Each threshold search starts at the double nearest the bound times the chained power and
// steps one double at a time until the chain itself says where the bound lies: a few steps
// each, all at compile time.

namespace esao::writer_tables {
namespace {

// The chain's powers, here at compile time for the tables.
constexpr auto kChainedPowers = chain_of_powers_of_ten<kMostFractionShifts + 1>();

// Whether the `count`-th value of m, m/10, m/100, ... lies above 1 − ε.
constexpr bool above_bound_after_divisions(uint64_t magnitude, int count) {
  long double q = double_of(magnitude);
  for (int i = 0; i < count; ++i) q = q / 10.0L;
  return q > kOneMinusEpsilon;
}

// Whether m multiplied `count` times by ten reaches 0.1 − ε.
constexpr bool reaches_bound_after_multiplications(uint64_t magnitude, int count) {
  long double f = double_of(magnitude);
  for (int i = 0; i < count; ++i) f = f * 10.0L;
  return f >= kTenthMinusEpsilon;
}

}  // namespace

constexpr std::array<long double, 16> kRoundingHalves = [] {
  std::array<long double, 16> halves{};
  for (size_t p = 0; p < halves.size(); ++p) halves[p] = 0.5L / kChainedPowers[p];
  return halves;
}();

constexpr std::array<uint64_t, kMostIntegerDigits> kIntegerDigitThresholds = [] {
  std::array<uint64_t, kMostIntegerDigits> thresholds{};
  for (int i = 0; i < kMostIntegerDigits; ++i) {
    uint64_t bits =
        std::bit_cast<uint64_t>(static_cast<double>(kChainedPowers[i] * kOneMinusEpsilon));
    while (above_bound_after_divisions(bits, i)) --bits;
    while (!above_bound_after_divisions(bits, i)) ++bits;
    thresholds[i] = bits;
  }
  return thresholds;
}();

constexpr std::array<uint64_t, kMostFractionShifts + 1> kFractionShiftThresholds = [] {
  std::array<uint64_t, kMostFractionShifts + 1> thresholds{};
  for (int j = 0; j <= kMostFractionShifts; ++j) {
    uint64_t bits =
        std::bit_cast<uint64_t>(static_cast<double>(kTenthMinusEpsilon / kChainedPowers[j]));
    while (bits > 1 && reaches_bound_after_multiplications(bits, j)) --bits;
    while (!reaches_bound_after_multiplications(bits, j)) ++bits;
    thresholds[j] = bits;
  }
  return thresholds;
}();
// Every positive double reaches the bound within 323 multiplications, so the writer's
// search for a magnitude's count ends inside the table.
static_assert(kFractionShiftThresholds[kMostFractionShifts] == 1);

}  // namespace esao::writer_tables
