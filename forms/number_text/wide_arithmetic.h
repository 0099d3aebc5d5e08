// Integer arithmetic wider than a machine word, for both number-text conversions.
//
// The writer finds most digits exactly from an extended value's 64-bit significand: a
// 64 × 64-bit product, the integer part and the first 64 fraction bits of that product
// shifted right, and the exact quotient of a large integral double by a power of ten. The
// reader's short arithmetic (short_value.h) takes the same product, and in the 64-bit build
// the division of two words by one. Where the compiler has 128-bit integers (the 64-bit
// build) the product is one of them, and the exact quotient divides by 10^19 two limbs at a
// time with that division; the 32-bit build has none: its product is built from 32-bit
// halves and its quotient divides by 10^9 a limb at a time. Everything is exact for every
// operand in the ranges stated. The estimate of floor(e × log10 2) that starts the writer's table
// searches, and the parts of an extended value, live here as well.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "forms/number_text/powers_of_ten.h"

namespace esao::wide {

// An unsigned 128-bit value as two words.
struct Uint128 {
  uint64_t high;
  uint64_t low;
};

#if defined(__SIZEOF_INT128__)
using Builtin128 = unsigned __int128;
#endif

// a × b, exactly.
[[gnu::always_inline]] constexpr Uint128 multiply(uint64_t a, uint64_t b) {
#if defined(__SIZEOF_INT128__)
  const Builtin128 p = Builtin128{a} * b;
  return {static_cast<uint64_t>(p >> 64), static_cast<uint64_t>(p)};
#else
  const uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFF)};
#endif
}

// A binary fixed-point value: its integer part (modulo 2^64) and the first 64 bits of its
// fractional part, in units of 2^-64.
struct FixedPoint {
  uint64_t integer;
  uint64_t fraction;
};

// `value` × 2^-shift, for shift in 1..127.
constexpr FixedPoint shift_right(Uint128 value, int shift) {
  if (shift >= 64) {
    const int s = shift - 64;
    return {s == 0 ? value.high : value.high >> s,
            s == 0 ? value.low : (value.high << (64 - s)) | (value.low >> s)};
  }
  return {(value.high << (64 - shift)) | (value.low >> shift), value.low << (64 - shift)};
}

#if defined(__SIZEOF_INT128__)
// A divisor shifted until its top bit is set, the shift, and the reciprocal
// floor((2^128 − 1) / normalized) − 2^64.
struct Divisor {
  uint64_t normalized;
  int shift;
  uint64_t reciprocal;
};

constexpr Divisor divisor_of(uint64_t d) {
  const int shift = std::countl_zero(d);
  const uint64_t normalized = d << shift;
  return {normalized, shift,
          static_cast<uint64_t>(~Builtin128{0} / normalized - (Builtin128{1} << 64))};
}

struct QuotientAndRemainder {
  uint64_t quotient;
  uint64_t remainder;
};

// (high × 2^64 + low) / d.normalized, exactly, for high below it: two multiplications and at
// most two corrections (the division of two words by one of Möller and Granlund, "Improved
// division by invariant integers", 2011).
constexpr QuotientAndRemainder divide(uint64_t high, uint64_t low, const Divisor& d) {
  const Builtin128 estimate = Builtin128{d.reciprocal} * high + ((Builtin128{high} << 64) | low);
  uint64_t quotient = static_cast<uint64_t>(estimate >> 64) + 1;
  uint64_t remainder = low - quotient * d.normalized;
  if (remainder > static_cast<uint64_t>(estimate)) {
    --quotient;
    remainder += d.normalized;
  }
  if (remainder >= d.normalized) [[unlikely]] {
    ++quotient;
    remainder -= d.normalized;
  }
  return {quotient, remainder};
}

// 10^19, the largest power of ten below 2^64, has its top bit set: no shift.
inline constexpr Divisor kTenToTheNineteen = divisor_of(10000000000000000000u);
static_assert(kTenToTheNineteen.shift == 0);

// Divides the limbs below `size` (base 2^32, least significant first, a zero limb above an
// odd count) by 10^19 in place, two limbs a step.
constexpr void divide_limbs_by_ten_to_the_nineteen(uint32_t* limbs, int size) {
  uint64_t remainder = 0;
  for (int j = (size + 1) / 2 - 1; j >= 0; --j) {
    const uint64_t word = uint64_t{limbs[2 * j + 1]} << 32 | limbs[2 * j];
    const QuotientAndRemainder step = divide(remainder, word, kTenToTheNineteen);
    limbs[2 * j] = static_cast<uint32_t>(step.quotient);
    limbs[2 * j + 1] = static_cast<uint32_t>(step.quotient >> 32);
    remainder = step.remainder;
  }
}
#endif

// Divides the `size` limbs (base 2^32, least significant first) by `divisor` in place.
// Inlined, so that the usual divisor, the constant 10^9, is a multiplication rather than a
// division instruction, which takes several times as long and lies on the remainder's chain.
[[gnu::always_inline]] constexpr void divide_limbs(uint32_t* limbs, int size, uint32_t divisor) {
  uint64_t remainder = 0;
  for (int i = size - 1; i >= 0; --i) {
    const uint64_t current = (remainder << 32) | limbs[i];
    limbs[i] = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
}

// floor(m / 10^count) for the integral m = significand × 2^shift, with significand < 2^53,
// 0 ≤ shift ≤ 971, and a quotient under 2^64. Long division by 10^9 at a time; where the
// compiler has 128-bit integers, by 10^19 at a time, on two limbs a step, while 19 or more
// digits remain to be dropped.
constexpr uint64_t exact_quotient(uint64_t significand, int shift, int count) {
  uint32_t limbs[36] = {};  // m in base 2^32, least significant first: up to 33 limbs
  int size = shift / 32 + 3;
  const int bit = shift % 32;
  const uint64_t low = significand << bit;
  limbs[shift / 32] = static_cast<uint32_t>(low);
  limbs[shift / 32 + 1] = static_cast<uint32_t>(low >> 32);
  limbs[shift / 32 + 2] = bit == 0 ? 0 : static_cast<uint32_t>(significand >> (64 - bit));
  while (size > 1 && limbs[size - 1] == 0) --size;
#if defined(__SIZEOF_INT128__)
  for (; count >= 19; count -= 19) {
    divide_limbs_by_ten_to_the_nineteen(limbs, size);
    while (size > 1 && limbs[size - 1] == 0) --size;
  }
#endif
  while (count > 0) {
    const int step = count < 9 ? count : 9;
    if (step == 9) {
      divide_limbs(limbs, size, 1000000000);
    } else {
      divide_limbs(limbs, size, static_cast<uint32_t>(kIntegerPowersOfTen[step]));
    }
    while (size > 1 && limbs[size - 1] == 0) --size;
    count -= step;
  }
  return (size > 1 ? uint64_t{limbs[1]} << 32 : 0) | limbs[0];
}

// floor(e × log10 2) for 0 ≤ e ≤ 1650: 78913 / 2^18 lies just above log10 2, too little
// above for any e in that range to reach the next integer. The writer's exponents stay
// within 1074.
constexpr int floor_log10_of_power_of_two(int e) { return (e * 78913) >> 18; }

// An extended value as significand × 2^exponent, the significand with its explicit leading
// bit; for a positive normal value.
struct Extended {
  uint64_t significand;
  int exponent;
};

inline Extended split(long double x) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof x);
  Extended parts;
  std::memcpy(&parts.significand, bytes, 8);
  uint16_t sign_and_exponent;
  std::memcpy(&sign_and_exponent, bytes + 8, 2);
  parts.exponent = (sign_and_exponent & 0x7FFF) - 16383 - 63;
  return parts;
}

}  // namespace esao::wide
