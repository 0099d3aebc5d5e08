#include "forms/number_text/number_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "forms/number_text/powers_of_ten.h"
#include "tests/unit/number_text_reference.h"

namespace esao {
namespace {

constexpr int32_t kSaturated = INT32_MAX;
constexpr uint64_t kPositiveZero = 0x0000000000000000;
constexpr uint64_t kNegativeZero = 0x8000000000000000;
constexpr uint64_t kPlusInfinity = 0x7FF0000000000000;
constexpr uint64_t kMinusInfinity = 0xFFF0000000000000;

// A scanned number given by its parts, without a text: the arithmetic on its own.
struct Parts {
  bool negative;
  std::string integer_digits;
  std::string fraction_digits;
  int32_t exponent;
};

std::string shown(const Parts& p) {
  return std::string(p.negative ? "-" : "") + p.integer_digits + "." + p.fraction_digits + "e" +
         std::to_string(p.exponent);
}

uint64_t value_bits(const Parts& p) {
  uint64_t first_19 = 0;  // as the scan accumulates it
  for (const char digit : (p.integer_digits + p.fraction_digits).substr(0, kDigitsExactIn64Bits)) {
    first_19 = first_19 * 10 + static_cast<uint64_t>(digit - '0');
  }
  const auto count = static_cast<uint32_t>(p.integer_digits.size() + p.fraction_digits.size());
  const NumberSyntax number{true,
                            p.negative,
                            p.exponent,
                            count,
                            static_cast<uint32_t>(p.fraction_digits.size()),
                            first_19,
                            p.integer_digits.data(),
                            p.fraction_digits.data()};
  return std::bit_cast<uint64_t>(pass_on(number_value(number)));
}

uint64_t reference_bits(const Parts& p) {
  return std::bit_cast<uint64_t>(reference::number_value(
      p.negative, p.integer_digits + p.fraction_digits, p.fraction_digits.size(), p.exponent));
}

struct ValueCase {
  Parts parts;
  uint64_t bits;
};

// One case for each way the value is found: the exact integers, the zeros and infinities
// answered without arithmetic, the extended-precision path with its final rounding, and
// digit strings too long for 64 bits.
const ValueCase kValueCases[] = {
    {{false, "25", "", -1}, 0x4004000000000000},  // 2.5
    {{false, "2", "5", 0}, 0x4004000000000000},
    {{false, "", "5", 0}, 0x3FE0000000000000},
    {{true, "777", "", 0}, 0xC088480000000000},
    {{false, "1", "", 22}, 0x4480F0CF064DD592},  // 10^22, exact in the extended path
    {{true, "0", "", 0}, kNegativeZero},
    {{false, "0", "000", kSaturated}, kPositiveZero},
    {{true, "0", "", kSaturated}, kNegativeZero},
    {{true, std::string(30, '0'), "", kSaturated}, kNegativeZero},  // a long zero
    {{false, std::string(20, '0') + "3", "", 0}, 0x4008000000000000},
    {{false, "3", std::string(20, '0'), 0}, 0x4008000000000000},
    {{false, "9007199254740993", "", 0}, 0x4340000000000000},  // 2^53 + 1: ties to even
    {{false, "1", "", 308}, 0x7FE1CCF385EBC8A0},  // the largest power of ten a double holds
    {{false, "1", "", 309}, kPlusInfinity},
    {{false, "1", "", 400}, kPlusInfinity},
    {{true, "1", "", 400}, kMinusInfinity},
    {{false, "1", "", kSaturated}, kPlusInfinity},
    {{false, "1", "", -400}, kPositiveZero},
    {{true, "1", "", -5000}, kNegativeZero},
    {{false, "1", "", -kSaturated}, kPositiveZero},
    {{false, "17976931348623157", "", 292}, 0x7FEFFFFFFFFFFFFF},
    {{false, "17976931348623158", "", 292}, 0x7FEFFFFFFFFFFFFF},  // under the largest plus half
    {{true, "17976931348623159", "", 292}, kMinusInfinity},       // past it
    {{false, "49406564584124654", "", -340}, 0x0000000000000001},
    {{false, "24703282292062327", "", -340}, kPositiveZero},
};

TEST(NumberValue, OneCaseForEachPath) {
  for (const ValueCase& c : kValueCases) {
    EXPECT_EQ(value_bits(c.parts), c.bits) << shown(c.parts);
    EXPECT_EQ(reference_bits(c.parts), c.bits) << shown(c.parts) << " (reference)";
  }
}

// N × 10^s is taken as an exact integer only up to 2^53; just past that bound it takes the
// extended-precision path, which must agree.
TEST(NumberValue, AroundTheExactIntegerBound) {
  for (int s = 0; s < 16; ++s) {
    const uint64_t largest = (uint64_t{1} << 53) / kIntegerPowersOfTen[s];
    for (const uint64_t n : {largest - 1, largest, largest + 1, largest * 3 + 7}) {
      const Parts p{s % 2 == 1, std::to_string(n), "", s};
      EXPECT_EQ(value_bits(p), reference_bits(p)) << shown(p);
    }
  }
}

// Random digit strings and exponents against the steps: mostly within the double range,
// now and then far beyond it either way, and digit strings up to the longest text holds.
TEST(NumberValue, RandomNumbersAgreeWithTheSteps) {
  std::mt19937_64 g(20240606);
  int mismatches = 0;
  for (long i = 0; i < testing::sample_count(20000) && mismatches < 10; ++i) {
    const size_t count = g() % 10 == 0 ? 1 + g() % 250 : 1 + g() % 40;
    std::string digits;
    for (size_t d = 0; d < count; ++d) digits += static_cast<char>('0' + g() % 10);
    const size_t split = g() % (count + 1);
    const int kind = static_cast<int>(g() % 20);
    const int32_t exponent = kind == 0   ? static_cast<int32_t>(g() % 12000) - 6000
                             : kind == 1 ? (g() % 2 ? kSaturated : -kSaturated)
                                         : static_cast<int32_t>(g() % 700) - 350;
    const Parts p{g() % 2 == 0, digits.substr(0, split), digits.substr(split), exponent};
    if (value_bits(p) != reference_bits(p)) {
      ADD_FAILURE() << shown(p) << " differs from the steps";
      ++mismatches;
    }
  }
}

}  // namespace
}  // namespace esao
