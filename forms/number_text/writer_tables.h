// The tables of the number-text writer and the constants of the steps they stand for.
//
// The writer's steps count integer digits by dividing by ten until the quotient falls to
// 1 − ε, and scale a magnitude under 1 by multiplying by ten until it reaches 0.1 − ε, all
// in extended precision. Each count is looked up here instead: for each count, the smallest
// double whose chain of divisions (or multiplications) passes the bound, found at compile
// time by running the chain itself. The compiler evaluates `long double` arithmetic in the
// x87 extended format with rounding to nearest, exactly the steps' arithmetic; a unit test
// recomputes every entry at run time on the x87 unit.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace esao::writer_tables {

// The double of the given bits, at compile time as at run time: the tables and the writer
// keep magnitudes as bits.
constexpr double double_of(uint64_t bits) { return std::bit_cast<double>(bits); }

// The rounding correction ε, as the nearest extended value, and the two bounds made of it.
inline constexpr long double kEpsilon = 2.2204460493e-16L;
inline constexpr long double kOneMinusEpsilon = 1.0L - kEpsilon;
inline constexpr long double kTenthMinusEpsilon = 0.1L - kEpsilon;
// ε lies a little above 2^-52, but so little that 1 − ε rounds to 1 − 2^-52: that double
// is not above the bound, so it takes no integer digit and is written in the carry case.
static_assert(kOneMinusEpsilon == 1.0L - 0x1p-52L);

// kRoundingHalves[p]: R = 0.5 / 10^p, 10^p the chain of p multiplications, for p = 0..15.
extern const std::array<long double, 16> kRoundingHalves;

// kIntegerDigitThresholds[i]: the bits of the smallest double whose i-th quotient in m,
// m/10, m/100, ... lies above 1 − ε. The quotients fall with i and rise with m, so a
// magnitude's integer digit count is the number of thresholds it reaches. 10^308 is the
// largest power reached.
inline constexpr int kMostIntegerDigits = 309;
extern const std::array<uint64_t, kMostIntegerDigits> kIntegerDigitThresholds;

// kFractionShiftThresholds[j]: the bits of the smallest double that reaches 0.1 − ε after j
// multiplications by ten. A magnitude under 1 is multiplied by ten as many times as the
// first threshold it reaches says. The smallest subnormal needs 323.
inline constexpr int kMostFractionShifts = 323;
extern const std::array<uint64_t, kMostFractionShifts + 1> kFractionShiftThresholds;

}  // namespace esao::writer_tables
