// Code page 850 texts written as readable UTF-8 literals.
//
// The library's texts are stored in code page 850, but the sources keep them readable:
// u8"Thermomètre"_cp850 is the NUL-terminated byte string "Thermom\x8Atre", converted while
// compiling. A literal that is not well-formed UTF-8, that holds a NUL, or that holds a
// character code page 850 has no byte for, does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace esao::cp850 {

// The upper half of the code page, bytes 0x80 to 0xFF in order: byte 0x80 + i is the i-th
// character here. The lower half is ASCII. The two invisible characters are spelled out.
inline constexpr char8_t kUpperHalf[] =
    u8"ÇüéâäàåçêëèïîìÄÅ"             // 0x80
    u8"ÉæÆôöòûùÿÖÜø£Ø×ƒ"             // 0x90
    u8"áíóúñÑªº¿®¬½¼¡«»"             // 0xA0
    u8"░▒▓│┤ÁÂÀ©╣║╗╝¢¥┐"             // 0xB0
    u8"└┴┬├─┼ãÃ╚╔╩╦╠═╬¤"             // 0xC0
    u8"ðÐÊËÈıÍÎÏ┘┌█▄¦Ì▀"             // 0xD0
    u8"ÓßÔÒõÕµþÞÚÛÙýÝ¯´"             // 0xE0
    u8"\u00AD±‗¾¶§÷¸°¨·¹³²■\u00A0";  // 0xF0: soft hyphen first, no-break space last

// One code point read from UTF-8; `length` 0 means the bytes are not well-formed UTF-8
// (truncated, overlong, a surrogate, beyond U+10FFFF).
struct Decoded {
  char32_t code_point;
  size_t length;
};

constexpr Decoded decode_utf8(std::u8string_view text) {
  constexpr Decoded kMalformed{0, 0};
  if (text.empty()) return kMalformed;
  const char32_t lead = text[0];
  if (lead < 0x80) return {lead, 1};
  size_t length;
  char32_t code_point;
  char32_t smallest;  // below this the sequence is overlong
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return kMalformed;
  }
  if (text.size() < length) return kMalformed;
  for (size_t i = 1; i < length; ++i) {
    const char32_t next = text[i];
    if ((next & 0xC0) != 0x80) return kMalformed;
    code_point = (code_point << 6) | (next & 0x3F);
  }
  if (code_point < smallest || code_point > 0x10FFFF) return kMalformed;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return kMalformed;
  return {code_point, length};
}

// True when `half` is exactly 128 well-formed characters, none of them ASCII and no two
// alike: only then is byte 0x80 + i the i-th of them, one byte for each.
constexpr bool is_upper_half(std::u8string_view half) {
  std::array<char32_t, 128> code_points{};
  for (char32_t& code_point : code_points) {
    const Decoded decoded = decode_utf8(half);
    if (decoded.length == 0 || decoded.code_point < 0x80) return false;
    code_point = decoded.code_point;
    half.remove_prefix(decoded.length);
  }
  if (!half.empty()) return false;
  for (size_t i = 0; i < code_points.size(); ++i) {
    for (size_t j = i + 1; j < code_points.size(); ++j) {
      if (code_points[i] == code_points[j]) return false;
    }
  }
  return true;
}

static_assert(is_upper_half({kUpperHalf, sizeof kUpperHalf - 1}),
              "the upper half must be 128 distinct characters outside ASCII");

inline constexpr std::array<char32_t, 128> kUpperHalfCodePoints = [] {
  std::array<char32_t, 128> code_points{};
  std::u8string_view rest(kUpperHalf, sizeof kUpperHalf - 1);
  for (char32_t& code_point : code_points) {
    const Decoded decoded = decode_utf8(rest);
    code_point = decoded.code_point;
    rest.remove_prefix(decoded.length);
  }
  return code_points;
}();

// The code page 850 byte of a character, or -1 when the code page has none.
constexpr int byte_of(char32_t code_point) {
  if (code_point < 0x80) return static_cast<int>(code_point);
  for (size_t i = 0; i < kUpperHalfCodePoints.size(); ++i) {
    if (kUpperHalfCodePoints[i] == code_point) return static_cast<int>(0x80 + i);
  }
  return -1;
}

// True when `text` is well-formed UTF-8 without NUL and every character has a byte.
constexpr bool encodable(std::u8string_view text) {
  while (!text.empty()) {
    const Decoded decoded = decode_utf8(text);
    if (decoded.length == 0 || decoded.code_point == 0 || byte_of(decoded.code_point) < 0) {
      return false;
    }
    text.remove_prefix(decoded.length);
  }
  return true;
}

// Number of characters of a well-formed text, that is of bytes once encoded.
constexpr size_t character_count(std::u8string_view text) {
  size_t count = 0;
  while (!text.empty()) {
    const Decoded decoded = decode_utf8(text);
    if (decoded.length == 0) break;
    text.remove_prefix(decoded.length);
    ++count;
  }
  return count;
}

// A string literal as a template argument.
template <size_t N>
struct Literal {
  char8_t chars[N];
  consteval Literal(const char8_t (&literal)[N]) {
    for (size_t i = 0; i < N; ++i) chars[i] = literal[i];
  }
  constexpr std::u8string_view view() const { return {chars, N - 1}; }
};

// The encoded bytes of a literal, NUL-terminated, in static storage.
template <Literal text>
inline constexpr auto kEncoded = [] {
  static_assert(encodable(text.view()),
                "not well-formed UTF-8, or a NUL or a character without a code page 850 byte");
  std::array<char, character_count(text.view()) + 1> bytes{};
  std::u8string_view rest = text.view();
  for (size_t i = 0; !rest.empty(); ++i) {
    const Decoded decoded = decode_utf8(rest);
    bytes[i] = static_cast<char>(static_cast<unsigned char>(byte_of(decoded.code_point)));
    rest.remove_prefix(decoded.length);
  }
  return bytes;
}();

inline namespace literals {

// u8"Thermomètre"_cp850: a pointer to the code page 850 bytes, the same for every use.
template <Literal text>
consteval const char* operator""_cp850() {
  return kEncoded<text>.data();
}

}  // namespace literals
}  // namespace esao::cp850
