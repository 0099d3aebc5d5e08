// The volts of a point value worked out with integer arithmetic alone, never with the x87
// unit: points × 10 / 4095 rounded to a 64-bit significand (to nearest, ties to even), then
// less 5 (inputs and output 1) rounded to 64 bits again, then rounded once to 53 bits. That is
// the definition of the conversion, computed another way than the library computes it, so
// the tests can hold every reading and every output value against it. Plain 64-bit integers
// and a two-word integer, so it builds for the 32-bit target too (which has no __int128).
#pragma once

#include <cmath>
#include <cstdint>

namespace esao::testing::exact {

// An unsigned integer of two 64-bit words.
struct Wide {
  uint64_t high = 0, low = 0;
};

inline int bit_length(uint64_t x) { return x == 0 ? 0 : 64 - __builtin_clzll(x); }
inline int bit_length(Wide x) { return x.high != 0 ? 64 + bit_length(x.high) : bit_length(x.low); }
inline bool less(Wide a, Wide b) { return a.high != b.high ? a.high < b.high : a.low < b.low; }
inline Wide minus(Wide a, Wide b) {  // a ≥ b
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}
inline Wide shifted_left(uint64_t x, int shift) {  // shift < 128, no bit lost
  if (shift == 0) return {0, x};
  if (shift >= 64) return {x << (shift - 64), 0};
  return {x >> (64 - shift), x << shift};
}
inline Wide shifted_right(Wide x, int shift) {  // shift < 128
  if (shift == 0) return x;
  if (shift >= 64) return {0, x.high >> (shift - 64)};
  return {x.high >> shift, (x.low >> shift) | (x.high << (64 - shift))};
}
inline bool bit(Wide x, int index) {
  return ((index >= 64 ? x.high >> (index - 64) : x.low >> index) & 1) != 0;
}
inline bool any_below(Wide x, int count) {  // any of the `count` lowest bits set
  if (count <= 0) return false;
  if (count >= 64) {
    const int high_count = count - 64;
    const uint64_t high_mask = high_count >= 64 ? UINT64_MAX : (uint64_t{1} << high_count) - 1;
    return x.low != 0 || (x.high & high_mask) != 0;
  }
  return (x.low & ((uint64_t{1} << count) - 1)) != 0;
}

// A non-negative value `significand` × 2^exponent.
struct Magnitude {
  uint64_t significand;
  int exponent;
};

// Rounds `magnitude` × 2^exponent to `bits` ≤ 64 significant bits, to nearest, ties to even.
inline Magnitude rounded(Wide magnitude, int exponent, int bits) {
  const int shift = bit_length(magnitude) - bits;
  if (shift <= 0) return {magnitude.low, exponent};
  uint64_t kept = shifted_right(magnitude, shift).low;
  const bool above_half = bit(magnitude, shift - 1);
  const bool sticky = any_below(magnitude, shift - 1);
  exponent += shift;
  if (above_half && (sticky || (kept & 1) != 0)) {
    const uint64_t top = bits == 64 ? UINT64_MAX : (uint64_t{1} << bits) - 1;
    if (kept == top) return {uint64_t{1} << (bits - 1), exponent + 1};  // carries out
    ++kept;
  }
  return {kept, exponent};
}

// |numerator| / 4095 rounded to a 64-bit significand.
inline Magnitude quotient(uint64_t numerator) {
  // Long division, one quotient bit at a time, until 64 significant bits are there; the next
  // bit and whether anything remains decide the rounding.
  uint64_t significand = numerator / 4095, remainder = numerator % 4095;
  int exponent = 0;
  auto next_bit = [&remainder] {
    remainder *= 2;
    const bool one = remainder >= 4095;
    if (one) remainder -= 4095;
    return one;
  };
  while (bit_length(significand) < 64) {
    significand = significand * 2 + (next_bit() ? 1 : 0);
    --exponent;
  }
  const bool above_half = next_bit();
  if (above_half && (remainder != 0 || (significand & 1) != 0)) {
    if (significand == UINT64_MAX) return {uint64_t{1} << 63, exponent + 1};
    ++significand;
  }
  return {significand, exponent};
}

// points × 10 / 4095 (− 5), through the extended-precision steps, rounded to double.
inline double scaled_volts(int64_t points, bool minus_five) {
  if (points == 0) return minus_five ? -5.0 : 0.0;
  const bool negative_points = points < 0;
  const uint64_t tenfold =
      (negative_points ? 0 - static_cast<uint64_t>(points) : static_cast<uint64_t>(points)) * 10;
  const Magnitude q = quotient(tenfold);  // |q| < 2^36 with 64 bits: its exponent is negative
  bool negative = negative_points;
  Wide magnitude{0, q.significand};
  if (minus_five) {
    // q − 5 exactly, in units of 2^exponent.
    const Wide five = shifted_left(5, -q.exponent);
    if (negative) {
      // −|q| − 5: a sum of magnitudes.
      const uint64_t low = magnitude.low + five.low;
      magnitude = {five.high + (low < five.low ? 1 : 0), low};
    } else if (less(magnitude, five)) {
      magnitude = minus(five, magnitude);
      negative = true;
    } else {
      magnitude = minus(magnitude, five);
    }
  }
  const Magnitude extended = rounded(magnitude, q.exponent, 64);
  const Magnitude as_double = rounded({0, extended.significand}, extended.exponent, 53);
  // A significand of at most 2^53 is exact as a double, and so is the scaling by a power of
  // two for every value this is asked for.
  const double value = std::ldexp(static_cast<double>(as_double.significand), as_double.exponent);
  return negative ? -value : value;
}

}  // namespace esao::testing::exact
