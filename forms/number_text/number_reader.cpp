#include "forms/number_text/number_reader.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "forms/number_text/number_syntax.h"
#include "forms/number_text/number_value.h"
#include "forms/number_text/powers_of_ten.h"
#include "forms/number_text/short_value.h"
#include "fpu/x87.h"

// Two stages, as in the contract: the syntax scan, which needs no floating point, and the
// arithmetic of the value, which runs in extended precision.
//
// Most texts are short: at most 32 blanks, a sign, at most 18 digits and an exponent of at
// most 12 digits, like the number texts the library writes. For these a scan of its own
// finds the digits' integer (the 64-bit build eight digits a step, the 32-bit build in two
// 32-bit halves, having no cheap 64-bit multiply) and never comes near byte 255, so it needs
// no bound on each byte after the blanks; when the power of ten is at most 10^27 (exact in
// extended precision) the value is one multiplication or division that stays in the normal
// double range, carried out on integers (short_value.h). Any other
// text takes the general stages, told how many blanks have already been seen.

namespace esao {
namespace {

// The most blanks, digits and exponent digits the short scan takes; far below byte 255.
constexpr size_t kShortBlanks = 32;
constexpr int kShortDigits = 18;
constexpr int kShortExponentDigits = 12;
// Powers of ten up to 10^27 are exact in extended precision; N below 10^18 times or over
// them stays within the normal doubles.
constexpr int kShortScale = 27;
static_assert(kShortScale == short_value::kLargestScale);

// The digits taken so far: their count and their integer. The 32-bit build has no cheap
// 64-bit multiply and keeps it as high × 10^(count − 9) + low, the first nine digits in
// `high` and the rest in `low`.
struct ShortDigits {
  int count = 0;
#if defined(__x86_64__)
  uint64_t n = 0;
  void add(uint32_t digit) { n = n * 10 + digit; }
  uint64_t value() const { return n; }
#else
  uint32_t high = 0, low = 0;
  void add(uint32_t digit) {
    if (count < 9) {
      high = high * 10 + digit;
    } else {
      low = low * 10 + digit;
    }
  }
  uint64_t value() const {
    return count <= 9 ? high : uint64_t{high} * kIntegerPowersOfTen[count - 9] + low;  // 32 × 32
  }
#endif
};

// Takes the digits from s[i] on, a byte at a time, advancing `i`; false when there are more
// than 18 in all.
[[gnu::always_inline]] inline bool take_digits_by_bytes(const unsigned char* s, size_t& i,
                                                        ShortDigits& digits) {
  for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i, ++digits.count) {
    if (digits.count == kShortDigits) return false;
    digits.add(digit);
  }
  return true;
}

#if defined(__x86_64__) && !defined(ESAO_NUMBER_SCAN_BY_BYTES)
// The integer of eight digit values 0..9, one a byte, the first (the most significant) in the
// lowest byte: tens and units paired in every other byte, then pairs into four-digit groups in
// 16-bit lanes, then the two groups. No lane carries into the next (99, 9999 fit).
inline uint64_t integer_of_eight_digits(uint64_t v) {
  v = v * 10 + (v >> 8);
  v = (v & 0x00FF00FF00FF00FF) * 100 + ((v >> 16) & 0x00FF00FF00FF00FF);
  return (v & 0xFFFF) * 10000 + ((v >> 32) & 0xFFFF);
}

// True when the eight bytes from `p` lie within one page, so that reading them as one word
// cannot fault, even past the NUL.
inline bool word_within_page(const unsigned char* p) {
  constexpr uintptr_t kPage = 4096, kWord = 8;
  return (reinterpret_cast<uintptr_t>(p) & (kPage - 1)) <= kPage - kWord;
}

// The eight bytes from `p` read as one word, only where word_within_page holds, with the
// marks of non_digit_bytes, whose lowest is on the first byte that is not a digit (none when
// all eight are digits).
struct DigitWord {
  uint64_t bytes;
  uint64_t stops;
  // Each byte less '0': the digits' values, below the first byte that is not a digit.
  uint64_t values() const { return bytes - syntax_detail::kEveryByte * '0'; }
};
[[gnu::always_inline]] inline DigitWord digit_word_at(const unsigned char* p) {
  uint64_t bytes;
  std::memcpy(&bytes, p, sizeof bytes);
  return {bytes, syntax_detail::non_digit_bytes(bytes)};
}

// The integer of the four digit values 0..9 in the low bytes of `v`, the first in the lowest;
// the bytes above are not looked at.
inline uint32_t integer_of_four_digits(uint64_t v) {
  v = v * 10 + (v >> 8);  // tens and units in bytes 0 and 2
  return static_cast<uint32_t>(v & 0xFF) * 100 + static_cast<uint32_t>((v >> 16) & 0xFF);
}

// The same as take_digits_by_bytes, but past the first two digits eight a step while the
// next eight bytes are all digits, then four at once where the next four are. Each step
// advances by its width whatever the digits, so the next read never waits for this one's
// value; the first two by bytes spare the short runs ("2.5") a word that would not be all
// digits.
[[gnu::always_inline]] inline bool take_digits(const unsigned char* s, size_t& i,
                                               ShortDigits& digits) {
  for (int k = 0; k < 2; ++k, ++i, ++digits.count) {
    const uint32_t digit = uint32_t{s[i]} - '0';
    if (digit > 9) return digits.count <= kShortDigits;
    digits.add(digit);
  }
  if (digits.count > kShortDigits) return false;
  DigitWord word;
  for (;; i += 8) {
    if (!word_within_page(s + i)) return take_digits_by_bytes(s, i, digits);
    word = digit_word_at(s + i);
    if (word.stops != 0) break;
    digits.count += 8;
    if (digits.count > kShortDigits) return false;
    digits.n = digits.n * 100000000 + integer_of_eight_digits(word.values());
  }
  // The eight bytes from here, within the page, are not all digits: at most seven more, the
  // first four at once where they are all digits, the rest without a bound on each, and the
  // count checked once.
  if ((word.stops & 0xFFFFFFFF) == 0) {
    digits.n = digits.n * 10000 + integer_of_four_digits(word.values());
    digits.count += 4;
    i += 4;
  }
  for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i, ++digits.count) {
    digits.n = digits.n * 10 + digit;
  }
  return digits.count <= kShortDigits;
}

// An exponent's digits from s[i] on, `i` past them, when there are at most nine: the first two
// by bytes, then, where the next eight bytes lie within the page and are not all digits, the
// rest (at most seven) with no bound on each; nine digits stay below 2^31 − 1. False, with
// `magnitude` and `i` as far as they got, when the digits go on and need the bounded loop.
[[gnu::always_inline]] inline bool take_exponent_digits(const unsigned char* s, size_t& i,
                                                        uint32_t& magnitude) {
  for (int k = 0; k < 2; ++k, ++i) {
    const uint32_t digit = uint32_t{s[i]} - '0';
    if (digit > 9) return true;
    magnitude = magnitude * 10 + digit;
  }
  if (!word_within_page(s + i)) return false;
  if (const DigitWord word = digit_word_at(s + i); word.stops == 0) {
    // Ten digits or more: saturated as the bounded loop would, which takes any that follow.
    const uint64_t m = uint64_t{magnitude} * 100000000 + integer_of_eight_digits(word.values());
    magnitude = m > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(m);
    i += 8;
    return false;
  }
  for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i) magnitude = magnitude * 10 + digit;
  return true;
}
#else
[[gnu::always_inline]] inline bool take_exponent_digits(const unsigned char*, size_t&, uint32_t&) {
  return false;
}

[[gnu::always_inline]] inline bool take_digits(const unsigned char* s, size_t& i,
                                               ShortDigits& digits) {
  return take_digits_by_bytes(s, i, digits);
}
#endif

// Both return the value as it is held (number_value.h): a double returned in ST(0) could be
// stored and loaded again on the way, and loading a subnormal raises the denormal-operand
// flag.
[[gnu::noinline]] HeldDouble read_in_general(const char* text, size_t known_blanks = 0) {
  const NumberSyntax number = scan_number(text, known_blanks);
  if (!number.readable) return 0.0;
  return number_value(number);
}

// The general arithmetic, which of a number of at most 19 digits needs only its integer and
// the count of its digits before and after the point. Takes them as values, so that the short
// path calls it without a frame of its own.
[[gnu::noinline]] HeldDouble value_in_general(const char* text, bool negative, int count,
                                              int fraction_count, int32_t exponent, uint64_t n) {
  const NumberSyntax number{true,
                            negative,
                            std::string_view(text, static_cast<size_t>(count - fraction_count)),
                            std::string_view(text, static_cast<size_t>(fraction_count)),
                            exponent,
                            n};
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

  ShortDigits digits;
  if (!take_digits(s, i, digits)) return read_in_general(text, blanks);
  int fraction_count = 0;
  if (s[i] == '.') {
    const int before_point = digits.count;
    ++i;
    if (!take_digits(s, i, digits)) return read_in_general(text, blanks);
    fraction_count = digits.count - before_point;
  }
  const int count = digits.count;
  if (count == 0) return 0.0;  // no digit: unreadable

  int32_t exponent = 0;
  if ((s[i] | 0x20) == 'e') {
    ++i;
    bool exponent_negative = false;
    if (s[i] == '+' || s[i] == '-') exponent_negative = s[i++] == '-';
    const size_t exponent_begin = i;
    uint32_t magnitude = 0;
    if (!take_exponent_digits(s, i, magnitude)) {
      // Saturates at 2^31 − 1, as the general scan does: from 214748365 on, one more digit
      // passes it.
      for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i) {
        if (i - exponent_begin == kShortExponentDigits) return read_in_general(text, blanks);
        magnitude = magnitude >= 214748365 ? INT32_MAX : magnitude * 10 + digit;
      }
    }
    if (i == exponent_begin) return 0.0;  // an exponent needs a digit: unreadable
    if (magnitude > INT32_MAX) magnitude = INT32_MAX;
    exponent =
        exponent_negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  }
  if (s[i] != '\0') return 0.0;  // something follows the number: unreadable

  const uint64_t n = digits.value();
  if (n == 0) return negative ? -0.0 : 0.0;
  const int64_t scale = int64_t{exponent} - fraction_count;
  if (scale == 0 && count <= 9) {
    // An integer of at most nine digits: exact as it stands, in either build.
    const auto exact = static_cast<HeldDouble>(static_cast<int32_t>(n));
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
    return value_in_general(text, negative, count, fraction_count, exponent, n);
  }
  // The two roundings on integers: no x87 instruction, nothing to guard. The double is normal,
  // so loading it into ST(0) in the 32-bit build raises nothing.
  const uint64_t sign = negative ? uint64_t{1} << 63 : 0;
  return std::bit_cast<double>(scale < 0
                                   ? short_value::quotient_bits(n, static_cast<int>(-scale), sign)
                                   : short_value::product_bits(n, static_cast<int>(scale), sign));
}

}  // namespace

double NOMBREDECHAINE(const char* text) { return pass_on(read_number(text)); }

}  // namespace esao
