#include "forms/number_text/number_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "forms/number_text/number_reader.h"
#include "forms/number_text/powers_of_ten.h"
#include "forms/number_text/wide_arithmetic.h"
#include "forms/number_text/writer_tables.h"
#include "fpu/x87.h"
#include "tests/support/host_fpu.h"
#include "tests/unit/number_text_reference.h"

namespace esao {
namespace {

using testing::call_under_control_word;
using testing::kHostControlWords;
using testing::sample_count;

using writer_tables::double_of;
uint64_t bits_of(double value) { return std::bit_cast<uint64_t>(value); }

// CHAINEDENOMBRE of the double of `bits`, its argument placed from those bits: a copy through
// an x87 register would store a subnormal under the host's setting, which raises underflow
// where the host unmasks it (in the test's own store, before the writer runs).
[[gnu::noinline]] void write_bits(uint64_t bits, NumberText& area) {
  CHAINEDENOMBRE(std::bit_cast<double>(bits), area);
}

std::string write(double value) {
  NumberText area;
  const char* text = CHAINEDENOMBRE(value, area);
  EXPECT_EQ(text, area.text);
  return text;
}

struct WriteCase {
  const char* what;
  uint64_t bits;
  const char* text;
};

// The writing examples and the cases that break a careless implementation, as bit patterns.
const WriteCase kWriteCases[] = {
    {"zero", 0x0000000000000000, " 0.00000000000000E+000"},
    {"negative zero", 0x8000000000000000, "-0.00000000000000E+000"},
    {"1.5", 0x3FF8000000000000, " 1.50000000000000E+000"},
    {"-777", 0xC088480000000000, "-7.77000000000000E+002"},
    {"0.1", 0x3FB999999999999A, " 1.00000000000000E-001"},
    {"4095", 0x40AFFE0000000000, " 4.09500000000000E+003"},
    {"0.00001", 0x3EE4F8B588E368F1, " 1.00000000000000E-005"},
    {"2/3", 0x3FE5555555555555, " 6.66666666666667E-001"},
    {"16th digit rounds up at 10^15", 0x43118B54F22AEB00, " 1.23456789012346E+015"},
    {"16th digit 5 rounds up", 0x43118B54F22AEAFC, " 1.23456789012346E+015"},
    {"exact half rounds up", 0x42DC12218377DE20, " 1.23456789012345E+014"},
    {"16th digit at 10^17", 0x437B69B4BA630F35, " 1.23456789012346E+017"},
    {"1+eps enlargement", 0x3FEF9ADD3C1BE9B8, " 9.87654321098766E-001"},
    {"carry case at 10^15", 0x430C6BF52633FFFC, " 1.000000000000000E+015"},
    {"just below the carry at 10^15", 0x430C6BF52633FFFB, " 9.99999999999999E+014"},
    {"carry case above .5 at 10^15", 0x430C6BF52633FFFD, " 1.000000000000000E+015"},
    {"1e15 without carry", 0x430C6BF526340000, " 1.00000000000000E+015"},
    {"carry case 0.9999999999999995", 0x3FEFFFFFFFFFFFFB, " 1.000000000000000E+000"},
    {"1-2^-52 is not above 1-eps: carry", 0x3FEFFFFFFFFFFFFE, " 1.000000000000000E+000"},
    {"1-2^-53 takes the leading 0", 0x3FEFFFFFFFFFFFFF, " 1.00000000000000E+000"},
    {"leading 0 below 10^6", 0x412E847FFFFFFFFF, " 1.00000000000000E+006"},
    {"leading 0 below 10^16", 0x4341C37937E07FFF, " 1.00000000000000E+016"},
    {"0.1-eps bound: written as 0.1", 0x3FB999999999998B, " 1.00000000000000E-001"},
    {"0.1-eps bound: just under", 0x3FB9999999999984, " 9.99999999999997E-002"},
    {"1", 0x3FF0000000000000, " 1.00000000000000E+000"},
    {"one ulp above 1", 0x3FF0000000000001, " 1.00000000000000E+000"},
    {"0.001", 0x3F50624DD2F1A9FC, " 1.00000000000000E-003"},
    {"volts of 2048 points", 0x3F5401401401400F, " 1.22100122100122E-003"},
    // Values whose fraction digits, taken exactly, lie within the digit loop's rounding errors
    // of the next digit: the loop's digits differ from the exact ones, so a writer that
    // trusts the exact product too close to a digit boundary writes the last digit wrong.
    {"loop digits: 0.848, no scaling", 0xBFEB29B99C0AEFFD, "-8.48843388338992E-001"},
    {"loop digits: 0.460, no scaling", 0x3FDD6A5B09220B4F, " 4.59616431158953E-001"},
    {"loop digits: 0.992, no scaling", 0x3FEFBE20F083F610, " 9.91959066159043E-001"},
    {"loop digits: 0.188, no scaling", 0xBFC8157F420A7CA5, "-1.88156039473118E-001"},
    {"loop digits: 0.0124, one scaling", 0xBF895997493305F6, "-1.23779124463708E-002"},
    {"loop digits: 0.0530, one scaling", 0xBFAB23F5F1027D9F, "-5.30087334348039E-002"},
    {"loop digits: 0.00388, two scalings", 0xBF6FCA3FDFCA8B6A, "-3.88061976839664E-003"},
    {"loop digits: 0.000842, three scalings", 0xBF4B98980936B392, "-8.42165218661972E-004"},
    {"loop digits: 3.78, one integer digit", 0x400E3E64BFD3D6FD, " 3.78046560158953E+000"},
    {"1e22", 0x4480F0CF064DD592, " 1.00000000000000E+022"},
    {"double nearest 1e23", 0x44B52D02C7E14AF6, " 1.00000000000000E+023"},
    {"1e300", 0x7E37E43C8800759C, " 1.00000000000000E+300"},
    {"1e-300", 0x01A56E1FC2F8F359, " 1.00000000000000E-300"},
    {"smallest subnormal", 0x0000000000000001, " 4.94065645841247E-324"},
    {"largest subnormal", 0x000FFFFFFFFFFFFF, " 2.22507385850720E-308"},
    {"smallest normal", 0x0010000000000000, " 2.22507385850720E-308"},
    {"largest double", 0x7FEFFFFFFFFFFFFF, " 1.79769313486232E+308"},
    {"negative largest double", 0xFFEFFFFFFFFFFFFF, "-1.79769313486232E+308"},
    {"plus infinity", 0x7FF0000000000000, "                  +Inf"},
    {"minus infinity", 0xFFF0000000000000, "                  -Inf"},
    {"quiet NaN", 0x7FF8000000000000, "                   Nan"},
    {"NaN with the sign bit", 0xFFF8000000000000, "                   Nan"},
    {"signalling NaN", 0x7FF0000000000001, "                   Nan"},
};

TEST(NumberWriter, ExampleAndEdgeCases) {
  for (const WriteCase& c : kWriteCases) {
    EXPECT_EQ(write(double_of(c.bits)), c.text) << c.what;
  }
}

// Every kind of text, the 23 characters of the carry case included, ends with its NUL inside
// the area and writes nothing past it.
TEST(NumberWriter, EveryTextEndsWithinItsArea) {
  struct Guarded {
    NumberText area;
    unsigned char after[8];
  };
  for (const WriteCase& c : kWriteCases) {
    Guarded guarded;
    std::memset(&guarded, 0x5A, sizeof guarded);
    write_bits(c.bits, guarded.area);
    EXPECT_LT(strnlen(guarded.area.text, sizeof guarded.area.text), sizeof guarded.area.text)
        << c.what << ": no NUL within the area";
    for (const unsigned char byte : guarded.after) EXPECT_EQ(byte, 0x5A) << c.what;
  }
}

TEST(NumberWriter, ReferenceAgreesWithTheExampleAndEdgeCases) {
  for (const WriteCase& c : kWriteCases) {
    EXPECT_EQ(reference::write_number(double_of(c.bits)), c.text) << c.what;
  }
}

// The texts must not depend on the host's precision, rounding or exception masks, and the
// host's setting must come back unchanged with no exception flag raised.
TEST(NumberWriter, SameTextsUnderEveryHostControlWord) {
  for (const uint16_t control : kHostControlWords) {
    for (const WriteCase& c : kWriteCases) {
      if ((c.bits & 0x7FF0000000000000) == 0x7FF0000000000000 && (c.bits << 12) != 0) {
        continue;  // a NaN may not survive being passed through the x87 stack in 32 bits
      }
      NumberText area;
      const auto after = call_under_control_word(control, [&] { write_bits(c.bits, area); });
      EXPECT_STREQ(area.text, c.text) << c.what << " under " << std::hex << control;
      EXPECT_EQ(after.control, after.control_before) << c.what;
      if (!x87::is_extended_nearest_masked(control)) {
        EXPECT_EQ(after.status & x87::kExceptionMasks, 0) << c.what << " under " << control;
      }
    }
  }
}

bool has_number_text_shape(const std::string& text) {
  if (text.size() != 22 && text.size() != 23) return false;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  const size_t mantissa_digits = text.size() - 7;  // sign, digit, point, E, sign, 3 digits
  if (text[0] != ' ' && text[0] != '-') return false;
  if (!digit(text[1]) || text[2] != '.') return false;
  for (size_t i = 3; i < 2 + mantissa_digits; ++i) {
    if (!digit(text[i])) return false;
  }
  const size_t e = 2 + mantissa_digits;
  if (text[e] != 'E' || (text[e + 1] != '+' && text[e + 1] != '-')) return false;
  if (!digit(text[e + 2]) || !digit(text[e + 3]) || !digit(text[e + 4])) return false;
  if (text.size() == 23 && text.compare(1, 17, "1.000000000000000") != 0) return false;
  return text[1] != '0' || text.compare(1, 16, "0.00000000000000") == 0;
}

// Holds the fast writer against the literal steps on `values`; reports the first few
// differences with their bit patterns.
void expect_same_as_reference(const std::vector<double>& values, const char* sample) {
  int mismatches = 0;
  for (const double value : values) {
    const std::string expected = reference::write_number(value);
    const std::string text = write(value);
    const bool special = std::isnan(value) || std::isinf(value);
    if (text != expected || (!special && !has_number_text_shape(text))) {
      ADD_FAILURE() << sample << ": bits 0x" << std::hex << bits_of(value) << " gave \"" << text
                    << "\", steps give \"" << expected << "\"";
      if (++mismatches >= 10) return;
    }
  }
}

std::mt19937_64& generator() {
  static std::mt19937_64 engine(20240605);
  return engine;
}

// Doubles whose 53-bit significand is random, scaled into [2^low, 2^high).
double random_in_binary_range(int low, int high) {
  std::mt19937_64& g = generator();
  const double significand =
      std::ldexp(static_cast<double>((g() >> 11) | (uint64_t{1} << 52)), -52);
  return std::ldexp(significand, low + static_cast<int>(g() % (high - low)));
}

TEST(NumberWriter, RandomBitPatternsOverTheWholeRange) {
  std::vector<double> values;
  for (long i = 0; i < sample_count(100000); ++i) values.push_back(double_of(generator()()));
  expect_same_as_reference(values, "whole range");
}

TEST(NumberWriter, VoltageLikeValues) {
  std::vector<double> values;
  for (long i = 0; i < sample_count(100000); ++i) {
    const double v = random_in_binary_range(-10, 14);  // about 1e-3 to 1.6e4
    values.push_back(i % 2 ? v : -v);
  }
  expect_same_as_reference(values, "voltage-like");
}

TEST(NumberWriter, SubnormalsAndTheNormalBoundary) {
  std::vector<double> values;
  std::mt19937_64& g = generator();
  for (long i = 0; i < sample_count(20000); ++i) {
    values.push_back(double_of(g() & 0x000FFFFFFFFFFFFF));                  // subnormal
    values.push_back(double_of((g() & 0x000FFFFFFFFFFFFF) >> (g() % 52)));  // few bits
    values.push_back(double_of(0x0010000000000000 + (g() % 1024) - 512));
  }
  expect_same_as_reference(values, "subnormals");
}

// Every power of ten, the bound 10^i × (1 − ε) of the integer digit count, and the bound
// 10^-j × (0.1 − ε) of the scaling of small magnitudes, each with the doubles around it.
TEST(NumberWriter, NearPowersOfTenAndTheirBounds) {
  std::vector<double> values;
  auto around = [&](long double centre) {
    const double c = static_cast<double>(centre);
    if (!std::isfinite(c) || c == 0.0) return;
    const uint64_t bits = bits_of(c);
    for (int d = -12; d <= 12; ++d) values.push_back(double_of(bits + d));
  };
  for (int i = -325; i <= 308; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", i);
    const long double power = std::strtold(text, nullptr);
    around(power);
    around(power * (1.0L - 2.2204460493e-16L));
    around(power * (1.0L - 2.2204460493e-15L));  // 0.1 − ε = 0.1 × (1 − 10ε)
    around(power * 0.95L);
    around(power * 0.5L);
  }
  expect_same_as_reference(values, "near powers of ten");
}

// Decimal values whose sixteenth significant digit is a 5 followed by nothing, or by nines:
// the rounding boundary itself, at every decimal exponent.
TEST(NumberWriter, HalvesAtTheFifteenthDigit) {
  std::vector<double> values;
  std::mt19937_64& g = generator();
  for (long i = 0; i < sample_count(30000); ++i) {
    char text[64];
    const unsigned long long leading = 100000000000000ULL + g() % 900000000000000ULL;
    const int exponent = static_cast<int>(g() % 630) - 322;
    const char* tails[] = {"5", "49999", "50001", "4999999999"};
    std::snprintf(text, sizeof text, "%llu%se%d", leading, tails[i % 4], exponent);
    values.push_back(std::strtod(text, nullptr));
    // Exact binary halves, below 10^15 where the fraction steps apply.
    values.push_back(static_cast<double>(g() % 1000000000000000ULL) + 0.5);
    values.push_back(std::ldexp(static_cast<double>(g() % 100000000000000ULL) + 0.5,
                                -static_cast<int>(g() % 8)));
  }
  expect_same_as_reference(values, "halves");
}

// The first 64 bits of the fraction of F × 10^P, in units of 2^-64 of the last digit, for the
// rounded fraction F of the writing steps and its P digits; for magnitudes from 1e-3 to 1e15,
// where the scaling of small magnitudes is exact. False elsewhere and for F = 0.
bool last_digit_fraction(double value, uint64_t& fraction) {
  constexpr long double kEpsilon = 2.2204460493e-16L;
  x87::ExtendedPrecision extended;
  const long double m = std::fabs(value);
  if (!(m >= 1e-3L && m < 1e15L)) return false;
  int digits = 15;  // P
  long double f = m;
  if (m > 1.0L - kEpsilon) {
    int k = 0;
    for (long double q = m; q > 1.0L - kEpsilon; q = q / 10.0L) ++k;
    digits -= k;
    f = m - static_cast<long double>(static_cast<uint64_t>(m));
  } else {
    while (f < 0.1L - kEpsilon) f = f * 10.0L;  // at most three times: exact
  }
  f = f + f * kEpsilon;
  const long double half = 0.5L / kPowersOfTen[digits];
  if (f >= half) f = f + half;
  if (f >= 1.0L) f = f - 1.0L;
  if (f == 0.0L) return false;
  const wide::Extended parts = wide::split(f);
  fraction = wide::shift_right(wide::multiply(parts.significand, kIntegerPowersOfTen[digits]),
                               -parts.exponent)
                 .fraction;
  return true;
}

// Doubles whose fraction digits lie at a digit boundary: F × 10^P is within 5e-5 of an
// integer, about the worst error of the digit loop's fifteen roundings. There the exact
// product does not tell the loop's digits, and the writer must run the loop. Each random
// double is moved by as many ulps as bring its product next to the boundary (one ulp moves it
// by 0.01 to 0.22 of the last digit); the doubles that land within 5e-5 of it are held
// against the literal steps.
TEST(NumberWriter, FractionDigitsAtADigitBoundary) {
  constexpr uint64_t kLoopError = static_cast<uint64_t>(5.0e-5L * 0x1p64L);
  std::vector<double> values;
  const long candidates = sample_count(200000);
  for (long i = 0; i < candidates; ++i) {
    const double value = random_in_binary_range(-10, 50);
    uint64_t fraction, next;
    if (!last_digit_fraction(value, fraction) ||
        !last_digit_fraction(double_of(bits_of(value) + 1), next)) {
      continue;
    }
    const uint64_t step = next - fraction;  // under one digit: exact modulo 2^64
    if (step == 0 || step > (uint64_t{1} << 63)) continue;
    const int64_t ulps = fraction >= (uint64_t{1} << 63)
                             ? static_cast<int64_t>((0 - fraction + step / 2) / step)
                             : -static_cast<int64_t>((fraction + step / 2) / step);
    for (int64_t d = ulps - 1; d <= ulps + 1; ++d) {
      const double moved = double_of(bits_of(value) + d);
      uint64_t f;
      if (last_digit_fraction(moved, f) && (f < kLoopError || f > ~kLoopError)) {
        values.push_back(i % 2 ? moved : -moved);
      }
    }
  }
  // About one double in a hundred lands there; a random one only in ten thousand.
  EXPECT_GE(values.size(), static_cast<size_t>(candidates / 500)) << candidates;
  expect_same_as_reference(values, "at a digit boundary");
}

// Strings of nines, where a rounding carry runs to the spare digit.
TEST(NumberWriter, CarriesThroughNines) {
  std::vector<double> values;
  std::mt19937_64& g = generator();
  for (long i = 0; i < sample_count(20000); ++i) {
    char text[64];
    const int nines = 13 + static_cast<int>(g() % 5);
    std::string digits(nines, '9');
    digits += std::to_string(g() % 100000);
    const int exponent = static_cast<int>(g() % 630) - 322;
    std::snprintf(text, sizeof text, "0.%se%d", digits.c_str(), exponent);
    values.push_back(std::strtod(text, nullptr));
  }
  expect_same_as_reference(values, "carries");
}

// Fifteen digits rounded at the fifteenth are within half a unit of it, 5e-15 of a leading
// digit 1; the enlargement by 1 + ε of magnitudes under 1 moves the rounding threshold by up
// to 0.22 of a unit more, so the bound is 7.3e-15 of the value.
TEST(NumberWriter, TextsReadBackWithinFifteenDigits) {
  std::mt19937_64& g = generator();
  for (long i = 0; i < sample_count(50000); ++i) {
    const double value = double_of(g());
    if (!std::isfinite(value)) continue;
    const std::string text = write(value);
    const double back = NOMBREDECHAINE(text.c_str());
    if (text.compare(1, 21, "1.79769313486232E+308") == 0) {
      EXPECT_EQ(back, std::copysign(INFINITY, value));  // rounded up beyond the double range
    } else if (value == 0.0) {
      EXPECT_EQ(bits_of(back), bits_of(value));
    } else {
      const double relative = std::fabs(back - value) / std::fabs(value);
      ASSERT_LE(relative, 7.3e-15) << std::hex << bits_of(value) << " " << text;
    }
  }
}

// The text of the largest double rounds up past the largest double, so it reads back as
// infinity; the largest doubles whose text rounds down read back finite.
TEST(NumberWriter, LargestDoublesReadBackAsInfinity) {
  EXPECT_EQ(NOMBREDECHAINE(write(double_of(0x7FEFFFFFFFFFFFFF)).c_str()), INFINITY);
  EXPECT_EQ(NOMBREDECHAINE(write(double_of(0xFFEFFFFFFFFFFFFF)).c_str()), -INFINITY);
  const double below = 1.797693134862314e308;
  EXPECT_EQ(write(below), " 1.79769313486231E+308");
  EXPECT_TRUE(std::isfinite(NOMBREDECHAINE(write(below).c_str())));
}

TEST(NumberWriter, RandomValuesUnderEveryHostControlWord) {
  std::vector<double> values;
  for (int i = 0; i < 3000; ++i) {
    values.push_back(double_of(generator()() & 0x7FEFFFFFFFFFFFFF));
    values.push_back(random_in_binary_range(-10, 14));
  }
  std::vector<std::string> expected;
  for (const double v : values) expected.push_back(write(v));
  for (const uint16_t control : kHostControlWords) {
    for (size_t i = 0; i < values.size(); ++i) {
      NumberText area;
      const uint64_t bits = bits_of(values[i]);
      call_under_control_word(control, [&] { write_bits(bits, area); });
      ASSERT_EQ(std::string(area.text), expected[i]) << std::hex << bits << " " << control;
    }
  }
}

}  // namespace
}  // namespace esao
