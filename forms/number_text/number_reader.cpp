#include "forms/number_text/number_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

#include "fpu/x87.h"
#include "forms/number_text/powers_of_ten.h"

// One pass checks the syntax and accumulates the digits in a 64-bit integer, which is
// exactly the extended-precision N × 10 + digit as long as N stays under 2^64 (19 digits
// always do). Longer digit strings are accumulated again, the first 19 significant digits
// as an integer and the rest in extended precision, rounding at every step as defined.
// The power of ten comes from the table of the chained multiplications. Results that are
// exact integers need no arithmetic, and results that can only be a zero or an infinity are
// answered without the arithmetic that would overflow.

namespace esao {
namespace {

// A text of more than this many bytes reads as 0; the byte after it is the last one read.
constexpr size_t kLongestText = 255;
// Beyond this exponent the power is applied in two steps, 10^4930 first; no such text has a
// value that is not a zero or an infinity.
constexpr uint64_t kFirstStepPower = 4930;
// Extended values from here on round to an infinity as doubles: the largest double plus half
// its ulp, a tie that goes to the even significand, past the largest.
constexpr long double kOverflowThreshold = 0x1p1024L - 0x1p970L;
constexpr int kExactDigits = 19;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Integers up to 2^53 are doubles; N × 10^s below it is exact all the way.
constexpr uint64_t kLargestExactInteger = uint64_t{1} << 53;
constexpr long double kDigitValues[10] = {0.0L, 1.0L, 2.0L, 3.0L, 4.0L,
                                          5.0L, 6.0L, 7.0L, 8.0L, 9.0L};

bool is_digit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }

// Accumulates the digits from `i` on into `n` (modulo 2^64) and returns the index of the
// first byte that is not one, stopping at byte 255.
size_t accumulate_digits(const unsigned char* s, size_t i, uint64_t& n) {
  uint64_t value = n;
  for (; i < kLongestText; ++i) {
    const uint64_t digit = uint64_t{s[i]} - '0';
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  n = value;
  return i;
}

// N of the digits in [integer_begin, integer_end) followed by those in
// [fraction_begin, fraction_end), for digit strings too long for one integer.
long double accumulate_long(const unsigned char* text, size_t integer_begin, size_t integer_end,
                            size_t fraction_begin, size_t fraction_end) {
  unsigned char digits[kLongestText];
  size_t count = integer_end - integer_begin;
  std::memcpy(digits, text + integer_begin, count);
  std::memcpy(digits + count, text + fraction_begin, fraction_end - fraction_begin);
  count += fraction_end - fraction_begin;

  // Leading zeros leave N at zero; the next 19 digits are exact in an integer.
  size_t i = 0;
  while (i < count && digits[i] == '0') ++i;
  uint64_t exact = 0;
  const size_t exact_end = count - i > kExactDigits ? i + kExactDigits : count;
  for (; i < exact_end; ++i) exact = exact * 10 + (digits[i] - '0');
  long double n = static_cast<long double>(exact);
  // From 2^68 on, N × 10 is a multiple of 32, and adding a digit (under half of that)
  // rounds back to it: only the multiplications by ten remain.
  constexpr long double kDigitsVanish = 0x1p68L / 10.0L;
  for (; i < count && n < kDigitsVanish; ++i) {
    n = n * 10.0L;
    n = n + kDigitValues[digits[i] - '0'];
  }
  for (; i < count; ++i) n = n * 10.0L;
  return n;
}

// The result as it is held until it is returned. In the 32-bit build a double travels in
// ST(0), and loading a subnormal double there would raise the denormal-operand flag in the
// caller's environment, after it has been restored; so the value is held in the extended
// format, and loading that raises nothing.
#if defined(__i386__)
using Held = long double;
double pass_on(Held value_of_a_double) {
  double result;
  __asm__("fldt %1" : "=t"(result) : "m"(value_of_a_double));
  return result;
}
#else
using Held = double;
double pass_on(Held value) { return value; }
#endif

// The value of a text.
Held read_number(const unsigned char* s) {
  // Every loop stops at byte 255 at the latest; only the final check reads that byte.
  size_t i = 0;
  while (i < kLongestText && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < kLongestText && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint64_t n = 0;  // wraps for more than 19 digits, which are accumulated again
  const size_t integer_begin = i;
  i = accumulate_digits(s, i, n);
  const size_t integer_end = i;
  size_t fraction_begin = i;
  if (i < kLongestText && s[i] == '.') {
    fraction_begin = ++i;
    i = accumulate_digits(s, i, n);
  }
  const size_t fraction_end = i > fraction_begin ? i : fraction_begin;
  const size_t fraction_digits = fraction_end - fraction_begin;
  const size_t digit_count = (integer_end - integer_begin) + fraction_digits;
  if (digit_count == 0) return 0.0;

  int64_t exponent = 0;
  if (i < kLongestText && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < kLongestText && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    if (!(i < kLongestText && is_digit(s[i]))) return 0.0;
    uint64_t magnitude = 0;
    for (; i < kLongestText; ++i) {
      const uint64_t digit = uint64_t{s[i]} - '0';
      if (digit > 9) break;
      // Saturates at the largest 32-bit exponent: the value is then an infinity or a zero,
      // whatever the further digits.
      magnitude = magnitude * 10 + digit;
      if (magnitude > INT32_MAX) magnitude = INT32_MAX;
    }
    exponent =
        exponent_negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  }
  if (s[i] != '\0') return 0.0;  // something follows the number, or the text is too long

  if (digit_count <= kExactDigits && n == 0) return negative ? -0.0 : 0.0;
  const int64_t scale = exponent - static_cast<int64_t>(fraction_digits);
  uint64_t power = scale < 0 ? static_cast<uint64_t>(-scale) : static_cast<uint64_t>(scale);
  if (digit_count <= kExactDigits && scale >= 0 && scale < 16 &&
      n <= kLargestExactInteger / kIntegerPowersOfTen[scale]) {
    // N × 10^s is exact in extended precision and as a double: no arithmetic to guard.
    const double exact = static_cast<double>(n * kIntegerPowersOfTen[scale]);
    return negative ? -exact : exact;
  }

  x87::ExtendedPrecision extended;
  long double x = digit_count <= kExactDigits ? static_cast<long double>(n)
                                              : accumulate_long(s, integer_begin, integer_end,
                                                                fraction_begin, fraction_end);
  // A zero mantissa stays a zero of the text's sign, even where the power is infinite.
  if (x == 0.0L) return negative ? -0.0 : 0.0;
  // N is at least 1 and under 10^255. From 10^309 on, N × 10^s is beyond the double range
  // however it is rounded; below 10^-4930 it is far under the smallest subnormal. Answering
  // these directly raises no overflow in a host whose setting needs no switch.
  if (scale > 308) return negative ? -kInfinity : kInfinity;
  if (power > kFirstStepPower) return negative ? -0.0 : 0.0;
  if (negative) x = -x;
  const long double p = kPowersOfTen[power];
  x = scale < 0 ? x / p : x * p;
  // Rounds to infinity; tested first for the same reason.
  if (x >= kOverflowThreshold) return kInfinity;
  if (x <= -kOverflowThreshold) return -kInfinity;
  // Rounded to double once, inside the guard, so that its flags stay there.
  return x87::to_double(x);
}

}  // namespace

double NOMBREDECHAINE(const char* text) {
  if (text == nullptr) return 0.0;
  return pass_on(read_number(reinterpret_cast<const unsigned char*>(text)));
}

}  // namespace esao
