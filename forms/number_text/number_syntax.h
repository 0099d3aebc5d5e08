// The first stage of reading a number text: its syntax, and the integer of its digits.
//
// A readable text is: spaces or tabs, an optional "+" or "-", digits with an optional "."
// (at least one digit in all), an optional exponent ("E" or "e", an optional sign, at least
// one digit), and nothing else, within 255 bytes before its NUL. The scan returns the sign,
// the count of digits before and after the point and where each lies in the text, the
// exponent as written, and the integer of the first 19 digits, which is the integer of all of
// them when there are at most 19; the arithmetic takes longer digit strings from the text
// again. A text that breaks the syntax, one of more than 255 bytes, and a null pointer give
// `readable == false` and every other member zero or null.
//
// One grammar (scan_after_blanks), read in one of two ways. Nearly every text starts within
// kShortBlanks blanks and has at most 18 digits; the short runs
// take those without a bound on each byte, since such a number cannot reach byte 255, and the
// 64-bit build takes its digits eight at a time. A text beyond those limits is scanned again
// by the bounded runs, every step of which stops at byte 255. No byte past the 256th decides
// anything, whatever the text's length: runs are read in words only within a page
// (text_words.h), never a byte of another one.
//
// The scan touches no floating-point value at all, so it runs under any x87 or SSE setting
// of the caller and needs no guard; the build holds it to that (number_syntax_check.cpp).
// Like the arithmetic of the value, it is always inlined, so that the reader composes the
// two stages without a call between them (GCC would keep each as a call, at a cost the
// shortest texts notice).
#pragma once

#include <cstddef>
#include <cstdint>

#include "forms/number_text/powers_of_ten.h"
#include "forms/number_text/text_words.h"

namespace esao {

struct NumberSyntax {
  bool readable;
  bool negative;  // the text's sign: "-0" is negative
  // The exponent as written, 0 when there is none. Its magnitude saturates at 2^31 - 1: the
  // value is then an infinity or a zero whatever the further digits.
  int32_t exponent;
  uint32_t digit_count;         // the digits before and after the point
  uint32_t fraction_count;      // those after it
  uint64_t first_19_digits;     // the integer of the first 19 of them
  const char* integer_digits;   // where the digits before the point start, in the text
  const char* fraction_digits;  // where those after it start
};

// The longest readable text, in bytes before its NUL.
inline constexpr size_t kLongestNumberText = 255;
// The number of digits whose integer always fits 64 bits.
inline constexpr uint32_t kDigitsExactIn64Bits = 19;

namespace syntax_detail {

using text_words::is_blank;
using text_words::is_digit;

// The index of the first byte from `i` on that is not a blank, or 255.
inline size_t skip_blanks(const unsigned char* s, size_t i) {
  if (!(i < kLongestNumberText && is_blank(s[i]))) return i;  // no blank: the usual case
  return text_words::skip_run<text_words::non_blank_bytes<uintptr_t>, is_blank>(s, i,
                                                                                kLongestNumberText);
}

// The same for digits.
inline size_t skip_digits(const unsigned char* s, size_t i) {
  if (!(i < kLongestNumberText && is_digit(s[i]))) return i;
  return text_words::skip_run<text_words::non_digit_bytes<uintptr_t>, is_digit>(s, i,
                                                                                kLongestNumberText);
}

// An exponent's digits from s[i] on, up to byte 255 at the latest, `i` past them; the
// magnitude saturates at 2^31 − 1: from 214748365 on, one more digit passes it.
inline void take_exponent_digits_bounded(const unsigned char* s, size_t& i, uint32_t& magnitude) {
  for (; i < kLongestNumberText; ++i) {
    const uint32_t digit = uint32_t{s[i]} - '0';
    if (digit > 9) break;
    magnitude = magnitude >= 214748365 ? INT32_MAX : magnitude * 10 + digit;
  }
}

// The short runs: for a number that starts within kShortBlanks blanks and has at most
// Digits::kCapacity digits; take_digits is false past those, and the text is then scanned
// again by the bounded runs.
struct ShortRuns {
  // The digits taken so far: their count and their integer. The 32-bit build has no cheap
  // 64-bit multiply and keeps the integer as high × 10^(count − 9) + low, the first nine
  // digits in `high` and the rest in `low`.
  struct Digits {
    // What the short arithmetic takes (short_value.h); a 19th digit takes the text to the
    // bounded runs, as every longer digit string.
    static constexpr uint32_t kCapacity = 18;
    static_assert(kCapacity <= kDigitsExactIn64Bits);
    uint32_t count = 0;
#if defined(__x86_64__)
    uint64_t n = 0;
    void add(uint32_t digit) { n = n * 10 + digit; }
    uint64_t value() const { return n; }
#else
    uint32_t high = 0, low = 0;  // nine digits in each at the most
    void add(uint32_t digit) {
      if (count < 9) {
        high = high * 10 + digit;
      } else {
        low = low * 10 + digit;
      }
    }
    uint64_t value() const {
      if (count <= 9) return high;
      const auto power = static_cast<uint32_t>(kIntegerPowersOfTen[count - 9]);  // below 2^32
      return uint64_t{high} * power + low;                                       // 32 × 32 bits
    }
#endif
  };

  // No bound: a short number ends well before byte 255.
  static unsigned char at(const unsigned char* s, size_t i) { return s[i]; }

  // Takes the digits from s[i] on, a byte at a time, advancing `i`; false when there are
  // more than the capacity in all.
  [[gnu::always_inline]] static bool take_digits_by_bytes(const unsigned char* s, size_t& i,
                                                          Digits& digits) {
    for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i, ++digits.count) {
      if (digits.count == Digits::kCapacity) return false;
      digits.add(digit);
    }
    return true;
  }

#if defined(__x86_64__)
  // The same, but past the first two digits eight a step while the next eight bytes are all
  // digits, then four at once where the next four are. Each step advances by its width
  // whatever the digits, so the next read never waits for this one's value; the first two by
  // bytes spare the short runs ("2.5") a word that would not be all digits.
  [[gnu::always_inline]] static bool take_digits(const unsigned char* s, size_t& i,
                                                 Digits& digits) {
    using text_words::digit_word_at;
    using text_words::integer_of_eight_digits;
    for (int k = 0; k < 2; ++k, ++i, ++digits.count) {
      const uint32_t digit = uint32_t{s[i]} - '0';
      if (digit > 9) return digits.count <= Digits::kCapacity;
      digits.add(digit);
    }
    if (digits.count > Digits::kCapacity) return false;
    text_words::DigitWord word;
    for (;; i += 8) {
      if (!text_words::readable_as_word<8>(s + i)) return take_digits_by_bytes(s, i, digits);
      word = digit_word_at(s + i);
      if (word.stops != 0) break;
      digits.count += 8;
      if (digits.count > Digits::kCapacity) return false;
      digits.n = digits.n * 100000000 + integer_of_eight_digits(word.values());
    }
    // The eight bytes from here are not all digits: at most seven more, the first four at
    // once where they are all digits, the rest without a bound on each, and the count checked
    // once.
    if ((word.stops & 0xFFFFFFFF) == 0) {
      digits.n = digits.n * 10000 + text_words::integer_of_four_digits(word.values());
      digits.count += 4;
      i += 4;
    }
    for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i, ++digits.count) {
      digits.n = digits.n * 10 + digit;
    }
    return digits.count <= Digits::kCapacity;
  }

#else
  [[gnu::always_inline]] static bool take_digits(const unsigned char* s, size_t& i,
                                                 Digits& digits) {
    return take_digits_by_bytes(s, i, digits);
  }
#endif

  // An exponent's digits from s[i] on, `i` past them: the first two by bytes, without a
  // bound or saturation; in the 64-bit build then, where the next eight bytes are readable
  // and not all digits, the rest (at most seven) with no bound on each, nine digits staying
  // below 2^31 − 1. Longer exponents, and exponents whose word is not readable, go on
  // through the bounded loop, ten digits saturated as it would.
  [[gnu::always_inline]] static void take_exponent_digits(const unsigned char* s, size_t& i,
                                                          uint32_t& magnitude) {
    for (int k = 0; k < 2; ++k, ++i) {
      const uint32_t digit = uint32_t{s[i]} - '0';
      if (digit > 9) return;
      magnitude = magnitude * 10 + digit;
    }
#if defined(__x86_64__)
    if (text_words::readable_as_word<8>(s + i)) {
      const text_words::DigitWord word = text_words::digit_word_at(s + i);
      if (word.stops != 0) {
        for (uint32_t digit; (digit = uint32_t{s[i]} - '0') <= 9; ++i) {
          magnitude = magnitude * 10 + digit;
        }
        return;
      }
      const uint64_t m =
          uint64_t{magnitude} * 100000000 + text_words::integer_of_eight_digits(word.values());
      magnitude = m > INT32_MAX ? INT32_MAX : static_cast<uint32_t>(m);
      i += 8;
    }
#endif
    take_exponent_digits_bounded(s, i, magnitude);
  }
};

// The most bytes a short number takes after its blanks before a bound takes over, its NUL
// or the byte that ends it included: a sign, the digits with a point among them, "e", a sign
// and the ten exponent digits the short exponent takes before its bounded loop.
inline constexpr size_t kShortSpan = 1 + ShortRuns::Digits::kCapacity + 1 + 1 + 1 + 10;

// The bounded runs, for any text: every step stops at byte 255.
struct BoundedRuns {
  struct Digits {
    uint32_t count = 0;  // all the digits
    uint32_t taken = 0;  // those in `n`: the first 19
    uint64_t n = 0;
    uint64_t value() const { return n; }
  };

  // Byte `i`, as a NUL from byte 255 on, where a single byte (sign, point, "e") is looked
  // for: only the final check that the number ends the text reads byte 255 itself.
  static unsigned char at(const unsigned char* s, size_t i) {
    return i < kLongestNumberText ? s[i] : 0;
  }

  // Accumulates the digits from `i` on into `n` while fewer than 19 have been taken, and
  // moves `i` past all of them, stopping at byte 255. The digits past the first 19 are only
  // counted: the chain of multiplications through them would cost more than the whole rest of
  // the scan.
  static bool take_digits(const unsigned char* s, size_t& i, Digits& digits) {
    const size_t begin = i;
    const size_t room = kDigitsExactIn64Bits - digits.taken;
    const size_t end = kLongestNumberText - i < room ? kLongestNumberText : i + room;
    uint64_t value = digits.n;
    for (; i < end; ++i) {
      // A 32-bit digit keeps the test one comparison in the 32-bit build.
      const uint32_t digit = uint32_t{s[i]} - '0';
      if (digit > 9) break;
      value = value * 10 + digit;
    }
    digits.n = value;
    digits.taken += static_cast<uint32_t>(i - begin);
    i = skip_digits(s, i);
    digits.count += static_cast<uint32_t>(i - begin);
    return true;
  }

  static void take_exponent_digits(const unsigned char* s, size_t& i, uint32_t& magnitude) {
    take_exponent_digits_bounded(s, i, magnitude);
  }
};

// The grammar after the blanks, from s[i] on, read by `Runs`: false when the short runs find
// the number too long for them, and otherwise true with `number` filled in.
template <class Runs>
[[gnu::always_inline]] inline bool scan_after_blanks(const char* text, size_t i,
                                                     NumberSyntax& number) {
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  bool negative = false;
  if (const unsigned char c = Runs::at(s, i); c == '+' || c == '-') {
    negative = c == '-';
    ++i;
  }
  typename Runs::Digits digits;
  const size_t integer_begin = i;
  if (!Runs::take_digits(s, i, digits)) return false;
  size_t fraction_begin = i;
  uint32_t fraction_count = 0;
  if (Runs::at(s, i) == '.') {
    fraction_begin = ++i;
    const uint32_t before_point = digits.count;
    if (!Runs::take_digits(s, i, digits)) return false;
    fraction_count = digits.count - before_point;
  }
  number = {};
  if (digits.count == 0) return true;  // no digit: unreadable

  int32_t exponent = 0;
  if ((Runs::at(s, i) | 0x20) == 'e') {
    ++i;
    bool exponent_negative = false;
    if (const unsigned char c = Runs::at(s, i); c == '+' || c == '-') {
      exponent_negative = c == '-';
      ++i;
    }
    const size_t exponent_begin = i;
    uint32_t magnitude = 0;
    Runs::take_exponent_digits(s, i, magnitude);
    if (i == exponent_begin) return true;  // an exponent needs a digit: unreadable
    if (magnitude > INT32_MAX) magnitude = INT32_MAX;
    exponent =
        exponent_negative ? -static_cast<int32_t>(magnitude) : static_cast<int32_t>(magnitude);
  }
  if (s[i] != '\0') return true;  // something follows the number, or the text is too long

  number = {true,
            negative,
            exponent,
            digits.count,
            fraction_count,
            digits.value(),
            text + integer_begin,
            text + fraction_begin};
  return true;
}

}  // namespace syntax_detail

// The short runs are taken when the number starts within this many blanks, so that it ends
// by byte 255 at the latest. More blanks are rare (a text padded to a wide field), and such a
// text goes to the bounded runs at once, which spares the long digit strings that often come
// with them a first attempt by the short runs.
inline constexpr size_t kShortBlanks = 32;
static_assert(kShortBlanks + syntax_detail::kShortSpan <= kLongestNumberText);

// The scan by the bounded runs, of a text whose first `blanks` bytes are its blanks.
[[gnu::noinline]] inline NumberSyntax scan_bounded(const char* text, size_t blanks) {
  NumberSyntax number;
  syntax_detail::scan_after_blanks<syntax_detail::BoundedRuns>(text, blanks, number);
  return number;
}

// The scan by the short runs, wherever they can take the text: true with `number` filled
// in, and false when the text needs the bounded runs, with its count of `blanks` for them.
[[gnu::always_inline]] inline bool scan_short(const char* text, NumberSyntax& number,
                                              size_t& blanks) {
  if (text == nullptr) {
    number = {};
    return true;
  }
  blanks = syntax_detail::skip_blanks(reinterpret_cast<const unsigned char*>(text), 0);
  return blanks <= kShortBlanks &&
         syntax_detail::scan_after_blanks<syntax_detail::ShortRuns>(text, blanks, number);
}

// The syntax of `text`: one pass for nearly every text, and a second by the bounded runs for
// a number past the short runs' limits.
[[gnu::always_inline]] inline NumberSyntax scan_number(const char* text) {
  NumberSyntax number;
  size_t blanks;
  if (scan_short(text, number, blanks)) return number;
  return scan_bounded(text, blanks);
}

}  // namespace esao
