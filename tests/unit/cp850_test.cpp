#include "channels/cp850.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace esao {
namespace {

using namespace cp850::literals;

// The characters of bytes 0x80..0xFF as Unicode code points, listed independently of the
// glyph string the converter is built from.
constexpr char32_t kUpperHalfCodePoints[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 0x80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 0x88
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 0x90
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,  // 0x98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 0xA0
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 0xA8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,  // 0xB0
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,  // 0xB8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,  // 0xC0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // 0xC8
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,  // 0xD0
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,  // 0xD8
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,  // 0xE0
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,  // 0xE8
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,  // 0xF0
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,  // 0xF8
};

TEST(Cp850, EveryByteHasItsCharacter) {
  for (int byte = 0; byte < 0x80; ++byte) EXPECT_EQ(cp850::byte_of(byte), byte);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    EXPECT_EQ(cp850::byte_of(kUpperHalfCodePoints[byte - 0x80]), byte)
        << std::hex << "byte 0x" << byte;
  }
}

TEST(Cp850, NoOtherCharacterHasAByte) {
  int mapped = 0;
  for (char32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
    mapped += cp850::byte_of(code_point) >= 0;
  }
  EXPECT_EQ(mapped, 256);
  for (char32_t unmapped :
       {U'\u0080', U'\u009F', U'€', U'œ', U'Œ', U'Ÿ', U'\uFFFD', U'\U0001F600', U'\u0300'}) {
    EXPECT_EQ(cp850::byte_of(unmapped), -1) << std::hex << uint32_t{unmapped};
  }
}

TEST(Cp850, LiteralsBecomeCodePage850Bytes) {
  const struct {
    const char* converted;
    const char* expected;
  } cases[] = {
      {u8"Thermomètre"_cp850, "Thermom\x8Atre"},
      {u8"filtré"_cp850, "filtr\x82"},
      {u8"0..1000°C"_cp850,
       "0..1000\xF8"
       "C"},
      {u8"système : entrées"_cp850,
       "syst\x8Ame : entr\x82"
       "es"},
      {u8"ÇüÿÖ×ƒ"_cp850, "\x80\x81\x98\x99\x9E\x9F"},
      {u8"░█■\u00A0\u00AD"_cp850, "\xB0\xDB\xFE\xFF\xF0"},
      {u8"plain ASCII ~"_cp850, "plain ASCII ~"},
      {u8""_cp850, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(c.converted), std::string(c.expected));
  // One converted copy per text, so equal literals give the same pointer.
  EXPECT_EQ(u8"Thermomètre"_cp850, u8"Thermomètre"_cp850);
}

// What does not convert is refused while compiling: the literal operator asserts
// `encodable`, so these texts would not build as literals.
static_assert(cp850::encodable(u8"Déplacement +-0,25m"));
static_assert(!cp850::encodable(u8"5 €"));
static_assert(!cp850::encodable(u8"cœur"));
static_assert(!cp850::encodable(std::u8string_view(u8"a\0b", 3)));  // NUL inside

TEST(Cp850, RefusesMalformedUtf8) {
  const struct {
    const char* what;
    std::u8string bytes;
  } cases[] = {
      {"lone continuation", {char8_t{0x80}}},
      {"truncated pair", {char8_t{'a'}, char8_t{0xC3}}},
      {"truncated triple", {char8_t{0xE2}, char8_t{0x96}}},
      {"bad continuation", {char8_t{0xC3}, char8_t{0x28}}},
      {"overlong NUL", {char8_t{0xC0}, char8_t{0x80}}},
      {"overlong e", {char8_t{0xC1}, char8_t{0xA5}}},
      {"overlong triple", {char8_t{0xE0}, char8_t{0x83}, char8_t{0xA9}}},
      {"surrogate", {char8_t{0xED}, char8_t{0xA0}, char8_t{0x80}}},
      {"beyond U+10FFFF", {char8_t{0xF4}, char8_t{0x90}, char8_t{0x80}, char8_t{0x80}}},
      {"five-byte lead", {char8_t{0xF8}, char8_t{0x88}, char8_t{0x80}, char8_t{0x80}}},
      {"byte 0xFF", {char8_t{0xFF}}},
  };
  for (const auto& c : cases) EXPECT_FALSE(cp850::encodable(c.bytes)) << c.what;
  // The same bytes well formed do convert.
  EXPECT_TRUE(cp850::encodable(std::u8string{char8_t{0xC3}, char8_t{0xA9}}));  // é
}

// Every length of UTF-8 sequence at both ends of its range, and each way a sequence can be
// wrong: truncated, a bad continuation at each place, overlong at each length, a surrogate,
// beyond U+10FFFF, a lead byte no sequence has. A decoded character reads its own bytes only.
TEST(Cp850, DecodesEachSequenceLengthAtItsBounds) {
  const struct {
    std::u8string bytes;
    char32_t code_point;
    size_t length;  // 0: malformed
  } cases[] = {
      {{0x00}, 0x0000, 1},
      {{0x41, 0x42}, 0x0041, 1},
      {{0x7F}, 0x007F, 1},
      {{0xC2, 0x80}, 0x0080, 2},
      {{0xC3, 0xA9, 0x41}, 0x00E9, 2},
      {{0xDF, 0xBF}, 0x07FF, 2},
      {{0xE0, 0xA0, 0x80}, 0x0800, 3},
      {{0xED, 0x9F, 0xBF}, 0xD7FF, 3},
      {{0xEE, 0x80, 0x80}, 0xE000, 3},
      {{0xEF, 0xBF, 0xBF, 0x41}, 0xFFFF, 3},
      {{0xF0, 0x90, 0x80, 0x80}, 0x10000, 4},
      {{0xF4, 0x8F, 0xBF, 0xBF, 0x41}, 0x10FFFF, 4},
      {{}, 0, 0},
      {{0x80}, 0, 0},
      {{0xBF, 0x41}, 0, 0},
      {{0xC3}, 0, 0},
      {{0xE2, 0x96}, 0, 0},
      {{0xF0, 0x9F, 0x98}, 0, 0},
      {{0xC3, 0x28}, 0, 0},
      {{0xE2, 0x28, 0xA1}, 0, 0},
      {{0xE2, 0x82, 0x28}, 0, 0},
      {{0xF0, 0x28, 0x8C, 0xBC}, 0, 0},
      {{0xF0, 0x90, 0x28, 0xBC}, 0, 0},
      {{0xF0, 0x90, 0x8C, 0xC0}, 0, 0},
      {{0xC0, 0x80}, 0, 0},
      {{0xC1, 0xBF}, 0, 0},
      {{0xE0, 0x9F, 0xBF}, 0, 0},
      {{0xF0, 0x8F, 0xBF, 0xBF}, 0, 0},
      {{0xED, 0xA0, 0x80}, 0, 0},
      {{0xED, 0xBF, 0xBF}, 0, 0},
      {{0xF4, 0x90, 0x80, 0x80}, 0, 0},
      {{0xF7, 0xBF, 0xBF, 0xBF}, 0, 0},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, 0, 0},
      {{0xFC, 0x84, 0x80, 0x80, 0x80, 0x80}, 0, 0},
      {{0xFE}, 0, 0},
      {{0xFF}, 0, 0},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (char8_t byte : c.bytes) shown.append(" ").append(std::to_string(unsigned{byte}));
    const cp850::Decoded decoded = cp850::decode_utf8(c.bytes);
    EXPECT_EQ(decoded.length, c.length) << "bytes" << shown;
    if (c.length != 0) {
      EXPECT_EQ(uint32_t{decoded.code_point}, uint32_t{c.code_point}) << "bytes" << shown;
    }
  }
}

TEST(Cp850, CountsCharactersNotBytes) {
  const struct {
    std::u8string_view text;
    size_t characters;
  } cases[] = {
      {u8"", 0}, {u8"a", 1}, {u8"é", 1}, {u8"Thermomètre", 11}, {u8"°C ░ \u00A0", 6}, {u8"a€😀z", 4},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp850::character_count(c.text), c.characters)
        << std::string(c.text.begin(), c.text.end());
  }
}

// The check that the glyph string behind the converter is a whole upper half: it refuses
// one character too few or too many, an ASCII character (the largest, U+007F, too), a
// character given twice and bytes that are not UTF-8; it takes any other 128 distinct
// characters, the first one outside ASCII (U+0080) and the last of Unicode among them.
TEST(Cp850, UpperHalfCheckRefusesEveryWrongTable) {
  const std::u8string_view half(cp850::kUpperHalf, sizeof cp850::kUpperHalf - 1);
  EXPECT_TRUE(cp850::is_upper_half(half));
  const std::u8string_view all_but_last = half.substr(0, half.size() - 2);  // no-break space
  const std::u8string_view all_but_first = half.substr(2);                  // Ç
  const struct {
    std::u8string_view first, rest;
    bool upper_half;
  } tables[] = {
      {all_but_last, u8"", false},       {half, u8"€", false},
      {u8"A", all_but_first, false},     {u8"\u007F", all_but_first, false},
      {u8"ü", all_but_first, false},     // ü twice
      {all_but_last, u8"Ç", false},      // Ç twice
      {u8"\xC3", all_but_first, false},  // a truncated sequence first
      {u8"\u0080", all_but_first, true}, {all_but_last, u8"\U0010FFFF", true},
  };
  for (size_t i = 0; i < std::size(tables); ++i) {
    std::u8string table;
    table.append(tables[i].first).append(tables[i].rest);
    EXPECT_EQ(cp850::is_upper_half(table), tables[i].upper_half) << "table " << i;
  }
}

}  // namespace
}  // namespace esao
