#include "forms/number_text/number_syntax.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <string_view>

#include "tests/unit/number_text_reference.h"
#include "tests/unit/number_text_samples.h"

namespace esao {
namespace {

constexpr int32_t kSaturated = INT32_MAX;

// What the scan should find in a readable text.
struct ScanCase {
  std::string text;
  bool negative;
  std::string_view integer_digits;
  std::string_view fraction_digits;
  int32_t exponent;
  uint64_t first_19_digits;
};

const ScanCase kReadable[] = {
    {"2.5", false, "2", "5", 0, 25},
    {" \t \t3", false, "3", "", 0, 3},
    {"+3", false, "3", "", 0, 3},
    {"-0", true, "0", "", 0, 0},
    {"007", false, "007", "", 0, 7},
    {"3.", false, "3", "", 0, 3},
    {".5", false, "", "5", 0, 5},
    {"-.5", true, "", "5", 0, 5},
    {"1E3", false, "1", "", 3, 1},
    {"1e+3", false, "1", "", 3, 1},
    {"1e-3", false, "1", "", -3, 1},
    {"1e-0003", false, "1", "", -3, 1},
    {"-7.77000000000000E+002", true, "7", "77000000000000", 2, 777000000000000},
    {" 1.22100122100122E-003", false, "1", "22100122100122", -3, 122100122100122},
    // Exponents at and past 32 bits: the magnitude stops at 2^31 - 1, either sign.
    {"1e2147483646", false, "1", "", 2147483646, 1},
    {"1e2147483647", false, "1", "", kSaturated, 1},
    {"1e2147483648", false, "1", "", kSaturated, 1},
    {"1e-2147483648", false, "1", "", -kSaturated, 1},
    {"-1e99999999999999999999", true, "1", "", kSaturated, 1},
    {"0e-99999999999", false, "0", "", -kSaturated, 0},
    // The same through the exponent's bounded loop: after a word of leading zeros, and after
    // more blanks than the short runs take.
    {"1e0002147483646", false, "1", "", 2147483646, 1},
    {"1e-0002147483647", false, "1", "", -kSaturated, 1},
    {"1e0002147483648", false, "1", "", kSaturated, 1},
    {std::string(40, ' ') + "1e2147483646", false, "1", "", 2147483646, 1},
    {std::string(40, ' ') + "-1e-2147483648", true, "1", "", -kSaturated, 1},
    // Nineteen digits fit 64 bits; beyond, only the first nineteen are taken, across the point.
    {"9999999999999999999", false, "9999999999999999999", "", 0, 9999999999999999999u},
    {"18446744073709551615", false, "18446744073709551615", "", 0, 1844674407370955161u},
    {"1844674407370955.1617", false, "1844674407370955", "1617", 0, 1844674407370955161u},
    {"99999999999999999999", false, "99999999999999999999", "", 0, 9999999999999999999u},
    {"000000000000000000012", false, "000000000000000000012", "", 0, 0},
};

// The spans of the digits the scan found, from where they start and their counts.
std::string_view integer_digits(const NumberSyntax& n) {
  return {n.integer_digits, n.digit_count - n.fraction_count};
}
std::string_view fraction_digits(const NumberSyntax& n) {
  return {n.fraction_digits, n.fraction_count};
}

void expect_scan(const ScanCase& c) {
  const NumberSyntax scanned = scan_number(c.text.c_str());
  ASSERT_TRUE(scanned.readable) << '"' << c.text << '"';
  EXPECT_EQ(scanned.negative, c.negative) << c.text;
  EXPECT_EQ(integer_digits(scanned), c.integer_digits) << c.text;
  EXPECT_EQ(fraction_digits(scanned), c.fraction_digits) << c.text;
  EXPECT_EQ(scanned.exponent, c.exponent) << c.text;
  EXPECT_EQ(scanned.first_19_digits, c.first_19_digits) << c.text;
}

TEST(NumberSyntax, ReadableTexts) {
  for (const ScanCase& c : kReadable) expect_scan(c);
}

// The spans lie in the text itself, where the digits are: the arithmetic reads long digit
// strings from there.
TEST(NumberSyntax, DigitSpansPointIntoTheText) {
  const char text[] = "  -0012.340e5";
  const NumberSyntax scanned = scan_number(text);
  ASSERT_TRUE(scanned.readable);
  EXPECT_EQ(scanned.integer_digits, text + 3);
  EXPECT_EQ(scanned.digit_count, 7u);
  EXPECT_EQ(scanned.fraction_digits, text + 8);
  EXPECT_EQ(scanned.fraction_count, 3u);
}

void expect_unreadable(const char* text, const std::string& shown) {
  const NumberSyntax scanned = scan_number(text);
  EXPECT_FALSE(scanned.readable) << '"' << shown << '"';
  EXPECT_FALSE(scanned.negative) << shown;
  EXPECT_EQ(scanned.integer_digits, nullptr) << shown;
  EXPECT_EQ(scanned.fraction_digits, nullptr) << shown;
  EXPECT_EQ(scanned.digit_count, 0u) << shown;
  EXPECT_EQ(scanned.fraction_count, 0u) << shown;
  EXPECT_EQ(scanned.exponent, 0) << shown;
  EXPECT_EQ(scanned.first_19_digits, 0u) << shown;
}

// The ways to break the syntax, most of them after the scan has found something (a sign,
// digits, an exponent), so that a scan which kept what it had found would show.
TEST(NumberSyntax, UnreadableTextsGiveNothing) {
  // Nothing, a sign or a point alone, an exponent without digits on either side.
  const char* const texts[] = {"", "+", "-", ".", "-.", "e3", ".e3", "-e3", "1e", "-1e+", "1e-",
                               // Two signs, blanks after or inside, a second point, a comma.
                               "1e+-3", "+-3", "--3", "3 ", "-3\t", "12e 3", "12 e3", "1 000",
                               "1.5.2", "1.2.e3", "3e2.5", "3,5", "-0,9",
                               // Other characters: line breaks, letters, bytes above 127.
                               "\r3", "\n3", "0x10", "-5e7x", "inf", "nan", "\3771", "1\x80"};
  for (const char* text : texts) expect_unreadable(text, text);
  expect_unreadable(nullptr, "(null pointer)");
}

// Runs of blanks and digits are skipped in machine words: every byte that is neither, the
// neighbours of '0' to '9' and of the blanks among them, ends a run at every place in a word
// and at every alignment of the text.
TEST(NumberSyntax, EveryOtherByteEndsARunAtEveryAlignment) {
  alignas(16) char area[96];
  for (int byte = 1; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') continue;
    const bool blank = c == ' ' || c == '\t';
    const bool digit = c >= '0' && c <= '9';
    for (size_t start = 0; start < 8; ++start) {
      for (size_t run = 1; run < 40; run += 3) {
        // Blanks, then digits, then the byte: readable only if it is a digit.
        std::string text = std::string(run % 11, run % 2 ? ' ' : '\t') + std::string(run, '7') + c;
        std::memcpy(area + start, text.c_str(), text.size() + 1);
        EXPECT_EQ(scan_number(area + start).readable, digit)
            << "byte " << byte << " after " << run << " digits at " << start;
        // Blanks, then the byte, then a digit: readable only if it is a blank or a digit.
        text = std::string(run, ' ') + c + '1';
        std::memcpy(area + start, text.c_str(), text.size() + 1);
        EXPECT_EQ(scan_number(area + start).readable, blank || digit)
            << "byte " << byte << " after " << run << " blanks at " << start;
      }
    }
  }
}

// An exponent ends at every byte that is not a digit, whatever the count of its digits
// before it (the first two, the word's, those after the word, the bounded loop's) and at
// every alignment; '/' and ':', the neighbours of the digits, among them.
TEST(NumberSyntax, EveryOtherByteEndsAnExponent) {
  alignas(16) char area[48];
  for (int byte = 1; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    const bool digit = c >= '0' && c <= '9';
    for (const char* start_of_exponent : {"1e", "-2.5E-"}) {
      for (size_t count = 0; count <= 12; ++count) {
        const std::string text = start_of_exponent + std::string(count, '4') + c;
        for (size_t start = 0; start < 8; ++start) {
          std::memcpy(area + start, text.c_str(), text.size() + 1);
          EXPECT_EQ(scan_number(area + start).readable, digit)
              << "byte " << byte << " after " << count << " exponent digits at " << start;
        }
      }
    }
  }
}

TEST(NumberSyntax, Text255BytesIsScannedAnd256BytesIsNot) {
  const std::string spaces_254(254, ' ');
  const std::string text_255 = std::string(253, ' ') + "-3";
  expect_scan({text_255, true, "3", "", 0, 3});
  expect_unreadable((spaces_254 + "-3").c_str(), "254 spaces and -3");  // 256 bytes
  const std::string digits_255(255, '7');
  const NumberSyntax scanned = scan_number(digits_255.c_str());
  ASSERT_TRUE(scanned.readable);
  EXPECT_EQ(scanned.digit_count, 255u);
  expect_unreadable(std::string(256, '7').c_str(), "256 digits");
  std::string exponent_255 = "1e-";
  exponent_255.append(251, '0').append("5");
  expect_scan({exponent_255, false, "1", "", -5, 1});
}

#if defined(ESAO_UNREADABLE_PAGES)
// 256 bytes with no NUL right before an unreadable page: any read of a 257th byte faults.
TEST(NumberSyntax, NeverReadsPastByte256) {
  // On two pages, so that the page bit of the address takes both values.
  for (const int which : {0, 1}) {
    const samples::TextBeforeUnreadablePage page(which);
    ASSERT_TRUE(page.ready());
    SCOPED_TRACE(which == 0 ? "the first page" : "the second page");
    char* text = page.text();
    for (const char fill : {'5', ' ', '0', '\t'}) {
      std::memset(text, fill, 256);
      expect_unreadable(text, std::string(1, fill) + " x 256");
    }
    std::memset(text, '1', 256);
    std::memcpy(text + 1, ".", 1);
    expect_unreadable(text, "1.1111...");
    std::memset(text, ' ', 256);
    std::memcpy(text + 250, "1e-5", 4);
    expect_unreadable(text, "spaces, 1e-5 and two spaces");
    std::memcpy(text + 250, "1e-555", 6);
    expect_unreadable(text, "spaces and 1e-555");
    std::memset(text, '0', 255);
    text[255] = '\0';
    const NumberSyntax scanned = scan_number(text);
    EXPECT_TRUE(scanned.readable);
    EXPECT_EQ(scanned.digit_count, 255u);
  }
}
#endif

// The scan against the reading steps' own syntax, on texts that are mostly numbers.
TEST(NumberSyntax, RandomTextsAgreeWithTheSteps) {
  std::mt19937_64 generator(19700102);
  int mismatches = 0;
  for (long i = 0; i < testing::sample_count(100000) && mismatches < 10; ++i) {
    const std::string text = samples::random_number_text(generator);
    const reference::Syntax expected = reference::scan_number(text.c_str());
    const NumberSyntax scanned = scan_number(text.c_str());
    const std::string digits =
        (expected.integer_digits + expected.fraction_digits).substr(0, kDigitsExactIn64Bits);
    uint64_t first_19 = 0;
    for (const char digit : digits) first_19 = first_19 * 10 + static_cast<uint64_t>(digit - '0');
    const bool same =
        scanned.readable == expected.readable &&
        (!expected.readable ||
         (scanned.negative == expected.negative &&
          integer_digits(scanned) == expected.integer_digits &&
          fraction_digits(scanned) == expected.fraction_digits &&
          scanned.exponent == expected.exponent && scanned.first_19_digits == first_19));
    if (!same) {
      ADD_FAILURE() << '"' << text << "\" scanned differently from the steps";
      ++mismatches;
    }
  }
}

}  // namespace
}  // namespace esao
