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
// No floating-point exception reaches the caller; no heap is touched. Always inlined, like
// the scan, so that the reader composes the two stages without a call between them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "forms/number_text/number_syntax.h"
#include "forms/number_text/powers_of_ten.h"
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
// Extended values from here on round to an infinity as doubles: the largest double plus half
// its ulp, a tie that goes to the even significand, past the largest.
inline constexpr long double kOverflowThreshold = 0x1p1024L - 0x1p970L;
inline constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Integers up to 2^53 are doubles; N × 10^s below it is exact all the way.
inline constexpr uint64_t kLargestExactInteger = uint64_t{1} << 53;
inline constexpr long double kDigitValues[10] = {0.0L, 1.0L, 2.0L, 3.0L, 4.0L,
                                                 5.0L, 6.0L, 7.0L, 8.0L, 9.0L};

// The largest N for which N × 10^s is at most 2^53, s = 0..15: such products are exact
// integers in a double.
inline constexpr auto kLargestExactMantissa = [] {
  std::array<uint64_t, 16> limits{};
  for (size_t s = 0; s < limits.size(); ++s)
    limits[s] = kLargestExactInteger / kIntegerPowersOfTen[s];
  return limits;
}();

// N of a digit string too long for one integer, as the value reached before the last
// multiplications by ten and their count: N is `value` multiplied `tens` times by ten, each
// product rounded.
struct LongMantissa {
  long double value;
  size_t tens;
};

// N of the integer digits followed by the fraction digits, for digit strings too long for
// one integer; `first_19_digits` is the integer of their first 19, as the scan found it.
inline LongMantissa accumulate_long(std::string_view integer_digits,
                                    std::string_view fraction_digits, uint64_t first_19_digits) {
  unsigned char digits[kLongestNumberText];
  size_t count = integer_digits.size();
  std::memcpy(digits, integer_digits.data(), count);
  std::memcpy(digits + count, fraction_digits.data(), fraction_digits.size());
  count += fraction_digits.size();

  // Leading zeros leave N at zero; the next 19 digits are exact in an integer. Without
  // leading zeros that is the scan's integer of the first 19.
  size_t i = 0;
  uint64_t exact = 0;
  if (digits[0] != '0') {
    exact = first_19_digits;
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
  uint64_t significand;
  std::memcpy(&significand, &magnitude, sizeof significand);
  const uint64_t low = significand & 0x7FF;  // the 11 bits the rounding to double drops
  const uint64_t from_tie = low > 0x400 ? low - 0x400 : 0x400 - low;
  return from_tie > error && significand - (uint64_t{1} << 63) > error;
}

}  // namespace value_detail

// The value of `number`, which must be readable, exactly a double.
//
// The scan's 64-bit integer of the digits is exactly the extended-precision N × 10 + digit
// as long as N stays under 2^64 (19 digits always do). Longer digit strings are accumulated
// again, the first 19 significant digits as an integer and the rest in extended precision,
// rounding at every step as defined. The power of ten comes from the table of the chained
// multiplications. Results that are exact integers need no arithmetic, and results that can
// only be a zero or an infinity are answered without the arithmetic that would overflow.
[[gnu::always_inline]] inline HeldDouble number_value(const NumberSyntax& number) {
  using value_detail::kInfinity;
  using value_detail::kLargestAppliedPower;
  using value_detail::kLargestExactInteger;
  using value_detail::kOverflowThreshold;
  const bool negative = number.negative;
  const uint64_t n = number.first_19_digits;
  const size_t fraction_digits = number.fraction_digits.size();
  const size_t digit_count = number.integer_digits.size() + fraction_digits;

  if (digit_count <= kDigitsExactIn64Bits && n == 0) return negative ? -0.0 : 0.0;
  const int64_t scale = int64_t{number.exponent} - static_cast<int64_t>(fraction_digits);
  uint64_t power = scale < 0 ? static_cast<uint64_t>(-scale) : static_cast<uint64_t>(scale);
  if (digit_count <= kDigitsExactIn64Bits && scale >= 0 && scale < 16 &&
      n <= value_detail::kLargestExactMantissa[scale]) {
    // N × 10^s is exact in extended precision and as a double: no arithmetic to guard.
    const double exact = static_cast<double>(n * kIntegerPowersOfTen[scale]);
    return negative ? -exact : exact;
  }

  x87::ExtendedPrecision extended;
  value_detail::LongMantissa mantissa{static_cast<long double>(n), 0};
  if (digit_count > kDigitsExactIn64Bits) {
    mantissa = value_detail::accumulate_long(number.integer_digits, number.fraction_digits, n);
  }
  long double x = mantissa.value;
  // A zero mantissa stays a zero of the number's sign, even where the power is infinite.
  if (x == 0.0L) return negative ? -0.0 : 0.0;
  // N is at least 1 and under 10^255. From 10^309 on, N × 10^s is beyond the double range
  // however it is rounded; below 10^-4930 it is far under the smallest subnormal. Answering
  // these directly raises no overflow in a host whose setting needs no switch.
  if (scale > 308) return negative ? -kInfinity : kInfinity;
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
    if (value_detail::rounds_alike_nearby(y, error)) return x87::to_double(y);
    for (size_t k = 0; k < tens; ++k) x = x * 10.0L;
  }
  x = scale < 0 ? x / p : x * p;
  // Rounds to infinity; tested first for the same reason.
  if (x >= kOverflowThreshold) return kInfinity;
  if (x <= -kOverflowThreshold) return -kInfinity;
  // Rounded to double once, inside the guard, so that its flags stay there.
  return x87::to_double(x);
}

}  // namespace esao
