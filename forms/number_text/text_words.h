// Reading a text a machine word at a time, for the syntax scan's runs of blanks and digits.
//
// Where a text's NUL lies is not known beforehand, so a word read from inside the text may
// take bytes past it. That is safe only within one page, which is mapped whole or not at
// all: every word here is read only where `readable_as_word` says its bytes share the page
// of its first byte, and otherwise the run goes on a byte at a time. The bytes a word takes
// past the NUL (or past byte 255) never decide anything, since the NUL itself ends every run
// and no result reaches past byte 255. The address-sanitized build reads byte by byte: it
// would rightly report such words as outside the text.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace esao::text_words {

#if defined(__SANITIZE_ADDRESS__)
#define ESAO_NUMBER_SCAN_BY_BYTES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ESAO_NUMBER_SCAN_BY_BYTES 1
#endif
#endif

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the lowest");

inline bool is_digit(unsigned char c) { return static_cast<unsigned char>(c - '0') < 10; }
inline bool is_blank(unsigned char c) { return c == ' ' || c == '\t'; }

// How many bytes from `p` on may be read in words: those within the page of `p`, where a
// word cannot fault, even past the NUL. In the sanitized build only `p` itself, read alone.
inline size_t bytes_within_page(const unsigned char* p) {
#if defined(ESAO_NUMBER_SCAN_BY_BYTES)
  (void)p;
  return 1;
#else
  constexpr uintptr_t kPage = 4096;
  return kPage - (reinterpret_cast<uintptr_t>(p) & (kPage - 1));
#endif
}

// True when the `width` bytes from `p` lie within the page of `p`, so that reading them as
// one word cannot fault.
template <size_t width>
inline bool readable_as_word(const unsigned char* p) {
#if defined(ESAO_NUMBER_SCAN_BY_BYTES)
  (void)p;
  return false;
#else
  constexpr uintptr_t kPage = 4096;
  return (reinterpret_cast<uintptr_t>(p) & (kPage - 1)) <= kPage - width;
#endif
}

// The bytes from `p` as one word, the first in the lowest byte; only where readable_as_word.
template <typename Word>
inline Word word_at(const unsigned char* p) {
  Word w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// 0x01 and 0x80 in each byte.
template <typename Word>
inline constexpr Word kEveryByte = ~Word{0} / 0xFF;
template <typename Word>
inline constexpr Word kHighBits = kEveryByte<Word> * 0x80;

// The high bit of each byte of `w` that is zero, exactly (no carry crosses a byte).
template <typename Word>
inline Word zero_bytes(Word w) {
  constexpr Word kLow = ~kHighBits<Word>;
  return ~(((w & kLow) + kLow) | w) & kHighBits<Word>;
}

// A bit in each byte of `w` that is not a blank, and none below the first such byte. A word
// of spaces, the usual run, is one comparison.
template <typename Word>
inline Word non_blank_bytes(Word w) {
  if (w == kEveryByte<Word> * ' ') return 0;
  return ~(zero_bytes<Word>(w ^ (kEveryByte<Word> * ' ')) |
           zero_bytes<Word>(w ^ (kEveryByte<Word> * '\t'))) &
         kHighBits<Word>;
}

// A bit in the first byte of `w` that is not a digit, and none below it. Alone, a byte is
// over '9' when adding 0x46 sets its high bit, under '0' when subtracting 0x30 does or
// borrows; a carry or borrow reaches the next byte only out of a byte that is itself not a
// digit, so the bytes above the first such one may be marked wrongly, never those below.
template <typename Word>
inline Word non_digit_bytes(Word w) {
  return ((w + kEveryByte<Word> * 0x46) | (w - kEveryByte<Word> * 0x30)) & kHighBits<Word>;
}

// The index of the first byte from `i` on that is not of the run, or `limit` (at most 255):
// a machine word a step up to the end of the page or the limit, the bytes before either one
// at a time. `stops` marks the bytes of a word that end the run, as the two functions above
// do.
template <uintptr_t (*stops)(uintptr_t), bool (*of_run)(unsigned char)>
inline size_t skip_run(const unsigned char* s, size_t i, size_t limit) {
  using Word = uintptr_t;
  while (i < limit) {
    const size_t in_page = bytes_within_page(s + i);
    const size_t end = limit - i < in_page ? limit : i + in_page;
    const size_t words_end = i + (end - i) / sizeof(Word) * sizeof(Word);
    for (; i != words_end; i += sizeof(Word)) {
      const Word stop = stops(word_at<Word>(s + i));
      if (stop != 0) return i + static_cast<size_t>(std::countr_zero(stop)) / 8;
    }
    for (; i < end; ++i) {
      if (!of_run(s[i])) return i;
    }
  }
  return limit;
}

// Eight bytes read as one word where readable_as_word<8> holds, with the marks of
// non_digit_bytes, whose lowest is on the first byte that is not a digit (none when all
// eight are digits).
struct DigitWord {
  uint64_t bytes;
  uint64_t stops;
  // Each byte less '0': the digits' values, below the first byte that is not a digit.
  uint64_t values() const { return bytes - kEveryByte<uint64_t> * '0'; }
};

[[gnu::always_inline]] inline DigitWord digit_word_at(const unsigned char* p) {
  const auto bytes = word_at<uint64_t>(p);
  return {bytes, non_digit_bytes(bytes)};
}

// The integer of eight digit values 0..9, one a byte, the first (the most significant) in the
// lowest byte: tens and units paired in every other byte, then pairs into four-digit groups in
// 16-bit lanes, then the two groups. No lane carries into the next (99, 9999 fit).
inline uint64_t integer_of_eight_digits(uint64_t v) {
  v = v * 10 + (v >> 8);
  v = (v & 0x00FF00FF00FF00FF) * 100 + ((v >> 16) & 0x00FF00FF00FF00FF);
  return (v & 0xFFFF) * 10000 + ((v >> 32) & 0xFFFF);
}

// The integer of the four digit values 0..9 in the low bytes of `v`, the first in the lowest;
// the bytes above are not looked at.
inline uint32_t integer_of_four_digits(uint64_t v) {
  v = v * 10 + (v >> 8);  // tens and units in bytes 0 and 2
  return static_cast<uint32_t>(v & 0xFF) * 100 + static_cast<uint32_t>((v >> 16) & 0xFF);
}

}  // namespace esao::text_words
