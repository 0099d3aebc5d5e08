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
// No byte past the 256th decides anything, whatever the text's length; runs of blanks and
// digits are read in aligned words, which may take the bytes sharing a word with the text's
// first byte, its NUL or its byte 255, never a byte of another page. The scan touches no
// floating-point value at all, so it runs under any x87 or SSE setting of the caller and
// needs no guard; the build holds it to that (number_syntax_check.cpp). Like the arithmetic
// of the value, it is always inlined, so that the reader composes the two stages without a
// call between them (GCC would keep each as a call, at a cost the shortest texts notice).
#pragma once

#include <bit>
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

#if defined(__SANITIZE_ADDRESS__)
#define ESAO_NUMBER_SCAN_BY_BYTES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ESAO_NUMBER_SCAN_BY_BYTES 1
#endif
#endif

#if defined(ESAO_NUMBER_SCAN_BY_BYTES)
// The address-sanitized build reads byte by byte: the word reads below deliberately take the
// bytes around the text that share its aligned words, which the sanitizer rightly reports as
// outside the text. Every other read of the scan stays checked there.

// The index of the first byte from `i` on that is not of the run, or 255. Four bytes a step
// where it can: each byte is read only after the one before it proved not to be the NUL.
template <bool (*of_run)(unsigned char)>
inline size_t skip_bytes(const unsigned char* s, size_t i) {
  while (i + 4 <= kLongestNumberText && of_run(s[i]) && of_run(s[i + 1]) && of_run(s[i + 2]) &&
         of_run(s[i + 3])) {
    i += 4;
  }
  while (i < kLongestNumberText && of_run(s[i])) ++i;
  return i;
}

// The index of the first byte from `i` on that is not a blank, or 255.
inline size_t skip_blanks(const unsigned char* s, size_t i) { return skip_bytes<is_blank>(s, i); }

// The same for digits.
inline size_t skip_digits(const unsigned char* s, size_t i) { return skip_bytes<is_digit>(s, i); }
#else
// Runs of blanks and digits are skipped a machine word a step, in aligned words. Where the
// NUL lies is not known beforehand, but an aligned word never crosses a page, so the word
// holding the NUL (or byte 255) is readable whenever that byte is; its bytes past the NUL
// are read but never decide anything, since the NUL itself ends every run. The bytes before
// the text in its first word are masked off. No word starting past byte 255 is read.
using Word = uintptr_t;
using AliasedWord [[gnu::may_alias]] = const Word;
inline constexpr Word kEveryByte = ~Word{0} / 0xFF;  // 0x01 in each byte
inline constexpr Word kHighBits = kEveryByte * 0x80;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");

// The high bit of each byte of `w` that is zero, exactly (no carry crosses a byte).
inline Word zero_bytes(Word w) { return ~(((w & ~kHighBits) + ~kHighBits) | w) & kHighBits; }

// A bit in each byte of `w` that is not a blank, and none below the first such byte. A word
// of spaces, the usual run, is one comparison.
inline Word non_blank_bytes(Word w) {
  if (w == kEveryByte * ' ') return 0;
  return ~(zero_bytes(w ^ (kEveryByte * ' ')) | zero_bytes(w ^ (kEveryByte * '\t'))) & kHighBits;
}

// A bit in the first byte of `w` that is not a digit, and none below it. Alone, a byte is
// over '9' when adding 0x46 sets its high bit, under '0' when subtracting 0x30 does or
// borrows; a carry or borrow reaches the next byte only out of a byte that is itself not a
// digit, so the bytes above the first such one may be marked wrongly, never those below.
inline Word non_digit_bytes(Word w) {
  return ((w + kEveryByte * 0x46) | (w - kEveryByte * 0x30)) & kHighBits;
}

// The index of the first byte from `i` on (at most 255) that `stops` marks, or 255. The
// bytes before the text's in its first word are taken as `run`, which is never marked.
template <Word (*stops)(Word), unsigned char run>
inline size_t skip_words(const unsigned char* s, size_t i) {
  const auto text = reinterpret_cast<uintptr_t>(s);
  const uintptr_t from = text + i;
  uintptr_t word = from & ~uintptr_t{sizeof(Word) - 1};
  const Word ours = ~Word{0} << 8 * (from - word);
  Word stop = stops((*reinterpret_cast<AliasedWord*>(word) & ours) | (kEveryByte * run & ~ours));
  while (stop == 0) {
    word += sizeof(Word);
    if (word > text + kLongestNumberText) return kLongestNumberText;
    stop = stops(*reinterpret_cast<AliasedWord*>(word));
  }
  const size_t found = word - text + static_cast<size_t>(std::countr_zero(stop)) / 8;
  return found < kLongestNumberText ? found : kLongestNumberText;
}

// The index of the first byte from `i` on that is not a blank, or 255.
inline size_t skip_blanks(const unsigned char* s, size_t i) {
  if (!(i < kLongestNumberText && is_blank(s[i]))) return i;  // no blank: the usual case
  return skip_words<non_blank_bytes, ' '>(s, i);
}

// The same for digits.
inline size_t skip_digits(const unsigned char* s, size_t i) {
  if (!(i < kLongestNumberText && is_digit(s[i]))) return i;
  return skip_words<non_digit_bytes, '0'>(s, i);
}
#endif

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
