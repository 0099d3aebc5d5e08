#include "forms/number_text/wide_arithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "tests/unit/number_text_reference.h"

namespace esao::wide {

// Two 128-bit values are the same: for the checks below.
constexpr bool operator==(const Uint128& a, const Uint128& b) {
  return a.high == b.high && a.low == b.low;
}

namespace {

// The products whose carries run furthest, checked where the compiler evaluates them.
static_assert(multiply(0, UINT64_MAX) == Uint128{0, 0});
static_assert(multiply(UINT64_MAX, UINT64_MAX) == Uint128{UINT64_MAX - 1, 1});
static_assert(multiply(uint64_t{1} << 32, uint64_t{1} << 32) == Uint128{1, 0});
static_assert(multiply(UINT64_MAX, 2) == Uint128{1, UINT64_MAX - 1});
static_assert(multiply(0xFFFFFFFF, 0xFFFFFFFF) == Uint128{0, 0xFFFFFFFE00000001});

// The product digit by digit in base 2^16: slow and plainly right.
Uint128 schoolbook(uint64_t a, uint64_t b) {
  uint32_t digits[8] = {};
  for (int i = 0; i < 4; ++i) {
    uint32_t carry = 0;
    for (int j = 0; j < 4; ++j) {
      const uint32_t a16 = (a >> (16 * i)) & 0xFFFF, b16 = (b >> (16 * j)) & 0xFFFF;
      const uint32_t t = digits[i + j] + a16 * b16 + carry;  // at most 2^32 - 1
      digits[i + j] = t & 0xFFFF;
      carry = t >> 16;
    }
    digits[i + 4] = carry;
  }
  Uint128 r{0, 0};
  for (int k = 0; k < 4; ++k) r.low |= uint64_t{digits[k]} << (16 * k);
  for (int k = 0; k < 4; ++k) r.high |= uint64_t{digits[k + 4]} << (16 * k);
  return r;
}

// Operands of every size, since the carries between the 32-bit halves depend on it.
uint64_t random_operand(std::mt19937_64& g) {
  const uint64_t bits = g();
  switch (g() % 4) {
    case 0:
      return bits;
    case 1:
      return bits >> (g() % 64);
    case 2:
      return ~(bits >> (g() % 64));  // long runs of ones
    default:
      return bits | 0xFFFFFFFF00000000;
  }
}

TEST(WideArithmetic, ProductsAgreeWithSchoolbookMultiplication) {
  std::mt19937_64 g(1);
  for (int i = 0; i < 100000; ++i) {
    const uint64_t a = random_operand(g), b = random_operand(g);
    const Uint128 expected = schoolbook(a, b);
    const Uint128 product = multiply(a, b);
    ASSERT_TRUE(product == expected) << std::hex << a << " x " << b;
  }
}

bool bit(Uint128 v, int n) { return n < 64 ? (v.low >> n) & 1 : (v.high >> (n - 64)) & 1; }

// Every shift, bit by bit: the integer part holds bits shift.. of the value, the fraction
// the bits below, from its top bit down.
TEST(WideArithmetic, ShiftsSplitIntoIntegerAndFractionBits) {
  std::mt19937_64 g(2);
  for (int shift = 1; shift <= 127; ++shift) {
    for (int i = 0; i < 200; ++i) {
      const Uint128 value{random_operand(g), random_operand(g)};
      uint64_t integer = 0, fraction = 0;
      for (int n = 0; n < 64 && n + shift < 128; ++n) {
        integer |= uint64_t{bit(value, n + shift)} << n;
      }
      for (int n = 0; n < 64 && shift - 1 - n >= 0; ++n) {
        fraction |= uint64_t{bit(value, shift - 1 - n)} << (63 - n);
      }
      const FixedPoint split = shift_right(value, shift);
      ASSERT_EQ(split.integer, integer) << "shift " << shift;
      ASSERT_EQ(split.fraction, fraction) << "shift " << shift;
    }
  }
}

// Every binary exponent of an integral double and every count that leaves a quotient of 1
// to 19 digits, among them the counts that end a 10^9 step exactly. The quotient is the
// double's exact decimal digits with the last `count` dropped.
TEST(WideArithmetic, ExactQuotientsAgreeWithTheDecimalDigits) {
  std::mt19937_64 g(3);
  for (int shift = 0; shift <= 971; ++shift) {
    for (int i = 0; i < 4; ++i) {
      const uint64_t significand =
          i == 0 ? uint64_t{1} << 52 : (g() >> 11) | (i == 3 ? 0 : uint64_t{1} << 52);
      if (significand == 0) continue;
      const std::string digits =
          reference::integer_digits(std::ldexp(static_cast<double>(significand), shift));
      auto check = [&](int count) {
        const int left = static_cast<int>(digits.size()) - count;
        if (count < 0 || left > 19) return;
        const uint64_t expected = left <= 0 ? 0 : std::stoull(digits.substr(0, left));
        ASSERT_EQ(exact_quotient(significand, shift, count), expected)
            << std::hex << significand << std::dec << " x 2^" << shift << " / 10^" << count;
      };
      for (int left = 1; left <= 19; left += 1 + static_cast<int>(g() % 4)) {
        check(static_cast<int>(digits.size()) - left);
      }
      for (const int count : {0, 9, 18, 27}) check(count);
    }
  }
}

#if defined(__x86_64__)
// The division of two words by one with a reciprocal, against the compiler's 128-bit
// division, for random normalized divisors and dividends below them, and for the dividends
// just under a multiple of the divisor, where its corrections are taken.
TEST(WideArithmetic, DivisionOfTwoWordsByOne) {
  std::mt19937_64 g(5);
  int mismatches = 0;
  for (long i = 0; i < testing::sample_count(200000) && mismatches < 10; ++i) {
    const uint64_t d = g() | uint64_t{1} << 63;
    const auto divisor = divisor_of(d);
    Builtin128 u = ((Builtin128{g() % d} << 64) | g());
    if (i % 2 != 0) {  // q × d − 1 .. q × d + 1 for a random quotient q
      const Builtin128 near = Builtin128{g()} * d + (g() % 3) - 1;
      if ((near >> 64) < d) u = near;
    }
    const auto [q, r] = divide(static_cast<uint64_t>(u >> 64), static_cast<uint64_t>(u), divisor);
    if (q != static_cast<uint64_t>(u / d) || r != static_cast<uint64_t>(u % d)) {
      ADD_FAILURE() << std::hex << "0x" << static_cast<uint64_t>(u >> 64) << ":"
                    << static_cast<uint64_t>(u) << " / 0x" << d;
      ++mismatches;
    }
  }
}

#endif

// floor(e × log10 2) is one less than the number of decimal digits of 2^e, for every e of
// the range it promises.
TEST(WideArithmetic, FloorLog10OfPowersOfTwoOverTheWholeRange) {
  constexpr int kLargestExponent = 1650;
  std::string power = "1";  // 2^e in decimal, least significant digit first
  for (int e = 0; e <= kLargestExponent; ++e) {
    ASSERT_EQ(floor_log10_of_power_of_two(e), static_cast<int>(power.size()) - 1) << e;
    int carry = 0;
    for (char& digit : power) {
      const int doubled = (digit - '0') * 2 + carry;
      digit = static_cast<char>('0' + doubled % 10);
      carry = doubled / 10;
    }
    if (carry) power += '1';
  }
}

TEST(WideArithmetic, SplitGivesTheSignificandAndExponent) {
  const Extended one = split(1.0L);
  EXPECT_EQ(one.significand, uint64_t{1} << 63);
  EXPECT_EQ(one.exponent, -63);
  const Extended three_quarters = split(0.75L);
  EXPECT_EQ(three_quarters.significand, uint64_t{3} << 62);
  EXPECT_EQ(three_quarters.exponent, -64);
  std::mt19937_64 g(4);
  for (int i = 0; i < 10000; ++i) {
    const uint64_t significand = g() | (uint64_t{1} << 63);
    const int exponent = static_cast<int>(g() % 2000) - 1000;
    const Extended parts = split(std::ldexp(static_cast<long double>(significand), exponent));
    ASSERT_EQ(parts.significand, significand);
    ASSERT_EQ(parts.exponent, exponent);
  }
}

}  // namespace
}  // namespace esao::wide
