#include "forms/number_text/number_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "forms/number_text/powers_of_ten.h"
#include "forms/number_text/short_value.h"
#include "forms/number_text/wide_arithmetic.h"
#include "fpu/x87.h"
#include "tests/support/host_fpu.h"
#include "tests/unit/number_text_reference.h"
#include "tests/unit/number_text_samples.h"

namespace esao {
namespace {

using testing::call_under_control_word;
using testing::kHostControlWords;
using testing::sample_count;

uint64_t bits_of(double value) { return std::bit_cast<uint64_t>(value); }

constexpr uint64_t kPositiveZero = 0x0000000000000000;
constexpr uint64_t kNegativeZero = 0x8000000000000000;
constexpr uint64_t kPlusInfinity = 0x7FF0000000000000;
constexpr uint64_t kMinusInfinity = 0xFFF0000000000000;

struct ReadCase {
  std::string text;
  uint64_t bits;
};

// The reading examples, the unreadable texts, and the choices for what the steps leave
// open, as bit patterns.
const std::vector<ReadCase>& read_cases() {
  static const std::vector<ReadCase> cases = {
      {"2.5", 0x4004000000000000},
      {" 3", 0x4008000000000000},
      {"\t3", 0x4008000000000000},
      {" \t \t3", 0x4008000000000000},
      {"+3", 0x4008000000000000},
      {"007", 0x401C000000000000},  // leading zeros: 7
      {"3.", 0x4008000000000000},
      {".5", 0x3FE0000000000000},
      {"-.5", 0xBFE0000000000000},
      {"1E3", 0x408F400000000000},
      {"1e3", 0x408F400000000000},
      {"1e+3", 0x408F400000000000},
      {"1e-3", 0x3F50624DD2F1A9FC},
      {"-7.77000000000000E+002", 0xC088480000000000},
      {" 1.22100122100122E-003", 0x3F5401401401400F},
      {"-0", kNegativeZero},
      {"-0.000", kNegativeZero},
      {"0", kPositiveZero},
      // Unreadable: +0.
      {"3 ", kPositiveZero},
      {"3\t", kPositiveZero},
      {"3,5", kPositiveZero},
      {"1.5.2", kPositiveZero},
      {"0x10", kPositiveZero},
      {"1 000", kPositiveZero},
      {"", kPositiveZero},
      {"+", kPositiveZero},
      {"-", kPositiveZero},
      {".", kPositiveZero},
      {"-.", kPositiveZero},
      {"e3", kPositiveZero},
      {".e3", kPositiveZero},
      {"1e", kPositiveZero},
      {"1e+", kPositiveZero},
      {"1e-", kPositiveZero},
      {"1e+-3", kPositiveZero},
      {"+-3", kPositiveZero},
      {"--3", kPositiveZero},
      {"\r3", kPositiveZero},
      {"\n3", kPositiveZero},
      {"\r\n3", kPositiveZero},
      {"3e2.5", kPositiveZero},
      {"inf", kPositiveZero},
      {"nan", kPositiveZero},
      {"                  +Inf", kPositiveZero},
      {"                   Nan", kPositiveZero},
      {"-0,9", kPositiveZero},
      // Beyond the double range: an infinity of the text's sign.
      {"1e400", kPlusInfinity},
      {"-1e400", kMinusInfinity},
      {"1e4931", kPlusInfinity},
      {"1e4940", kPlusInfinity},
      {"2e308", kPlusInfinity},
      // Saturated exponents.
      {"1e99999999999", kPlusInfinity},
      {"-1e99999999999", kMinusInfinity},
      {"1e-99999999999", kPositiveZero},
      {"-1e-99999999999", kNegativeZero},
      {"1e2147483647", kPlusInfinity},
      {"1e-2147483648", kPositiveZero},
      {"1e-2147483647", kPositiveZero},
      // Zero mantissas: a zero of the text's sign, never NaN.
      {"0e9999", kPositiveZero},
      {"-0e99999", kNegativeZero},
      {"0e-9999", kPositiveZero},
      {"-0.0e2147483647", kNegativeZero},
      // Subnormal results and the edge of underflow.
      {"4.9406564584124654e-324", 0x0000000000000001},
      {"2.4703282292062328e-324", 0x0000000000000001},
      {"2.4703282292062327e-324", kPositiveZero},
      {"-1e-400", kNegativeZero},
      {"1.7976931348623157e308", 0x7FEFFFFFFFFFFFFF},
  };
  return cases;
}

TEST(NumberReader, ExampleAndEdgeCases) {
  for (const ReadCase& c : read_cases()) {
    EXPECT_EQ(bits_of(NOMBREDECHAINE(c.text.c_str())), c.bits) << '"' << c.text << '"';
  }
}

TEST(NumberReader, ReferenceAgreesWithTheExampleAndEdgeCases) {
  for (const ReadCase& c : read_cases()) {
    EXPECT_EQ(bits_of(reference::read_number(c.text.c_str())), c.bits) << '"' << c.text << '"';
  }
}

TEST(NumberReader, NullPointerIsTheEmptyText) {
  EXPECT_EQ(bits_of(NOMBREDECHAINE(nullptr)), kPositiveZero);
}

TEST(NumberReader, Text255BytesIsReadAnd256BytesIsNot) {
  const std::string spaces_254(254, ' ');
  EXPECT_EQ(NOMBREDECHAINE((spaces_254 + "3").c_str()), 3.0);           // 255 bytes
  EXPECT_EQ(bits_of(NOMBREDECHAINE((spaces_254 + " 3").c_str())), 0u);  // 256 bytes
  EXPECT_EQ(bits_of(NOMBREDECHAINE(std::string(300, '7').c_str())), 0u);
  EXPECT_EQ(bits_of(NOMBREDECHAINE(std::string(256, '1').c_str())), 0u);
  // 255 digits: accumulated in extended precision well past 2^64.
  const std::string digits_255(255, '1');
  EXPECT_EQ(bits_of(NOMBREDECHAINE(digits_255.c_str())),
            bits_of(reference::read_number(digits_255.c_str())));
  const std::string nines_255(255, '9');
  EXPECT_EQ(bits_of(NOMBREDECHAINE(nines_255.c_str())),
            bits_of(reference::read_number(nines_255.c_str())));
  EXPECT_NEAR(NOMBREDECHAINE(nines_255.c_str()) / 1e255, 1.0, 1e-15);
  std::string exponent_255 = "1e-";
  exponent_255.append(251, '0').append("5");
  EXPECT_EQ(NOMBREDECHAINE(exponent_255.c_str()), 1e-5);
}

#if defined(ESAO_UNREADABLE_PAGES)
// A text of 256 non-NUL bytes that ends right at an unreadable page: reading byte 257
// would fault.
TEST(NumberReader, NeverReadsPastByte256) {
  // On two pages, so that the page bit of the address takes both values.
  for (const int which : {0, 1}) {
    const samples::TextBeforeUnreadablePage page(which);
    ASSERT_TRUE(page.ready());
    SCOPED_TRACE(which == 0 ? "the first page" : "the second page");
    char* text = page.text();
    for (const char fill : {'5', ' ', '0'}) {
      std::memset(text, fill, 256);
      EXPECT_EQ(bits_of(NOMBREDECHAINE(text)), 0u) << fill;
    }
    // Digit runs of every part of a number up to the page, short beginnings included.
    for (const char* start : {"1e", "-1E+", "1.", " .5", "12345678.9e-", "+0"}) {
      std::memset(text, '7', 256);
      std::memcpy(text, start, std::strlen(start));
      EXPECT_EQ(bits_of(NOMBREDECHAINE(text)), 0u) << start;
    }
    std::memset(text, ' ', 256);
    std::memcpy(text + 250, "1e-5", 4);  // "1e-5" then two spaces
    EXPECT_EQ(bits_of(NOMBREDECHAINE(text)), 0u);
    // 255 bytes and the NUL as the last readable byte.
    std::memset(text, '0', 255);
    text[254] = '8';
    text[255] = '\0';
    EXPECT_EQ(NOMBREDECHAINE(text), 8.0);
  }
}
#endif

// The chained powers differ from correctly rounded ones; near the top of the extended
// range this shows in the read value's bits, which must be those of the chain.
TEST(NumberReader, ExponentsAroundTheTwoStepPowerFollowTheChain) {
  const char* texts[] = {"1e308",   "1e-308",   "1e-323",
                         "1e-324",  "1e-4930",  "1e4930",
                         "1e-4931", "1e-5000",  "123456789012345678901234567890e-4950",
                         "1e-4951", "1e-9861",  "1e-9862",
                         "9e-4950", "1.5e-320", "7e-310",
                         "1e-330"};
  for (const char* text : texts) {
    EXPECT_EQ(bits_of(NOMBREDECHAINE(text)), bits_of(reference::read_number(text))) << text;
  }
  // Long digit strings scaled by large powers, where each rounding of the chain counts.
  for (int e = -700; e <= 400; e += 7) {
    std::string text = "1234567890123456789012345678901234567890e";
    text += std::to_string(e);
    EXPECT_EQ(bits_of(NOMBREDECHAINE(text.c_str())), bits_of(reference::read_number(text.c_str())))
        << text;
  }
}

std::mt19937_64& generator() {
  static std::mt19937_64 engine(19700101);
  return engine;
}

std::string random_text() { return samples::random_number_text(generator()); }

// Holds each text's reading to the literal steps; false once ten have differed, so that a
// broken reader reports a few texts, not thousands.
class AgreementWithTheSteps {
 public:
  bool holds_for(const std::string& text) {
    const uint64_t expected = bits_of(reference::read_number(text.c_str()));
    const uint64_t got = bits_of(NOMBREDECHAINE(text.c_str()));
    if (got == expected) return true;
    ADD_FAILURE() << '"' << text << "\" read 0x" << std::hex << got << ", steps give 0x"
                  << expected;
    return ++mismatches_ < 10;
  }

 private:
  int mismatches_ = 0;
};

TEST(NumberReader, RandomTextsAgreeWithTheSteps) {
  AgreementWithTheSteps agreement;
  for (long i = 0; i < sample_count(100000); ++i) {
    if (!agreement.holds_for(random_text())) return;
  }
}

// Around the 255-byte bound, whatever the text's last bytes are: blanks or zeros up to byte
// 252..255, then a sign, a point, an exponent or digits. Those of 255 bytes or fewer read as
// the steps read them, the longer ones as +0, even when only their 256th byte or later would
// make them a number.
TEST(NumberReader, EveryEndingOnEitherSideOfTheLengthBound) {
  const char* const endings[] = {"+1",   "-1",     ".5", "5.", "5", "15", "1e1",
                                 "1e+1", "1.5e-1", "e1", "+",  ".", " "};
  AgreementWithTheSteps agreement;
  for (const char fill : {' ', '0', '\t'}) {
    for (size_t before = 250; before <= 256; ++before) {
      for (const char* ending : endings) {
        const std::string text = std::string(before, fill) + ending;
        if (!agreement.holds_for(text)) return;
      }
    }
  }
}

// Short texts are scanned by the short runs, which hand longer ones to the bounded runs, and
// valued by quick ways of their own: texts on either side of each limit (32 blanks, 18
// digits, an exponent of nine digits past which the bounded loop goes on, a power of ten of
// 10^±27, nine digits of an integer, 2^53 of an exact one), each with a random digit string,
// against the literal steps.
TEST(NumberReader, TextsOnEitherSideOfTheShortPathsLimits) {
  std::mt19937_64& g = generator();
  auto digits = [&](size_t count) {
    std::string d;
    for (size_t k = 0; k < count; ++k)
      d += static_cast<char>('0' + (k == 0 ? 1 + g() % 9 : g() % 10));
    return d;
  };
  std::vector<std::string> texts;
  for (int round = 0; round < 200; ++round) {
    for (const size_t blanks : {31, 32, 33, 34})
      texts.push_back(std::string(blanks, ' ') + digits(5));
    for (size_t count = 8; count <= 20; ++count) {
      const std::string d = digits(count);
      const size_t point = g() % (count + 1);
      texts.push_back(d);
      texts.push_back(std::string("-").append(d, 0, point).append(".").append(d, point));
      texts.push_back(d.substr(0, point) + "." + d.substr(point) + "e" + std::to_string(g() % 40));
    }
    for (size_t count = 11; count <= 14; ++count) {
      texts.push_back(digits(3) + "e-" + std::string(count - 2, '0') + "27");
      texts.push_back(digits(3) + "E+" + std::string(count - 1, '0') + "3");
      texts.push_back("1e" + std::string(count - 10, '0') + "2147483648");
    }
    for (int scale = 25; scale <= 30; ++scale) {
      texts.push_back(digits(1 + g() % 18) + "e-" + std::to_string(scale));
      texts.push_back(digits(1 + g() % 18) + "e" + std::to_string(scale));
      texts.push_back(std::string(".")
                          .append(digits(1 + g() % 17))
                          .append("e-")
                          .append(std::to_string(scale - 17)));
    }
    // Exponents whose ten digits pass 2^32, where a 32-bit magnitude would wrap.
    texts.push_back("1e" + std::to_string(4294967290ULL + g() % 10));
    texts.push_back("-2.5e-" + std::to_string(4294967290ULL + g() % 10));
    texts.push_back(std::to_string(9007199254740992ULL - g() % 3));
    texts.push_back(std::to_string(9007199254740992ULL + g() % 3));
    texts.push_back(std::to_string(900719925474099ULL + g() % 3 - 1) + "e1");
    texts.push_back(std::to_string(90071992547409ULL + g() % 3 - 1) + "0e1");
    // The last scale of the exact integers and the first past it.
    for (const int scale : {15, 16, 17})
      texts.push_back(digits(1 + g() % 3) + "e" + std::to_string(scale));
  }
  AgreementWithTheSteps agreement;
  for (const std::string& text : texts) {
    if (!agreement.holds_for(text)) return;
  }
}

// Each part of a number ends at the first byte that is not its own, whatever that byte: every
// byte but the number's punctuation, put after integer digits, after fraction digits, after
// the first, second, third or a later exponent digit, and before the digits of each part, for
// runs that the short path takes and runs it hands to the general scan, at every alignment.
// Read as the steps read them: mostly +0, the blanks before a number skipped.
TEST(NumberReader, EveryOtherByteEndsEachPartOfANumber) {
  alignas(16) char area[96];
  const std::string runs[] = {"7", "12", "123456789", "1234567890123456789012"};
  const std::string exponent_digits = "1234567890123";
  AgreementWithTheSteps agreement;
  for (int byte = 1; byte < 256; ++byte) {
    const auto c = static_cast<char>(byte);
    if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') continue;
    std::vector<std::string> texts;
    for (const std::string& run : runs) {
      texts.push_back(run + c);
      texts.push_back(c + run);
      texts.push_back("-1." + run + c);
      texts.push_back(std::string("1.") + c + run);
      texts.push_back(std::string(33, ' ') + run + c);
      texts.push_back(std::string(33, ' ') + "1." + run + c);
    }
    for (const size_t count : {0, 1, 2, 3, 9, 10, 12, 13}) {
      texts.push_back("1e" + exponent_digits.substr(0, count) + c);
      texts.push_back("-2.5E-" + exponent_digits.substr(0, count) + c);
      texts.push_back(std::string(33, ' ') + "1e+" + exponent_digits.substr(0, count) + c);
    }
    for (const std::string& text : texts) {
      for (size_t start = 0; start < 8; ++start) {
        std::memcpy(area + start, text.c_str(), text.size() + 1);
        const uint64_t expected = bits_of(reference::read_number(text.c_str()));
        const uint64_t got = bits_of(NOMBREDECHAINE(area + start));
        if (got != expected) {
          ADD_FAILURE() << "byte " << byte << " in \"" << text << "\" at " << start << " read 0x"
                        << std::hex << got << ", steps give 0x" << expected;
          return;
        }
      }
    }
  }
}

// The shortcut for exact products N × 10^s, at every scale it takes: N at its bound, where
// the product is at most 2^53, and past it, where the product is no double and only the
// extended steps round it as defined; short and general paths, under every host setting (a
// conversion of an inexact product would follow the host's rounding).
TEST(NumberReader, ExactProductsOnEitherSideOfTheirBoundAtEveryScale) {
  std::vector<std::string> texts;
  for (int scale = 0; scale <= 16; ++scale) {
    uint64_t power = 1;
    for (int k = 0; k < scale; ++k) power *= 10;
    const uint64_t bound = (uint64_t{1} << 53) / power;
    for (const uint64_t n : {bound - 1, bound, bound + 1, bound * 3 + 1, bound * 10 + 7,
                             uint64_t{999999999999999999}}) {
      if (n == 0) continue;
      const std::string digits = std::to_string(n);
      texts.push_back(digits + "e" + std::to_string(scale));
      texts.push_back("-" + digits + "e+" + std::to_string(scale));
      texts.push_back(std::string(33, ' ') + digits + "e" + std::to_string(scale));
      texts.push_back(digits + "0e" + std::to_string(scale - 1));
    }
  }
  for (const std::string& text : texts) {
    const uint64_t expected = bits_of(reference::read_number(text.c_str()));
    for (const uint16_t control : kHostControlWords) {
      double value = 0;
      call_under_control_word(control, [&] { value = NOMBREDECHAINE(text.c_str()); });
      ASSERT_EQ(bits_of(value), expected) << '"' << text << "\" under " << std::hex << control;
    }
  }
}

// Short texts N × 10^s and N / 10^s (N of at most 18 digits, s up to 27) whose value lands
// where the two roundings, to the extended format and then to double, are hardest to get
// right: the extended result on or beside a double's midpoint (its 11 low bits from 0x3F8 to
// 0x408), an exact quotient (5^s dividing N), and a product of exactly 65 bits, odd, which the
// extended format must round as a tie. Found by search among random N and s, each written with
// an exponent and with a point.
TEST(NumberReader, ShortTextsAtTheRoundingsTies) {
  std::mt19937_64& g = generator();
  auto low_bits = [](long double y) {
    uint64_t significand;
    std::memcpy(&significand, &y, sizeof significand);
    return significand & 0x7FF;
  };
  struct Found {
    std::vector<std::string> texts;
    int near_midpoint = 0, exact_quotients = 0, extended_ties = 0;
  } found;
  auto add = [&](uint64_t n, int scale) {
    const std::string digits = std::to_string(n);
    found.texts.push_back(digits + "e" + std::to_string(scale));
    if (scale < 0 && static_cast<size_t>(-scale) < digits.size()) {
      const size_t point = digits.size() - static_cast<size_t>(-scale);
      found.texts.push_back("-" + digits.substr(0, point) + "." + digits.substr(point));
    }
  };
  uint64_t five[28] = {1};
  for (int s = 1; s < 28; ++s) five[s] = five[s - 1] * 5;
  for (long i = 0; i < sample_count(2000000); ++i) {
    const uint64_t n =
        1 + g() % (std::min<uint64_t>(uint64_t{1} << (1 + g() % 60), 999999999999999999));
    const int s = static_cast<int>(g() % 28);
    const bool divide = g() % 2 != 0 && s > 0;
    const long double y = divide ? static_cast<long double>(n) / kPowersOfTen[s]
                                 : static_cast<long double>(n) * kPowersOfTen[s];
    const uint64_t low = low_bits(y);
    if (low >= 0x3F8 && low <= 0x408) {
      ++found.near_midpoint;
      add(n, divide ? -s : s);
    }
    if (divide && i % 16 == 0 && five[s] < 999999999999999999) {  // M × 5^s / 10^s = M / 2^s
      const uint64_t m = 1 + n % (999999999999999999 / five[s]);
      ++found.exact_quotients;
      add(m * five[s], -s);
    }
    if (!divide) {
      const wide::Uint128 p = wide::multiply(n, five[s]);
      if (p.high == 1 && (p.low & 1) != 0) {
        ++found.extended_ties;
        add(n, s);
      }
    }
  }
  // The search must have found each kind in numbers, or it tests nothing.
  EXPECT_GT(found.near_midpoint, sample_count(2000000) / 400);
  EXPECT_GT(found.exact_quotients, sample_count(2000000) / 64);
  EXPECT_GT(found.extended_ties, 20);
  AgreementWithTheSteps agreement;
  for (const std::string& text : found.texts) {
    if (!agreement.holds_for(text)) return;
  }
}

// Texts of 19 digits, N from 2^63 to 10^19, are past the short arithmetic (N under 10^18),
// whose exact quotient in the 32-bit build takes N as a signed 64-bit integer: those whose
// quotient N / 10^s lands where that exact quotient would be taken (its 11 low bits from
// 0x3FC to 0x402), found by search, against the literal steps.
TEST(NumberReader, NineteenDigitQuotientsWhereTheEstimateFallsBack) {
  std::mt19937_64& g = generator();
  std::vector<std::string> texts;
  for (long i = 0; i < sample_count(400000); ++i) {
    const uint64_t n = (uint64_t{1} << 63) + g() % (10000000000000000000u - (uint64_t{1} << 63));
    const int s = 1 + static_cast<int>(g() % 27);
    long double y;
    {
      const x87::ExtendedPrecision extended;
      y = static_cast<long double>(n) / kPowersOfTen[s];
    }
    uint64_t significand;
    std::memcpy(&significand, &y, sizeof significand);
    const uint64_t low = significand & 0x7FF;
    if (low >= 0x3FC && low <= 0x402) texts.push_back(std::to_string(n) + "e-" + std::to_string(s));
  }
  EXPECT_GT(texts.size(), static_cast<size_t>(sample_count(400000) / 1000));
  AgreementWithTheSteps agreement;
  for (const std::string& text : texts) {
    if (!agreement.holds_for(text)) return;
  }
}

// The integer arithmetic for the short texts, each of its ways against the extended-precision
// product or quotient rounded to double: the estimate from the reciprocal, the exact division
// it falls back on, and the product.
TEST(ShortValue, EachWayGivesTheExtendedStepsBits) {
  std::mt19937_64& g = generator();
  int mismatches = 0;
  for (long i = 0; i < sample_count(300000) && mismatches < 10; ++i) {
    const uint64_t n =
        1 + g() % (std::min<uint64_t>(uint64_t{1} << (1 + g() % 60), 999999999999999999));
    const int s = 1 + static_cast<int>(g() % 27);
    uint64_t quotient, product;
    {
      const x87::ExtendedPrecision extended;
      const auto x = static_cast<long double>(static_cast<int64_t>(n));
      quotient = bits_of(x87::to_double(x / kPowersOfTen[s]));
      product = bits_of(x87::to_double(x * kPowersOfTen[s]));
    }
    const uint64_t got[] = {short_value::quotient_bits(n, s, 0),
                            short_value::exact_quotient_bits(n, s, 0),
                            short_value::product_bits(n, s, 0)};
    const uint64_t expected[] = {quotient, quotient, product};
    for (int way = 0; way < 3; ++way) {
      if (got[way] != expected[way]) {
        ADD_FAILURE() << "way " << way << ", N " << n << ", s " << s << ": 0x" << std::hex
                      << got[way] << " instead of 0x" << expected[way];
        ++mismatches;
      }
    }
  }
}

// Texts of 17 to 40 significant digits around every decimal exponent of the double range:
// where N passes 2^64 and is rounded, and the power's own roundings matter.
TEST(NumberReader, LongMantissasOverTheWholeRange) {
  std::mt19937_64& g = generator();
  AgreementWithTheSteps agreement;
  for (long i = 0; i < sample_count(30000); ++i) {
    std::string text(1, static_cast<char>('1' + g() % 9));
    const size_t more = 16 + g() % 24;
    for (size_t d = 0; d < more; ++d) text += static_cast<char>('0' + g() % 10);
    text += 'e';
    text += std::to_string(static_cast<int>(g() % 700) - 360);
    if (!agreement.holds_for(text)) return;
  }
}

// The decimal digits of n × 2^twos × 5^fives, exactly.
std::string exact_digits(uint64_t n, int twos, int fives) {
  std::vector<uint32_t> limbs;  // base 10^9, least significant first
  for (; n != 0; n /= 1000000000) limbs.push_back(static_cast<uint32_t>(n % 1000000000));
  auto times = [&](uint32_t factor) {
    uint64_t carry = 0;
    for (uint32_t& limb : limbs) {
      const uint64_t product = uint64_t{limb} * factor + carry;
      limb = static_cast<uint32_t>(product % 1000000000);
      carry = product / 1000000000;
    }
    if (carry != 0) limbs.push_back(static_cast<uint32_t>(carry));
  };
  for (int i = 0; i < twos; ++i) times(2);
  for (int i = 0; i < fives; ++i) times(5);
  std::string digits = std::to_string(limbs.back());
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits.append(9 - limb.size(), '0').append(limb);
  }
  return digits;
}

// Long digit strings, whose last digits only multiply by ten, at the ties of the rounding to
// double where the doubles' spacing is not that of the extended value's own binade: among the
// subnormals, at the bottom of the normal range, and at the overflow threshold. Each tie's
// exact decimal expansion cut to 25 to 240 digits, and the same cut rounded up, on either side
// of the tie by far less than the roundings of the steps.
TEST(NumberReader, LongMantissasAtTheTiesOfSubnormalsAndOverflow) {
  struct Tie {
    uint64_t odd;  // the tie is odd × 2^-exponent, or odd × 2^970 for the overflow threshold
    int exponent;
  };
  const Tie ties[] = {{1, 1075},
                      {3, 1075},
                      {5, 1075},
                      {2001, 1075},
                      {(uint64_t{1} << 52) - 1, 1075},
                      {(uint64_t{1} << 52) + 1, 1075},
                      {(uint64_t{1} << 53) - 1, 1075},
                      {(uint64_t{1} << 53) + 1, 1075},
                      {(uint64_t{1} << 53) + 1, 1074},
                      {(uint64_t{1} << 54) - 1, -970}};
  AgreementWithTheSteps agreement;
  for (const Tie& tie : ties) {
    const bool overflow = tie.exponent < 0;
    // odd × 2^-e = odd × 5^e / 10^e.
    const std::string digits =
        overflow ? exact_digits(tie.odd, -tie.exponent, 0) : exact_digits(tie.odd, 0, tie.exponent);
    const int scale = overflow ? 0 : -tie.exponent;
    for (const size_t kept : {25, 40, 80, 160, 240}) {
      std::string cut = digits.substr(0, kept);
      const std::string exponent =
          "e" + std::to_string(scale + static_cast<int>(digits.size() - kept));
      if (!agreement.holds_for(cut + exponent)) return;
      size_t last = cut.size();
      while (last > 0 && cut[last - 1] == '9') cut[--last] = '0';
      if (last == 0) continue;
      ++cut[last - 1];
      if (!agreement.holds_for("-" + cut + exponent)) return;
    }
  }
}

#if defined(ESAO_UNREADABLE_PAGES)
// Short texts whose NUL is the last readable byte: the digits read several at a time must
// not reach into the next page, whatever the length of each run.
TEST(NumberReader, ShortTextsEndingAtAPageReadNothingPastIt) {
  // On two pages, so that the page bit of the address takes both values.
  for (const int which : {0, 1}) {
    const samples::TextBeforeUnreadablePage page(which);
    ASSERT_TRUE(page.ready());
    SCOPED_TRACE(which == 0 ? "the first page" : "the second page");
    std::vector<std::string> texts = {"-7.77000000000000E+002", "1e-2147483647",          "2.5",
                                      "12345678901234567e8",    "1.2345678901234567e-12", " 3"};
    for (size_t length = 1; length <= 20; ++length) {
      const std::string digits = std::string("98765432109876543210").substr(0, length);
      texts.push_back(digits);
      texts.push_back("0." + digits);
      texts.push_back("1e" + digits.substr(0, std::min<size_t>(length, 12)));
    }
    for (const std::string& text : texts) {
      EXPECT_EQ(bits_of(NOMBREDECHAINE(page.ending_at_the_page(text))),
                bits_of(reference::read_number(text.c_str())))
          << text;
    }
  }
}
#endif

#if defined(ESAO_UNREADABLE_PAGES)
// Runs of every length ending at the page, on both of its pages: the words of blanks and of
// digits are read up to the page's end and never across it, from every alignment of a run's
// start (the text's length sets it), in the short and in the bounded runs.
TEST(NumberReader, RunsOfEveryLengthEndingAtAPageReadNothingPastIt) {
  for (const int which : {0, 1}) {
    const samples::TextBeforeUnreadablePage page(which);
    ASSERT_TRUE(page.ready());
    SCOPED_TRACE(which == 0 ? "the first page" : "the second page");
    for (size_t length = 4; length <= 255; ++length) {
      auto run = [](size_t count, char c) { return std::string(count, c); };
      const std::string texts[] = {
          run(length - 1, ' ') + "7",
          run(length, '7'),
          run(length / 2, '\t') + run(length - length / 2, '3'),
          "1." + run(length - 2, '5'),
          "1e" + run(length - 3, '0') + "5",
          "-." + run(length - 4, '9') + "e1",
      };
      for (const std::string& text : texts) {
        EXPECT_EQ(bits_of(NOMBREDECHAINE(page.ending_at_the_page(text))),
                  bits_of(reference::read_number(text.c_str())))
            << text.size() << " bytes: " << text;
      }
    }
  }
}
#endif

// The same texts at every position across a page boundary in readable memory: where a
// run's next eight bytes cross it, the run goes on by bytes and must keep every bound the
// word steps keep (an exponent past nine digits saturates, as the bounded loop does).
TEST(NumberReader, ShortTextsAcrossAPageBoundaryReadAsAnywhere) {
  constexpr size_t kPage = 4096;
  alignas(kPage) static char area[2 * kPage];
  const std::vector<std::string> texts = {
      "-7.77000000000000E+002", "1e-4294967297", "1e4294967296", "2e-12345678901",
      "1e0000000000005", "1.23456789012345678e5", "123456789012345678e-3", "1234567890123456789",
      "0.000000000000000000001", "-98765.4321e-000000009", "3.14159265358979323e0", "1e-2147483648",
      // The neighbours of the digits, '/' and ':', end every run read by bytes there.
      "12345678901234:5", "1.23456789/", "1e12345:", "1e:", "1e+/5",
      "3.1415926535897932384626:", "123456789012345678901234/"};
  for (const std::string& text : texts) {
    for (size_t before = 1; before <= text.size() + 1; ++before) {
      char* at = area + kPage - before;
      std::memcpy(at, text.c_str(), text.size() + 1);
      EXPECT_EQ(bits_of(NOMBREDECHAINE(at)), bits_of(reference::read_number(text.c_str())))
          << text << " with " << before << " bytes before the boundary";
    }
  }
}

// In the 32-bit build the result travels in ST(0); a subnormal loaded there as a double
// would raise the denormal-operand flag after the host's environment is back.
TEST(NumberReader, SubnormalResultRaisesNoFlagInTheHost) {
  for (const uint16_t control : {uint16_t{0x027F}, uint16_t{0x1332}}) {
    double value;
    const auto after = call_under_control_word(
        control, [&] { value = NOMBREDECHAINE("4.9406564584124654e-324"); });
    EXPECT_EQ(bits_of(value), 1u);
    EXPECT_EQ(after.status & x87::kExceptionMasks, 0) << std::hex << control;
  }
}

// NOMBREDECHAINE's result as the caller keeps it. In the 32-bit build, in the extended format,
// as a host reads ST(0) in full: storing a subnormal double from ST(0) raises underflow where
// the host unmasks it, in the test's own store (the call being opaque, its caller stores all
// 80 bits, which raises nothing). Natively the double, which arrives in an SSE register.
#if defined(__i386__)
using HeldResult = long double;
#else
using HeldResult = double;
#endif
[[gnu::noinline]] HeldResult read_held(const char* text) { return NOMBREDECHAINE(text); }

TEST(NumberReader, SameBitsUnderEveryHostControlWord) {
  std::vector<std::string> texts;
  for (const ReadCase& c : read_cases()) texts.push_back(c.text);
  for (int i = 0; i < 3000; ++i) texts.push_back(random_text());
  std::vector<uint64_t> expected;
  for (const std::string& t : texts) expected.push_back(bits_of(NOMBREDECHAINE(t.c_str())));
  for (const uint16_t control : kHostControlWords) {
    for (size_t i = 0; i < texts.size(); ++i) {
      HeldResult held;
      const char* text = texts[i].c_str();
      const auto after = call_under_control_word(control, [&] { held = read_held(text); });
      const double value = static_cast<double>(held);
      ASSERT_EQ(bits_of(value), expected[i])
          << '"' << texts[i] << "\" under " << std::hex << control;
      ASSERT_EQ(after.control, after.control_before);
      if (!x87::is_extended_nearest_masked(control)) {
        ASSERT_EQ(after.status & x87::kExceptionMasks, 0)
            << '"' << texts[i] << "\" raised a flag under " << std::hex << control;
      }
    }
  }
}

}  // namespace
}  // namespace esao
