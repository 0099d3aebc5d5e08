// Narrowing doubles to single and widening back: tables of the rounding classes, and
// agreement with the x87 unit's own stores (FSTP m32 and FLD m32 / FSTP m64, every exception
// masked) under each rounding mode on large samples.
#include "forms/single_precision.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "fpu/x87.h"
#include "tests/unit/float_test_support.h"
#include "tests/unit/x87_oracle.h"

namespace esao {
namespace {

using testing::hardware_double;
using testing::hardware_single;
using testing::hex;
using testing::hex32;
using testing::kModes;
using testing::name_of;

constexpr uint64_t bits_of(double value) { return std::bit_cast<uint64_t>(value); }

constexpr uint32_t kInf = 0x7F800000, kMaxFinite = 0x7F7FFFFF, kSign = 0x80000000;

struct NarrowingCase {
  const char* name;
  uint64_t bits;
  uint32_t nearest, down, up, toward_zero;
};

// clang-format off
const NarrowingCase kNarrowing[] = {
    {"+0", bits_of(0.0), 0, 0, 0, 0},
    {"-0", bits_of(-0.0), kSign, kSign, kSign, kSign},
    {"-777, the invalid-channel value", bits_of(-777.0), 0xC4424000, 0xC4424000, 0xC4424000, 0xC4424000},
    {"5.0", bits_of(5.0), 0x40A00000, 0x40A00000, 0x40A00000, 0x40A00000},
    {"0.1", bits_of(0.1), 0x3DCCCCCD, 0x3DCCCCCC, 0x3DCCCCCD, 0x3DCCCCCC},
    {"-0.1", bits_of(-0.1), 0xBDCCCCCD, 0xBDCCCCCD, 0xBDCCCCCC, 0xBDCCCCCC},
    {"77.77", bits_of(77.77), 0x429B8A3D, 0x429B8A3D, 0x429B8A3E, 0x429B8A3D},
    // Halfway cases: ties go to the even significand.
    {"1 + 2^-24, halfway, even below", 0x3FF0000010000000, 0x3F800000, 0x3F800000, 0x3F800001, 0x3F800000},
    {"1 + 3*2^-24, halfway, even above", 0x3FF0000030000000, 0x3F800002, 0x3F800001, 0x3F800002, 0x3F800001},
    {"-(1 + 2^-24)", 0xBFF0000010000000, 0xBF800000, 0xBF800001, 0xBF800000, 0xBF800000},
    {"just above halfway", 0x3FF0000010000001, 0x3F800001, 0x3F800000, 0x3F800001, 0x3F800000},
    {"just below halfway", 0x3FF000000FFFFFFF, 0x3F800000, 0x3F800000, 0x3F800001, 0x3F800000},
    {"halfway below 2, carries into the exponent", 0x3FFFFFFFF0000000, 0x40000000, 0x3FFFFFFF, 0x40000000, 0x3FFFFFFF},
    // The top of the range.
    {"largest single", 0x47EFFFFFE0000000, kMaxFinite, kMaxFinite, kMaxFinite, kMaxFinite},
    {"just below largest + half ulp", 0x47EFFFFFEFFFFFFF, kMaxFinite, kMaxFinite, kInf, kMaxFinite},
    {"largest + half ulp", 0x47EFFFFFF0000000, kInf, kMaxFinite, kInf, kMaxFinite},
    {"2^128", 0x47F0000000000000, kInf, kMaxFinite, kInf, kMaxFinite},
    {"-2^128", 0xC7F0000000000000, kSign | kInf, kSign | kInf, kSign | kMaxFinite, kSign | kMaxFinite},
    {"1e300", bits_of(1e300), kInf, kMaxFinite, kInf, kMaxFinite},
    {"-1e300", bits_of(-1e300), kSign | kInf, kSign | kInf, kSign | kMaxFinite, kSign | kMaxFinite},
    {"largest double", 0x7FEFFFFFFFFFFFFF, kInf, kMaxFinite, kInf, kMaxFinite},
    {"+inf", 0x7FF0000000000000, kInf, kInf, kInf, kInf},
    {"-inf", 0xFFF0000000000000, kSign | kInf, kSign | kInf, kSign | kInf, kSign | kInf},
    // The bottom of the range: subnormal singles are rounded, not flushed.
    {"smallest normal single", 0x3810000000000000, 0x00800000, 0x00800000, 0x00800000, 0x00800000},
    {"just below smallest normal", 0x380FFFFFFFFFFFFF, 0x00800000, 0x007FFFFF, 0x00800000, 0x007FFFFF},
    {"largest subnormal single", 0x380FFFFFC0000000, 0x007FFFFF, 0x007FFFFF, 0x007FFFFF, 0x007FFFFF},
    {"smallest subnormal single", 0x36A0000000000000, 0x00000001, 0x00000001, 0x00000001, 0x00000001},
    {"2^-150, halfway to zero", 0x3690000000000000, 0, 0, 1, 0},
    {"3*2^-150, halfway, even above", 0x36A8000000000000, 2, 1, 2, 1},
    {"just above 2^-150", 0x3690000000000001, 1, 0, 1, 0},
    {"-2^-150", 0xB690000000000000, kSign, kSign | 1, kSign, kSign},
    {"smallest subnormal double", 0x0000000000000001, 0, 0, 1, 0},
    {"-smallest subnormal double", 0x8000000000000001, kSign, kSign | 1, kSign, kSign},
    {"largest subnormal double", 0x000FFFFFFFFFFFFF, 0, 0, 1, 0},
    {"smallest normal double, 2^-1022: no fraction bit", 0x0010000000000000, 0, 0, 1, 0},
    {"-2^-1022", 0x8010000000000000, kSign, kSign | 1, kSign, kSign},
    {"2^-1021", 0x0020000000000000, 0, 0, 1, 0},
    // NaNs keep their sign and the top of their payload, and come out quiet.
    {"quiet NaN", 0x7FF8000000000000, 0x7FC00000, 0x7FC00000, 0x7FC00000, 0x7FC00000},
    {"-quiet NaN", 0xFFF8000000000000, 0xFFC00000, 0xFFC00000, 0xFFC00000, 0xFFC00000},
    {"signalling NaN, payload lost below", 0x7FF0000000000001, 0x7FC00000, 0x7FC00000, 0x7FC00000, 0x7FC00000},
    {"signalling NaN, top payload bit", 0x7FF4000000000000, 0x7FE00000, 0x7FE00000, 0x7FE00000, 0x7FE00000},
    {"-signalling NaN, payload kept", 0xFFF0000020000000, 0xFFC00001, 0xFFC00001, 0xFFC00001, 0xFFC00001},
    {"all ones", 0xFFFFFFFFFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF},
};
// clang-format on

uint32_t expected_in(const NarrowingCase& c, Rounding mode) {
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
  return 0;
}

TEST(NarrowToSingle, TableOfRoundingClassesInEachMode) {
  for (const NarrowingCase& c : kNarrowing) {
    for (Rounding mode : kModes) {
      const double value = std::bit_cast<double>(c.bits);
      EXPECT_EQ(hex32(single_bits(value, mode)), hex32(expected_in(c, mode)))
          << c.name << ", " << name_of(mode);
      EXPECT_EQ(std::bit_cast<uint32_t>(narrow_to_single(value, mode)), single_bits(value, mode))
          << c.name << ", " << name_of(mode);
    }
  }
}

TEST(NarrowToSingle, TableAgreesWithTheHardware) {
  for (const NarrowingCase& c : kNarrowing) {
    for (Rounding mode : kModes) {
      EXPECT_EQ(hex32(hardware_single(c.bits, mode)), hex32(expected_in(c, mode)))
          << c.name << ", " << name_of(mode);
    }
  }
}

using testing::random_bits;
using testing::Sample;

// Random mantissas with exponents around the top of the single range (overflow, carries to
// infinity) and across the subnormal singles down to below half the smallest one.
uint64_t near_range_limits(std::mt19937_64& rng) {
  const uint64_t exponent = rng() % 2 == 0 ? 1023 + 120 + rng() % 12 : 1023 - 160 + rng() % 40;
  return (rng() & 0x800FFFFFFFFFFFFF) | exponent << 52;
}

// Doubles on and next to the midpoint between two neighbouring normal singles.
uint64_t near_halfway(std::mt19937_64& rng) {
  const uint64_t exponent = 1 + rng() % 254;  // single exponent field of a normal single
  const uint64_t single = (rng() & 0x807FFFFF) | exponent << 23;
  const uint64_t wide =
      bits_of(static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(single))));
  return wide + (uint64_t{1} << 28) + static_cast<uint64_t>(static_cast<int64_t>(rng() % 5) - 2);
}

// Midpoints between neighbouring subnormal singles, (2k + 1) × 2^-150, and next to them.
uint64_t near_subnormal_halfway(std::mt19937_64& rng) {
  const double odd = static_cast<double>(2 * (rng() % (uint64_t{1} << 23)) + 1);
  const uint64_t midpoint = bits_of(std::ldexp(odd, -150)) | (rng() & 0x8000000000000000);
  return midpoint + static_cast<uint64_t>(static_cast<int64_t>(rng() % 3) - 1);
}

uint64_t subnormal_double(std::mt19937_64& rng) { return rng() & 0x800FFFFFFFFFFFFF; }

constexpr Sample kSamples[] = {{"random bit patterns", random_bits},
                               {"near the single range limits", near_range_limits},
                               {"near halfway between normal singles", near_halfway},
                               {"near halfway between subnormal singles", near_subnormal_halfway},
                               {"subnormal doubles", subnormal_double}};

TEST(NarrowToSingle, AgreesWithTheHardwareOnLargeSamples) {
  testing::expect_agreement_on_samples(
      kSamples, 19700101, 200000,
      [](uint64_t bits, Rounding mode) { return single_bits(std::bit_cast<double>(bits), mode); },
      hardware_single,
      [](uint64_t bits, Rounding mode, uint32_t ours, uint32_t hardware) {
        return hex(bits) + " in " + name_of(mode) + " gives " + hex32(ours) + ", hardware " +
               hex32(hardware);
      });
}

struct WideningCase {
  const char* name;
  uint32_t single;
  uint64_t wide;
};

// clang-format off
const WideningCase kWidening[] = {
    {"+0", 0x00000000, 0x0000000000000000},
    {"-0", 0x80000000, 0x8000000000000000},
    {"single nearest 0.1", 0x3DCCCCCD, 0x3FB99999A0000000},
    {"-777", 0xC4424000, 0xC088480000000000},
    {"largest single", 0x7F7FFFFF, 0x47EFFFFFE0000000},
    {"smallest normal single", 0x00800000, 0x3810000000000000},
    {"largest subnormal single", 0x007FFFFF, 0x380FFFFFC0000000},
    {"2^-127", 0x00400000, 0x3800000000000000},
    {"smallest subnormal single", 0x00000001, 0x36A0000000000000},
    {"-smallest subnormal single", 0x80000001, 0xB6A0000000000000},
    {"+inf", 0x7F800000, 0x7FF0000000000000},
    {"-inf", 0xFF800000, 0xFFF0000000000000},
    {"quiet NaN", 0x7FC00000, 0x7FF8000000000000},
    {"signalling NaN, made quiet", 0x7F800001, 0x7FF8000020000000},
    {"all ones", 0xFFFFFFFF, 0xFFFFFFFFE0000000},
};
// clang-format on

TEST(WidenToDouble, TableOfCases) {
  for (const WideningCase& c : kWidening) {
    const float single = std::bit_cast<float>(c.single);
    EXPECT_EQ(hex(bits_of(widen_to_double(single))), hex(c.wide)) << c.name;
    EXPECT_EQ(hex(hardware_double(c.single)), hex(c.wide)) << c.name;
  }
}

// Every 4099th bit pattern (about a million, all classes), and all of the lowest 2^20
// (subnormals): equal to the hardware's widening, and narrowing the result back in any mode
// gives the single again (widening is exact).
TEST(WidenToDouble, ExactAndAgreesWithTheHardwareOnASweep) {
  int mismatches = 0;
  auto check = [&](uint32_t bits) {
    const float single = std::bit_cast<float>(bits);
    const double wide = widen_to_double(single);
    const bool nan = (bits & 0x7F800000) == 0x7F800000 && (bits & 0x007FFFFF) != 0;
    bool ok = bits_of(wide) == hardware_double(bits);
    for (Rounding mode : kModes) {
      ok = ok && single_bits(wide, mode) == (nan ? bits | 0x00400000 : bits);
    }
    if (!ok && ++mismatches <= 10) ADD_FAILURE() << "single " << hex32(bits);
  };
  for (uint64_t bits = 0; bits <= 0xFFFFFFFF; bits += 4099) check(static_cast<uint32_t>(bits));
  for (uint32_t bits = 0; bits < (1u << 20); ++bits) check(bits | (bits & 1u) << 31);
  EXPECT_EQ(mismatches, 0);
}

// Values are put in place with memcpy: a copy through the x87 stack (as an unoptimised
// std::bit_cast makes) would itself raise for a signalling NaN or a subnormal.
TEST(SinglePrecision, RaisesNoFloatingPointFlag) {
  std::feclearexcept(FE_ALL_EXCEPT);
  uint64_t sink = 0;
  for (const NarrowingCase& c : kNarrowing) {
    double value;
    std::memcpy(&value, &c.bits, sizeof value);
    for (Rounding mode : kModes) sink += single_bits(value, mode);
  }
  for (const WideningCase& c : kWidening) {
    float value;
    std::memcpy(&value, &c.single, sizeof value);
    sink += bits_of(widen_to_double(value));
  }
  const int raised = std::fetestexcept(FE_ALL_EXCEPT);
  EXPECT_EQ(raised, 0) << "flags raised: " << raised;
  EXPECT_NE(sink, 0u);
}

}  // namespace
}  // namespace esao
