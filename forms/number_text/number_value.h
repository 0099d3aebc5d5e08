// The second stage of reading a number text: the value of a scanned number.
//
// The value is the defining extended-precision computation, to the bit, under any x87
// control word of the caller: the digits accumulated as N × 10 + digit, then multiplied or
// divided by the chained power of ten (10^4930 first, then the rest, beyond that), rounded to
// double once; where that power has more than 4930 factors the value can only be a zero or
// an infinity, which is answered without applying it. Beyond what those steps define:
//  - a value beyond the double range ("1e400") is an infinity of the number's sign;
//  - an exponent that saturated in the scan gives an infinity or a zero of the number's
//    sign, as the exponent's sign says;
//  - a zero mantissa gives a zero of the number's sign whatever the exponent ("0e9999").
// No floating-point exception reaches the caller; no heap is touched.
//
// The ways to the value, quickest first, each giving the steps' bits: a zero; an integer
// that a double holds exactly (no rounding at all); a zero or an infinity that the range
// decides; N of at most 18 digits times or over 10^s, s up to 27, both roundings carried out
// on integers (short_value.h); and the extended-precision steps themselves, guarded, for the
// rest. The quick ways are always inlined, like the scan, so that the reader composes the two
// stages without a call between them; the steps are a call of their own.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

#include "forms/number_text/number_syntax.h"
#include "forms/number_text/powers_of_ten.h"
#include "forms/number_text/short_value.h"
#include "forms/number_text/wide_arithmetic.h"
#include "fpu/x87.h"

namespace esao {

// A double as it is held until the reader returns it. In the 32-bit build a double travels
// in ST(0), and loading a subnormal double there would raise the denormal-operand flag in
// the caller's environment, after it has been restored; so the value is held in the
// extended format (loading that raises nothing), and handed on in ST(0) as it stands: the
// empty statement tells the compiler that the register now holds the double, so it neither
// rounds nor stores it on the way out.
#if defined(__i386__)
using HeldDouble = long double;
inline double pass_on(HeldDouble value_of_a_double) {
  double result;
  __asm__("" : "=t"(result) : "0"(value_of_a_double));
  return result;
}
#else
using HeldDouble = double;
inline double pass_on(HeldDouble value) { return value; }
#endif

namespace value_detail {

// The defining steps apply a power beyond 10^4930 in two steps, 10^4930 first. A positive
// scale that large is already answered as an infinity (beyond 10^308); for a negative one
// N / 10^4930 / 10^(power - 4930) is far under the smallest subnormal, since N is under
// 10^255, so the value is a zero of the number's sign and neither step is carried out.
inline constexpr uint64_t kLargestAppliedPower = 4930;
// N is at least 1 and under 10^255. From 10^309 on, N × 10^s is beyond the double range
// however it is rounded.
inline constexpr int32_t kLargestFiniteScale = 308;
// Extended values from here on round to an infinity as doubles: the largest double plus half
// its ulp, a tie that goes to the even significand, past the largest.
inline constexpr long double kOverflowThreshold = 0x1p1024L - 0x1p970L;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Integers up to 2^53 are doubles; N × 10^s below it is exact all the way.
inline constexpr uint64_t kLargestExactInteger = uint64_t{1} << 53;
inline constexpr long double kDigitValues[10] = {0.0L, 1.0L, 2.0L, 3.0L, 4.0L,
                                                 5.0L, 6.0L, 7.0L, 8.0L, 9.0L};

// The largest N for which N × 10^s is at most 2^53, s = 0..15: such products are exact
// integers in a double. A plain array, whose bound the sanitized build checks at each use.
struct ExactMantissaLimits {
  uint64_t of_scale[16];
};
inline constexpr ExactMantissaLimits kLargestExactMantissa = [] {
  ExactMantissaLimits limits{};
  for (size_t s = 0; s < std::size(limits.of_scale); ++s)
    limits.of_scale[s] = kLargestExactInteger / kIntegerPowersOfTen[s];
  return limits;
}();

// N × 10^s into `value` when that is an integer a double holds exactly: the steps then round
// nothing, and no arithmetic needs guarding. N of `count` digits, at least 1; s is `exponent`
// less `fractions` (see value_of_integer).
[[gnu::always_inline]] inline bool exact_integer(uint64_t n, uint32_t count, int32_t exponent,
                                                 int32_t fractions, bool negative,
                                                 HeldDouble& value) {
  if (exponent == fractions && count <= 9) {
    // At most nine digits: one conversion from 32 bits, the cheapest in either build.
    const auto exact = static_cast<HeldDouble>(static_cast<int32_t>(n));
    value = negative ? -exact : exact;
    return true;
  }
  constexpr auto kScales = static_cast<int32_t>(std::size(kLargestExactMantissa.of_scale));
  if (exponent >= fractions && exponent - fractions < kScales &&
      n <= kLargestExactMantissa.of_scale[exponent - fractions]) {
    const auto power = kIntegerPowersOfTen[exponent - fractions];
    const double exact = static_cast<double>(static_cast<int64_t>(n * power));
    value = negative ? -exact : exact;
    return true;
  }
  return false;
}

// N of a digit string too long for one integer, as the value reached before the last
// multiplications by ten and their count: N is `value` multiplied `tens` times by ten, each
// product rounded.
struct LongMantissa {
  long double value;
  size_t tens;
};

// N of the integer digits followed by the fraction digits, for digit strings too long for
// one integer; `first_19_digits` is the integer of their first 19, as the scan found it.
inline LongMantissa accumulate_long(const NumberSyntax& number) {
  unsigned char digits[kLongestNumberText];
  const size_t integer_count = number.digit_count - number.fraction_count;
  const size_t count = number.digit_count;
  std::memcpy(digits, number.integer_digits, integer_count);
  std::memcpy(digits + integer_count, number.fraction_digits, number.fraction_count);

  // Leading zeros leave N at zero; the next 19 digits are exact in an integer. Without
  // leading zeros that is the scan's integer of the first 19.
  size_t i = 0;
  uint64_t exact = 0;
  if (digits[0] != '0') {
    exact = number.first_19_digits;
    i = kDigitsExactIn64Bits;
  } else {
    while (i < count && digits[i] == '0') ++i;
    const size_t exact_end = count - i > kDigitsExactIn64Bits ? i + kDigitsExactIn64Bits : count;
    for (; i < exact_end; ++i) exact = exact * 10 + (digits[i] - '0');
  }
  long double n = static_cast<long double>(exact);
  // From 2^68 on, N × 10 is a multiple of 32, and adding a digit (under half of that)
  // rounds back to it: only the multiplications by ten remain, whatever the digits.
  constexpr long double kDigitsVanish = 0x1p68L / 10.0L;
  for (; i < count && n < kDigitsVanish; ++i) {
    n = n * 10.0L;
    n = n + kDigitValues[digits[i] - '0'];
  }
  return {n, count - i};
}

// Whether the double nearest `y` is certainly that nearest a value within `error` units in
// the last place of `y` (the extended ulp): `y` lies in the normal double range, and more
// than `error` ulps from any tie of the rounding to 53 bits and from the power of two below
// it (where the doubles' spacing halves).
inline bool rounds_alike_nearby(long double y, uint64_t error) {
  const long double magnitude = y < 0 ? -y : y;
  if (!(magnitude >= 0x1p-1020L && magnitude < 0x1p1023L)) return false;
  const uint64_t significand = wide::split(magnitude).significand;
  const uint64_t low = significand & 0x7FF;  // the 11 bits the rounding to double drops
  const uint64_t from_tie = low > 0x400 ? low - 0x400 : 0x400 - low;
  return from_tie > error && significand - (uint64_t{1} << 63) > error;
}

// The extended-precision steps on N, which `mantissa` holds, inside the caller's guard.
// Results that can only be a zero or an infinity are answered without the arithmetic that
// would overflow.
[[gnu::always_inline]] inline HeldDouble apply_power(bool negative, int64_t scale,
                                                     LongMantissa mantissa) {
  const uint64_t power = scale < 0 ? static_cast<uint64_t>(-scale) : static_cast<uint64_t>(scale);
  long double x = mantissa.value;
  // A zero mantissa stays a zero of the number's sign, even where the power is infinite.
  if (x == 0.0L) return negative ? -0.0 : 0.0;
  // Answering these directly raises no overflow in a host whose setting needs no switch.
  if (scale > kLargestFiniteScale) return negative ? -kInfinity : kInfinity;
  if (power > kLargestAppliedPower) return negative ? -0.0 : 0.0;
  if (negative) x = -x;
  const long double p = kPowersOfTen[power];
  if (mantissa.tens != 0) {
    // The last digits of a long string only multiply N by ten, one rounding each. The tabled
    // power stands in for them where that cannot change the double: each of the chain's
    // roundings, the table's own (its powers are exact up to 10^27), the product's and the
    // two applications of 10^s moves the value by under one ulp.
    const size_t tens = mantissa.tens;
    const long double y = scale < 0 ? x * kPowersOfTen[tens] / p : x * kPowersOfTen[tens] * p;
    const uint64_t error = tens + (tens > 27 ? tens - 27 : 0) + 3;
    if (rounds_alike_nearby(y, error)) return x87::to_double(y);
    for (size_t k = 0; k < tens; ++k) x = x * 10.0L;
  }
  x = scale < 0 ? x / p : x * p;
  // Rounds to infinity; tested first for the same reason.
  if (x >= kOverflowThreshold) return kInfinity;
  if (x <= -kOverflowThreshold) return -kInfinity;
  // Rounded to double once, inside the guard, so that its flags stay there.
  return x87::to_double(x);
}

// The steps for N of at most 19 digits, the scan's integer of them: exactly the extended
// N × 10 + digit, since N stays under 2^64. Takes values, so that a reader calls it without
// a frame of its own.
[[gnu::noinline]] inline HeldDouble extended_value(bool negative, int64_t scale, uint64_t n) {
  x87::ExtendedPrecision extended;
  return apply_power(negative, scale, {static_cast<long double>(n), 0});
}

// The steps for a longer digit string: its first 19 significant digits as an integer, the
// rest in extended precision, rounding at every step as defined.
[[gnu::noinline]] inline HeldDouble extended_value_of_long(const NumberSyntax& number) {
  x87::ExtendedPrecision extended;
  return apply_power(number.negative, int64_t{number.exponent} - number.fraction_count,
                     accumulate_long(number));
}

}  // namespace value_detail

// The value of N × 10^s, N of `count` digits, at most 19, with the number's sign: exactly a
// double, held as the reader returns it. s is `exponent` less `fraction_count`; in 32 bits
// that subtraction could overflow, so each bound is taken to the other side instead, where
// nothing can (the 32-bit build has few registers for a 64-bit s).
[[gnu::always_inline]] inline HeldDouble value_of_integer(bool negative, uint64_t n, uint32_t count,
                                                          int32_t exponent,
                                                          uint32_t fraction_count) {
  using value_detail::kInfinity;
  const auto fractions = static_cast<int32_t>(fraction_count);  // at most 255
  if (n == 0) return negative ? -0.0 : 0.0;
  HeldDouble exact;
  if (value_detail::exact_integer(n, count, exponent, fractions, negative, exact)) return exact;
  // As the steps answer them (N is at least 1), without them.
  if (exponent > fractions + value_detail::kLargestFiniteScale) {
    return negative ? -kInfinity : kInfinity;
  }
  if (exponent < fractions - static_cast<int32_t>(value_detail::kLargestAppliedPower)) {
    return negative ? -0.0 : 0.0;
  }
  if (count <= short_value::kLongestMantissa &&
      exponent >= fractions - short_value::kLargestScale &&
      exponent <= fractions + short_value::kLargestScale) {
    // The two roundings on integers: no x87 instruction, nothing to guard. The double is
    // normal, so loading it into ST(0) in the 32-bit build raises nothing.
    const uint64_t sign = negative ? uint64_t{1} << 63 : 0;
    const int32_t scale = exponent - fractions;
    return std::bit_cast<double>(scale < 0 ? short_value::quotient_bits(n, -scale, sign)
                                           : short_value::product_bits(n, scale, sign));
  }
  return value_detail::extended_value(negative, int64_t{exponent} - fractions, n);
}

// The value of `number`, which must be readable, exactly a double, held as the reader
// returns it.
[[gnu::always_inline]] inline HeldDouble number_value(const NumberSyntax& number) {
  if (number.digit_count > kDigitsExactIn64Bits) {
    return value_detail::extended_value_of_long(number);
  }
  return value_of_integer(number.negative, number.first_19_digits, number.digit_count,
                          number.exponent, number.fraction_count);
}

}  // namespace esao
