// The arithmetic of the shortest texts on integers.
//
// Their value is N × 10^s or N / 10^s, with 1 ≤ N < 10^18 and 0 ≤ s ≤ 27, in extended
// precision and then rounded to double. Both powers are exact there, so the extended result
// is the exact product or quotient rounded once to 64 bits (nearest, ties to even), and the
// double is that rounded once more to 53 bits. This header carries out the two roundings on
// integers: the same bits as the x87 steps, with no floating-point instruction.
//
// Why integers. Called on its own, as the benchmarks and the fuzzers call it, NOMBREDECHAINE
// runs under the caller's x87 setting, and x87 steps would need their guard's switch
// wherever that is not the library's: under the 53-bit precision that Windows hosts start
// with, the switch costs more than the rest of the reading. An export has already switched in
// its entry's guard, so within it the reader's own guard switches nothing, and the integers
// save only the x87 operations and, in the 64-bit build, the value's trip through memory to an
// SSE register. No promise of the reader rests on the entry's guard: its bits are the steps'
// under any setting, and no exception reaches its caller, since these integers need no guard
// and every x87 step of the reader takes its own (the 32-bit build's exact quotient below,
// number_value.h). What rests on the entry's guard is what the export does with the result,
// under the library's setting; a caller of NOMBREDECHAINE itself takes the result under its
// own: in the 32-bit build in ST(0), where storing a subnormal result as a double raises
// underflow if that caller has unmasked it.
//
// 10^s = 5^s × 2^s, and 5^27 < 2^63: the product N × 5^s is exact in 128 bits. The quotient
// nearly always comes from one multiplication by a reciprocal of 5^s; the few it cannot round
// take an exact division: in the 64-bit build of a 128-bit value by the 64-bit 5^s, with its
// precomputed reciprocal (the division of two words by one, wide_arithmetic.h), in the 32-bit
// build the x87 steps themselves.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "forms/number_text/powers_of_ten.h"
#include "forms/number_text/wide_arithmetic.h"
#include "fpu/x87.h"

namespace esao::short_value {

// The most digits of N, and the largest s.
inline constexpr uint32_t kLongestMantissa = 18;
inline constexpr int kLargestScale = 27;

// floor(2^k / d) for d under 2^63, by long division a bit at a time (at compile time).
constexpr uint64_t power_of_two_over(int k, uint64_t d) {
  uint64_t quotient = 0, remainder = 1;  // the dividend's bits: a one, then k zeros
  for (int bit = 0; bit < k; ++bit) {
    remainder <<= 1;
    quotient <<= 1;
    if (remainder >= d) {
      remainder -= d;
      quotient |= 1;
    }
  }
  return quotient;
}

// floor(2^k / 5^s) for the k that puts it in [2^63, 2^64), and that k.
struct Reciprocal {
  uint64_t value;
  int k;
};

struct Fives {
  std::array<uint64_t, kLargestScale + 1> power;
  std::array<Reciprocal, kLargestScale + 1> reciprocal;
};

inline constexpr Fives kFives = [] {
  Fives f{};
  uint64_t power = 1;
  for (int s = 0; s <= kLargestScale; ++s) {
    f.power[s] = power;
    if (s > 0) {  // 5^s is then no power of two: 2^(b-1) < 5^s < 2^b for its width b
      const int k = 63 + std::bit_width(power);
      f.reciprocal[s] = {power_of_two_over(k, power), k};
    }
    power *= 5;
  }
  return f;
}();

// The double nearest m × 2^e, ties to even, as its bits without the sign; m in [2^63, 2^64)
// is the extended significand, and the value lies in the normal double range.
[[gnu::always_inline]] inline uint64_t double_bits(uint64_t m, int e) {
  uint64_t kept = m >> 11;
  const uint32_t dropped = static_cast<uint32_t>(m) & 0x7FF;
  if (dropped > 0x400 || (dropped == 0x400 && (kept & 1) != 0)) ++kept;
  // kept is in [2^52, 2^53]: adding it to the exponent field one below carries 2^53 into the
  // next binade by itself.
  return (static_cast<uint64_t>(e + 11 + 52 + 1023 - 1) << 52) + kept;
}

// Rounds m × 2^e to the 64-bit significand, up when the bits below m are above half a unit
// or at half with m odd; then to double.
[[gnu::always_inline]] inline uint64_t round_twice(uint64_t m, int e, bool above_half,
                                                   bool at_half) {
  if (above_half || (at_half && (m & 1) != 0)) {
    if (++m == 0) {  // 2^64: the next binade
      m = uint64_t{1} << 63;
      ++e;
    }
  }
  return double_bits(m, e);
}

// The bits of the double that N × 10^s rounds to through the extended format, with `sign`
// (the sign bit or 0); s ≤ 27.
[[gnu::always_inline]] inline uint64_t product_bits(uint64_t n, int s, uint64_t sign) {
  const wide::Uint128 p = wide::multiply(n, kFives.power[s]);
  // p normalized: its leading one at bit 127 of m:rest.
  uint64_t m, rest;
  int lead;
  if (p.high != 0) {
    lead = std::countl_zero(p.high);
    m = lead == 0 ? p.high : (p.high << lead) | (p.low >> (64 - lead));
    rest = p.low << lead;
  } else {
    lead = 64 + std::countl_zero(p.low);
    m = p.low << (lead - 64);
    rest = 0;
  }
  constexpr uint64_t kHalf = uint64_t{1} << 63;
  // p = m × 2^(64 − lead) and the rest; the value is p × 2^s.
  return sign | round_twice(m, s + 64 - lead, rest > kHalf, rest == kHalf);
}

#if defined(__SIZEOF_INT128__)
inline constexpr auto kFiveDivisors = [] {
  std::array<wide::Divisor, kLargestScale + 1> divisors{};
  for (int s = 0; s <= kLargestScale; ++s) divisors[s] = wide::divisor_of(kFives.power[s]);
  return divisors;
}();

// The bits of the double that N / 10^s rounds to through the extended format, with `sign`;
// 1 ≤ s ≤ 27. The exact quotient and remainder: for the few quotients the estimate below
// cannot round.
[[gnu::noinline]] inline uint64_t exact_quotient_bits(uint64_t n, int s, uint64_t sign) {
  const wide::Divisor& d = kFiveDivisors[s];
  const int lead = std::countl_zero(n);
  const uint64_t normalized_n = n << lead;
  // The dividend high:low, with high below the divisor, so that the quotient has exactly 64
  // bits: N × 2^64 when N is below the divisor, N × 2^63 otherwise.
  const bool below = normalized_n < d.normalized;
  const uint64_t high = below ? normalized_n : normalized_n >> 1;
  const uint64_t low = below ? 0 : normalized_n << 63;
  const auto [quotient, remainder] = wide::divide(high, low, d);
  // n / 5^s = quotient.remainder × 2^(d.shift − lead − 64 or 63); the value is that × 2^−s.
  const int e = d.shift - lead - (below ? 64 : 63) - s;
  // The quotient is never exactly halfway between two extended values: n / 5^s would then be a
  // binary fraction, which only an exact division (remainder 0) gives.
  return sign | round_twice(quotient, e, remainder > d.normalized - remainder, false);
}
#else
// The same by the x87 steps, guarded.
[[gnu::noinline]] inline uint64_t exact_quotient_bits(uint64_t n, int s, uint64_t sign) {
  x87::ExtendedPrecision extended;
  const double d = x87::to_double(static_cast<long double>(static_cast<int64_t>(n)) /
                                  kPowersOfTen[static_cast<size_t>(s)]);
  return sign | std::bit_cast<uint64_t>(d);
}
#endif

// The bits of the double that N / 10^s rounds to through the extended format, with `sign`;
// 1 ≤ s ≤ 27. Nearly always from one multiplication: N × floor(2^k / 5^s) is at most N under
// N × 2^k / 5^s, which puts the 64-bit window taken from it at most two units under the exact
// quotient's. Unless the window's 11 low bits lie from 0x3FC to 0x400, those two units can
// move neither the extended rounding nor the rounding to double past the double's midpoint
// (0x400), so both roundings of the exact quotient end where the window's rounding ends;
// the others take the exact division.
[[gnu::always_inline]] inline uint64_t quotient_bits(uint64_t n, int s, uint64_t sign) {
  const Reciprocal& r = kFives.reciprocal[s];
  const int lead_n = std::countl_zero(n);
  const wide::Uint128 p = wide::multiply(n << lead_n, r.value);
  const int lead = p.high >> 63 == 0 ? 1 : 0;  // the product is at least 2^126
  const uint64_t window = lead == 0 ? p.high : (p.high << 1) | (p.low >> 63);
  const uint32_t low = static_cast<uint32_t>(window) & 0x7FF;
  if (low - 0x3FC <= 0x400 - 0x3FC) [[unlikely]]
    return exact_quotient_bits(n, s, sign);
  // window × 2^(64 − lead) ≈ N × 2^(lead_n + k) / 5^s, and the value is n / (5^s × 2^s).
  return sign | double_bits(window, 64 - lead - r.k - lead_n - s);
}

}  // namespace esao::short_value
