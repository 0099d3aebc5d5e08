// The first stage of reading a number text: its syntax, without any arithmetic on the value.
//
// A readable text is: spaces or tabs, an optional "+" or "-", digits with an optional "."
// (at least one digit in all), an optional exponent ("E" or "e", an optional sign, at least
// one digit), and nothing else, within 255 bytes before its NUL. The scan returns the sign,
// where the integer and fraction digits lie in the text, the exponent as written, and the
// integer of the first 19 digits, which is the integer of all of them when there are at most
// 19; the arithmetic takes longer digit strings from the text again. A text that breaks the syntax,
// one of more than 255 bytes, and a null pointer give `readable == false` and every other member
// zero or empty.
//
// At most 256 bytes are ever read, whatever the text's length. The scan touches no
// floating-point value at all, so it runs under any x87 or SSE setting of the caller and
// needs no guard; the build holds it to that (number_syntax_check.cpp). Like the arithmetic
// of the value, it is always inlined, so that the reader composes the two stages without a
// call between them (GCC would keep each as a call, at a cost the shortest texts notice).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace esao {

struct NumberSyntax {
  bool readable;
  bool negative;                     // the text's sign: "-0" is negative
  std::string_view integer_digits;   // the digits before the point, within the text
  std::string_view fraction_digits;  // the digits after it, within the text
  // The exponent as written, 0 when there is none. Its magnitude saturates at 2^31 - 1: the
  // value is then an infinity or a zero whatever the further digits.
  int32_t exponent;
  uint64_t first_19_digits;  // the first 19 integer and fraction digits as one integer
};

// The longest readable text, in bytes before its NUL.
inline constexpr size_t kLongestNumberText = 255;
// The number of digits whose integer always fits 64 bits.
inline constexpr size_t kDigitsExactIn64Bits = 19;

namespace syntax_detail {

inline bool is_digit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }
inline bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// The index of the first byte from `i` on that is not a blank, or 255. Four bytes a step
// where it can: each byte is read only after the one before it proved not to be the NUL.
inline size_t skip_blanks(const unsigned char* s, size_t i) {
  while (i + 4 <= kLongestNumberText && is_blank(s[i]) && is_blank(s[i + 1]) &&
         is_blank(s[i + 2]) && is_blank(s[i + 3])) {
    i += 4;
  }
  while (i < kLongestNumberText && is_blank(s[i])) ++i;
  return i;
}

// The same for digits.
inline size_t skip_digits(const unsigned char* s, size_t i) {
  while (i + 4 <= kLongestNumberText && is_digit(s[i]) && is_digit(s[i + 1]) &&
         is_digit(s[i + 2]) && is_digit(s[i + 3])) {
    i += 4;
  }
  while (i < kLongestNumberText && is_digit(s[i])) ++i;
  return i;
}

// Accumulates the digits from `i` on into `n` while fewer than 19 have been taken (`taken`
// counts them), and returns the index of the first byte that is not a digit, stopping at
// byte 255. The digits past the first 19 are only checked: the chain of multiplications
// through them would cost more than the whole rest of the scan.
inline size_t accumulate_digits(const unsigned char* s, size_t i, uint64_t& n, size_t& taken) {
  uint64_t value = n;
  const size_t room = kDigitsExactIn64Bits - taken;
  const size_t end = kLongestNumberText - i < room ? kLongestNumberText : i + room;
  const size_t begin = i;
  for (; i < end; ++i) {
    // A 32-bit digit keeps the test one comparison in the 32-bit build.
    const uint32_t digit = uint32_t{s[i]} - '0';
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  n = value;
  taken += i - begin;
  return skip_digits(s, i);
}

}  // namespace syntax_detail

// The syntax of `text`, whose first `known_blanks` bytes (at most 255) are known to be
// blanks. One pass: every loop stops at byte 255 at the latest, and only the final check
// that the number ends the text reads that byte. The digits are accumulated in the same
// pass, since the arithmetic needs them as an integer in nearly every case (the first 19 of
// them: longer strings it takes from the text again).
[[gnu::always_inline]] inline NumberSyntax scan_number(const char* text, size_t known_blanks = 0) {
  using syntax_detail::accumulate_digits;
  using syntax_detail::is_digit;
  if (text == nullptr) return {};
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  size_t i = syntax_detail::skip_blanks(s, known_blanks);
  bool negative = false;
  if (i < kLongestNumberText && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  uint64_t n = 0;  // the first 19 digits
  size_t taken = 0;
  const size_t integer_begin = i;
  i = accumulate_digits(s, i, n, taken);
  const size_t integer_end = i;
  size_t fraction_begin = i;
  if (i < kLongestNumberText && s[i] == '.') {
    fraction_begin = ++i;
    i = accumulate_digits(s, i, n, taken);
  }
  const size_t fraction_end = i;
  if (integer_end == integer_begin && fraction_end == fraction_begin) return {};

  int32_t exponent = 0;
  if (i < kLongestNumberText && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < kLongestNumberText && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    if (!(i < kLongestNumberText && is_digit(s[i]))) return {};
    uint64_t magnitude = 0;
    for (; i < kLongestNumberText; ++i) {
      const uint64_t digit = uint64_t{s[i]} - '0';
      if (digit > 9) break;
      magnitude = magnitude * 10 + digit;
      if (magnitude > INT32_MAX) magnitude = INT32_MAX;
    }
    exponent =
        exponent_negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  }
  if (s[i] != '\0') return {};  // something follows the number, or the text is too long

  return {true,
          negative,
          std::string_view(text + integer_begin, integer_end - integer_begin),
          std::string_view(text + fraction_begin, fraction_end - fraction_begin),
          exponent,
          n};
}

}  // namespace esao
