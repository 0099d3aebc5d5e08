// Channel rounding of doubles: tables of the cases that matter, and agreement with the x87
// unit's own rounding to a 64-bit integer under each rounding mode on large samples.
#include "forms/channel_rounding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fpu/rounding.h"
#include "fpu/x87.h"
#include "tests/unit/float_test_support.h"
#include "tests/unit/x87_oracle.h"

namespace esao {
namespace {

using testing::hardware_channel;
using testing::hex;
using testing::kModes;
using testing::name_of;

constexpr uint64_t bits_of(double value) { return std::bit_cast<uint64_t>(value); }

constexpr std::nullopt_t kNone = std::nullopt;
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct RoundingCase {
  const char* name;
  uint64_t bits;
  std::optional<int32_t> nearest, down, up, toward_zero;
};

// clang-format off
const RoundingCase kCases[] = {
    {"+0", bits_of(0.0), 0, 0, 0, 0},
    {"-0", bits_of(-0.0), 0, 0, 0, 0},
    {"smallest subnormal", 0x0000000000000001, 0, 0, 1, 0},
    {"-smallest subnormal", 0x8000000000000001, 0, -1, 0, 0},
    {"largest subnormal", 0x000FFFFFFFFFFFFF, 0, 0, 1, 0},
    {"0.4", bits_of(0.4), 0, 0, 1, 0},
    {"-0.4", bits_of(-0.4), 0, -1, 0, 0},
    {"0.5", bits_of(0.5), 0, 0, 1, 0},
    {"-0.5", bits_of(-0.5), 0, -1, 0, 0},
    // Adding 0.5 and truncating gives 1 here: the sum rounds up in double.
    {"0.5 minus an ulp", bits_of(0.49999999999999994), 0, 0, 1, 0},
    {"0.6", bits_of(0.6), 1, 0, 1, 0},
    {"-0.6", bits_of(-0.6), -1, -1, 0, 0},
    {"1.0", bits_of(1.0), 1, 1, 1, 1},
    {"1.5", bits_of(1.5), 2, 1, 2, 1},
    {"-1.5", bits_of(-1.5), -2, -2, -1, -1},
    {"2.49", bits_of(2.49), 2, 2, 3, 2},
    {"2.5", bits_of(2.5), 2, 2, 3, 2},
    {"-2.5", bits_of(-2.5), -2, -3, -2, -2},
    {"3.5", bits_of(3.5), 4, 3, 4, 3},
    {"6.6", bits_of(6.6), 7, 6, 7, 6},
    {"7.49", bits_of(7.49), 7, 7, 8, 7},
    {"7.5", bits_of(7.5), 8, 7, 8, 7},
    {"2^31 - 1.5", bits_of(2147483646.5), 2147483646, 2147483646, kMax, 2147483646},
    {"2^31 - 1", bits_of(2147483647.0), kMax, kMax, kMax, kMax},
    {"2^31 - 0.5", bits_of(2147483647.5), kNone, kMax, kNone, kMax},
    {"2^31", bits_of(2147483648.0), kNone, kNone, kNone, kNone},
    {"2^31 + 0.5", bits_of(2147483648.5), kNone, kNone, kNone, kNone},
    {"-2^31 + 0.5", bits_of(-2147483647.5), kMin, kMin, -2147483647, -2147483647},
    {"-2^31", bits_of(-2147483648.0), kMin, kMin, kMin, kMin},
    {"-2^31 - 0.5", bits_of(-2147483648.5), kMin, kNone, kMin, kMin},
    {"-2^31 - 1", bits_of(-2147483649.0), kNone, kNone, kNone, kNone},
    // Low 32 bits 3: must not select channel 3.
    {"2^32 + 3", bits_of(4294967299.0), kNone, kNone, kNone, kNone},
    {"-2^32 + 3", bits_of(-4294967293.0), kNone, kNone, kNone, kNone},
    {"2^32 - 0.5", bits_of(4294967295.5), kNone, kNone, kNone, kNone},
    {"2^32", bits_of(4294967296.0), kNone, kNone, kNone, kNone},
    {"2^63", bits_of(9223372036854775808.0), kNone, kNone, kNone, kNone},
    {"-2^63", bits_of(-9223372036854775808.0), kNone, kNone, kNone, kNone},
    {"2^64", bits_of(18446744073709551616.0), kNone, kNone, kNone, kNone},
    {"1e300", bits_of(1e300), kNone, kNone, kNone, kNone},
    {"-1e300", bits_of(-1e300), kNone, kNone, kNone, kNone},
    {"largest double", 0x7FEFFFFFFFFFFFFF, kNone, kNone, kNone, kNone},
    {"+inf", 0x7FF0000000000000, kNone, kNone, kNone, kNone},
    {"-inf", 0xFFF0000000000000, kNone, kNone, kNone, kNone},
    // The hardware gives INT64_MIN for these, whose low 32 bits would be channel 0.
    {"quiet NaN", 0x7FF8000000000000, kNone, kNone, kNone, kNone},
    {"-quiet NaN", 0xFFF8000000000000, kNone, kNone, kNone, kNone},
    {"quiet NaN, payload 3", 0x7FF8000000000003, kNone, kNone, kNone, kNone},
    {"signalling NaN, payload 1", 0x7FF0000000000001, kNone, kNone, kNone, kNone},
    {"-signalling NaN, top payload", 0xFFF4000000000000, kNone, kNone, kNone, kNone},
    {"all ones", 0xFFFFFFFFFFFFFFFF, kNone, kNone, kNone, kNone},
};
// clang-format on

std::optional<int32_t> expected_in(const RoundingCase& c, Rounding mode) {
  switch (mode) {
    case Rounding::kNearest:
      return c.nearest;
    case Rounding::kDown:
      return c.down;
    case Rounding::kUp:
      return c.up;
    case Rounding::kTowardZero:
      return c.toward_zero;
  }
  return kNone;
}

TEST(ChannelRounding, TableOfCasesInEachMode) {
  for (const RoundingCase& c : kCases) {
    for (Rounding mode : kModes) {
      const double value = std::bit_cast<double>(c.bits);
      EXPECT_EQ(round_channel(value, mode), expected_in(c, mode))
          << c.name << ", " << name_of(mode);
    }
  }
}

// The table itself holds against the hardware, so its expectations are not just ours.
TEST(ChannelRounding, TableAgreesWithTheHardware) {
  for (const RoundingCase& c : kCases) {
    for (Rounding mode : kModes) {
      EXPECT_EQ(hardware_channel(c.bits, mode), expected_in(c, mode))
          << c.name << ", " << name_of(mode);
    }
  }
}

// Values are put in place with memcpy: a copy through the x87 stack (as an unoptimised
// std::bit_cast makes) would itself raise for a signalling NaN or a subnormal.
TEST(ChannelRounding, RaisesNoFloatingPointFlag) {
  std::feclearexcept(FE_ALL_EXCEPT);
  int selected = 0;
  for (const RoundingCase& c : kCases) {
    for (Rounding mode : kModes) {
      double value;
      std::memcpy(&value, &c.bits, sizeof value);
      selected += round_channel(value, mode).has_value();
    }
  }
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(raised, 0) << "flags raised: " << raised;
  EXPECT_GT(selected, 0);
}

// Sample generators; each yields double bit patterns.
using testing::random_bits;
using testing::Sample;

// Random sign and mantissa, magnitude 2^-60 .. 2^40: fractions, channel-sized values and
// everything around 2^31 and 2^32.
uint64_t random_magnitude(std::mt19937_64& rng) {
  const uint64_t exponent = 1023 - 60 + rng() % 101;
  return (rng() & 0x800FFFFFFFFFFFFF) | exponent << 52;
}

// Exact halves k + 1/2 with |k| < 2^33, and their neighbours one ulp away.
uint64_t near_half(std::mt19937_64& rng) {
  const int64_t k = static_cast<int64_t>(rng() % (uint64_t{1} << 34)) - (int64_t{1} << 33);
  const uint64_t half = bits_of(static_cast<double>(k) + 0.5);
  return half + static_cast<uint64_t>(static_cast<int64_t>(rng() % 3) - 1);
}

// Integers and halves within 8 of ±2^31 and ±2^32.
uint64_t near_range_limit(std::mt19937_64& rng) {
  constexpr double kLimits[] = {2147483648.0, -2147483648.0, 4294967296.0, -4294967296.0};
  const double offset = static_cast<double>(static_cast<int>(rng() % 33) - 16) / 2;
  return bits_of(kLimits[rng() % 4] + offset);
}

constexpr Sample kSamples[] = {{"random bit patterns", random_bits},
                               {"random magnitudes 2^-60..2^40", random_magnitude},
                               {"halves and their neighbours", near_half},
                               {"around the 32-bit limits", near_range_limit}};

TEST(ChannelRounding, AgreesWithTheHardwareOnLargeSamples) {
  testing::expect_agreement_on_samples(
      kSamples, 20240611, 200000,
      [](uint64_t bits, Rounding mode) { return round_channel(std::bit_cast<double>(bits), mode); },
      hardware_channel,
      [](uint64_t bits, Rounding mode, auto, auto) { return hex(bits) + " in " + name_of(mode); });
}

// The rounding mode comes from the rounding field alone, whatever precision and masks the
// caller has set beside it.
TEST(CallerRounding, ReadsTheRoundingFieldOfTheControlWord) {
  struct Case {
    uint16_t control_word;
    Rounding expected;
  };
  const Case cases[] = {
      {0x037F, Rounding::kNearest},    {0x027F, Rounding::kNearest}, {0x007F, Rounding::kNearest},
      {0x1332, Rounding::kNearest},    {0x077F, Rounding::kDown},    {0x0B7F, Rounding::kUp},
      {0x0F7F, Rounding::kTowardZero}, {0x0672, Rounding::kDown},    {0x1B32, Rounding::kUp},
      {0x0C40, Rounding::kTowardZero},
  };
  const uint16_t saved = x87::control_word();
  for (const Case& c : cases) {
    // A flag left set would trap as soon as its exception is unmasked.
    std::feclearexcept(FE_ALL_EXCEPT);
    x87::set_control_word(c.control_word);
    const Rounding read = caller_rounding();
    x87::set_control_word(saved);
    EXPECT_EQ(read, c.expected) << std::hex << c.control_word;
  }
  EXPECT_EQ(rounding_of_control_word(0xFFFF), Rounding::kTowardZero);
}

}  // namespace
}  // namespace esao
