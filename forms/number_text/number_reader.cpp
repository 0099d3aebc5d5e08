#include "forms/number_text/number_reader.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "forms/number_text/number_syntax.h"
#include "forms/number_text/number_value.h"
#include "forms/number_text/powers_of_ten.h"
#include "fpu/x87.h"

// Two stages, as in the contract: the syntax scan, which needs no floating point, and the
// arithmetic of the value, which runs in extended precision.
//
// Most texts are short: at most 32 blanks, a sign, at most 18 digits and an exponent of at
// most 12 digits, like the number texts the library writes. For these a scan of its own
// finds the digits' integer in two 32-bit halves (the 32-bit build has no cheap 64-bit
// multiply) and never comes near byte 255, so it needs no bound on each byte after the
// blanks; when the power of ten is at most 10^27 (exact in extended precision) the value is
// one multiplication or division that stays in the normal double range. Any other text takes
// the general stages, told how many blanks have already been seen.

namespace esao {
namespace {

// The most blanks, digits and exponent digits the short scan takes; far below byte 255.
constexpr size_t kShortBlanks = 32;
constexpr int kShortDigits = 18;
constexpr int kShortExponentDigits = 12;
// Powers of ten up to 10^27 are exact in extended precision; N below 10^18 times or over
// them stays within the normal doubles.
constexpr int kShortScale = 27;

// Takes the digits from s[i] on into the digits' integer as high × 10^(count − 9) + low,
// advancing `i` and `count`; false when there are more than 18 in all.
[[gnu::always_inline]] inline bool take_digits(const unsigned char* s, size_t& i, int& count,
                                               uint32_t& high, uint32_t& low) {
  uint32_t digit;
  for (; count < 9 && (digit = uint32_t{s[i]} - '0') <= 9; ++i, ++count) high = high * 10 + digit;
  for (; (digit = uint32_t{s[i]} - '0') <= 9; ++i, ++count) {
    if (count == kShortDigits) return false;
    low = low * 10 + digit;
  }
  return true;
}

// Both return the value as it is held (number_value.h): a double returned in ST(0) could be
// stored and loaded again on the way, and loading a subnormal raises the denormal-operand
// flag.
[[gnu::noinline]] HeldDouble read_in_general(const char* text, size_t known_blanks = 0) {
  const NumberSyntax number = scan_number(text, known_blanks);
  if (!number.readable) return 0.0;
  return number_value(number);
}

[[gnu::noinline]] HeldDouble value_in_general(const NumberSyntax& number) {
  return number_value(number);
}

// The whole reading, the value as it is held: all its paths meet in one return of that, which
// NOMBREDECHAINE hands on, so that no path loads a double from memory into ST(0).
[[gnu::always_inline]] inline HeldDouble read_number(const char* text) {
  if (text == nullptr) return 0.0;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = syntax_detail::skip_blanks(s, 0);
  if (i > kShortBlanks) return read_in_general(text, i);
  const size_t blanks = i;
  bool negative = false;
  if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';

  // The digits as high × 10^(count − 9) + low: the first nine in `high`, the rest in `low`.
  uint32_t high = 0, low = 0;
  int count = 0;
  if (!take_digits(s, i, count, high, low)) return read_in_general(text, blanks);
  int fraction_count = 0;
  if (s[i] == '.') {
    const int before_point = count;
    ++i;
    if (!take_digits(s, i, count, high, low)) return read_in_general(text, blanks);
    fraction_count = count - before_point;
  }
  if (count == 0) return 0.0;  // no digit: unreadable

  int32_t exponent = 0;
  if ((s[i] | 0x20) == 'e') {
    ++i;
    bool exponent_negative = false;
    if (s[i] == '+' || s[i] == '-') exponent_negative = s[i++] == '-';
    const size_t exponent_begin = i;
    // Saturates at 2^31 − 1, as the general scan does: from 214748365 on, one more digit
    // passes it.
    uint32_t magnitude = 0;
    for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i) {
      if (i - exponent_begin == kShortExponentDigits) return read_in_general(text, blanks);
      magnitude = magnitude >= 214748365 ? INT32_MAX : magnitude * 10 + digit;
    }
    if (i == exponent_begin) return 0.0;  // an exponent needs a digit: unreadable
    if (magnitude > INT32_MAX) magnitude = INT32_MAX;
    exponent =
        exponent_negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  }
  if (s[i] != '\0') return 0.0;  // something follows the number: unreadable

  const uint64_t n =
      count <= 9 ? high : uint64_t{high} * kIntegerPowersOfTen[count - 9] + low;  // 32 × 32 bits
  if (n == 0) return negative ? -0.0 : 0.0;
  const int64_t scale = int64_t{exponent} - fraction_count;
  if (scale == 0 && count <= 9) {
    // An integer of at most nine digits: exact as it stands, in either build.
    const auto exact = static_cast<HeldDouble>(static_cast<int32_t>(high));
    return negative ? -exact : exact;
  }
  if (scale >= 0 && scale < 16 && n <= value_detail::kLargestExactMantissa[scale]) {
    // N × 10^s is exact in extended precision and as a double: no arithmetic to guard.
    const double exact = static_cast<double>(static_cast<int64_t>(n * kIntegerPowersOfTen[scale]));
    return negative ? -exact : exact;
  }
  // As the general arithmetic answers them (N is at least 1), without it.
  if (scale > 308) return negative ? -value_detail::kInfinity : value_detail::kInfinity;
  if (scale < -static_cast<int64_t>(value_detail::kLargestAppliedPower)) {
    return negative ? -0.0 : 0.0;
  }
  if (scale < -kShortScale || scale > kShortScale) {
    // The general arithmetic, which of a number of at most 19 digits needs only its integer
    // and the count of its digits before and after the point.
    const NumberSyntax number{true,
                              negative,
                              std::string_view(text, static_cast<size_t>(count - fraction_count)),
                              std::string_view(text, static_cast<size_t>(fraction_count)),
                              exponent,
                              n};
    return value_in_general(number);
  }
  x87::ExtendedPrecision extended;
  long double x = static_cast<long double>(static_cast<int64_t>(n));
  if (negative) x = -x;
  const long double p = kPowersOfTen[scale < 0 ? -scale : scale];
  x = scale < 0 ? x / p : x * p;
#if defined(__i386__)
  // A normal double: it travels in ST(0) without raising anything.
  return x87::to_double(x);
#else
  // Returned in an SSE register, which holds no excess precision: rounded there once, before
  // the guard gives the caller its setting back (volatile statements keep their order).
  double d = static_cast<double>(x);
  __asm__ volatile("" : "+x"(d));
  return d;
#endif
}

}  // namespace

double NOMBREDECHAINE(const char* text) { return pass_on(read_number(text)); }

}  // namespace esao
