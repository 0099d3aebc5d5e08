// The single-precision forms and the pointer forms against the fake driver.
#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <string>

#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "channels/library_state.h"
#include "forms/pointer_forms.h"
#include "forms/single_forms.h"
#include "forms/single_precision.h"
#include "tests/unit/fake_driver.h"
#include "tests/unit/float_test_support.h"

namespace esao {
namespace {

using testing::hex;
using testing::kModes;

using testing::DriverOp;
using testing::DriverTest;

// Drives the single-precision and pointer forms against a fake driver that logs its calls. A value
// goes in through sas, sad or psad, reaches the driver as a double, is kept in MEMOSAD0 or
// MEMOSAD1, and comes back through rsas or rsad; pead and peas go the other way, from fake.raw to
// the caller's area. The tests share the driver's log and the two memories, so a test clears the
// log before it counts calls again. Results are mostly compared as bit patterns, which tell -0
// from +0 and let a NaN equal itself.
constexpr Rounding kNearest = Rounding::kNearest;

uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
float single(uint32_t value) { return std::bit_cast<float>(value); }

// This single lies just above 0.1, and 0x3DCCCCCC just below it, so the last digit shows which way
// a narrowing went.
constexpr uint32_t kSingleNearestTenth = 0x3DCCCCCD;
constexpr uint32_t kInvalidSingleBits = 0xC4424000;  // -777.0f

using SingleFormsTest = DriverTest;

TEST_F(SingleFormsTest, EasConstantIsTheSingleNearest7777AndCallsNothing) {
  const float constant = eas_constant();
  EXPECT_EQ(bits(constant), 0x429B8A3Du);
  // Both neighbouring singles must lie farther from 77.77, which proves the constant is the
  // nearest one independently of the bit pattern above.
  EXPECT_LT(std::fabs(static_cast<double>(constant) - 77.77),
            std::fabs(static_cast<double>(std::nextafter(constant, 0.0f)) - 77.77));
  EXPECT_LT(std::fabs(static_cast<double>(constant) - 77.77),
            std::fabs(static_cast<double>(std::nextafter(constant, 100.0f)) - 77.77));
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(SingleFormsTest, SasSetsTheOutputAndReturnsTheVoltsGiven) {
  EXPECT_EQ(bits(sas(0, 2.5f, kNearest)), bits(2.5f));
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].op, DriverOp::kSetValue);
  EXPECT_EQ(fake.calls[0].channel, 0);
  EXPECT_EQ(bits(fake.calls[0].volts), bits(2.5));
  // Reading back takes the value from the memory: rsas narrows it to a single, rsad gives the
  // stored double.
  EXPECT_EQ(bits(rsas(0, kNearest)), bits(2.5f));
  EXPECT_EQ(bits(rsad(0)), bits(2.5));

  // Outputs are 0 and 1, so 2 is the first one beyond. 1 << 30 times an element size of 4 or 8
  // wraps to 0 in 32 bits, so a range check made after scaling would mistake it for output 0.
  for (int32_t channel : {2, -1, 1 << 30}) {
    fake.calls.clear();
    EXPECT_EQ(bits(sas(channel, 1.0f, kNearest)), kInvalidSingleBits) << channel;
    EXPECT_EQ(bits(rsas(channel, kNearest)), kInvalidSingleBits) << channel;
    EXPECT_TRUE(fake.calls.empty());
  }
  // The refused calls asked for 1.0, so a stray write would show here in either memory.
  EXPECT_EQ(bits(MEMOSAD0), bits(2.5));
  EXPECT_EQ(bits(MEMOSAD1), bits(0.0));
}

// The single's own value reaches the driver and the memory, not the decimal it stands for.
TEST_F(SingleFormsTest, SasWidensExactly) {
  const float tenth = single(kSingleNearestTenth);
  // Widening is exact, so the mode must change neither the double sent nor the single read back.
  for (Rounding mode : kModes) {
    fake.calls.clear();
    EXPECT_EQ(bits(sas(1, tenth, mode)), kSingleNearestTenth);
    ASSERT_EQ(fake.calls.size(), 1u);
    // The double nearest 0.1 would be 0x3FB999999999999A; the zeros at the end show that the
    // single was widened as it stood.
    EXPECT_EQ(hex(bits(fake.calls[0].volts)), hex(0x3FB99999A0000000));  // 0.100000001490116...
    EXPECT_EQ(hex(bits(rsad(1))), hex(0x3FB99999A0000000));
    EXPECT_EQ(bits(rsas(1, mode)), kSingleNearestTenth);
  }
  // The smallest subnormal single and the largest single are doubles like any other.
  sas(0, single(0x00000001), kNearest);
  // 2^-149 is subnormal as a single but normal as a double, with exponent field 1023 - 149 = 874 =
  // 0x36A.
  EXPECT_EQ(hex(bits(MEMOSAD0)), hex(0x36A0000000000000));
  sas(0, single(0x7F7FFFFF), kNearest);
  EXPECT_EQ(hex(bits(MEMOSAD0)), hex(0x47EFFFFFE0000000));
}

TEST_F(SingleFormsTest, SasWithANaNPassesAQuietNaN) {
  EXPECT_EQ(bits(sas(1, single(0x7FC00000), kNearest)), 0x7FC00000u);
  EXPECT_EQ(hex(bits(MEMOSAD1)), hex(0x7FF8000000000000));
  // A signalling NaN is made quiet on the way in, as the x87 unit would, and keeps its payload.
  EXPECT_EQ(bits(sas(1, single(0xFF800001), kNearest)), 0xFFC00001u);
  // Quieting sets 0x00400000, turning 0xFF800001 into 0xFFC00001. Widening then moves the fraction
  // up 29 bits, so payload bit 0 becomes 0x20000000.
  EXPECT_EQ(hex(bits(fake.calls.back().volts)), hex(0xFFF8000020000000));
}

TEST_F(SingleFormsTest, RsasNarrowsTheMemoryInTheGivenMode) {
  sad(1, 0.1);
  // The entries follow the order of kModes. The double 0.1 lies between the two singles and is
  // positive, so rounding down and toward zero agree.
  const uint32_t expected[] = {0x3DCCCCCD, 0x3DCCCCCC, 0x3DCCCCCD, 0x3DCCCCCC};
  for (size_t i = 0; i < std::size(kModes); ++i) {
    EXPECT_EQ(bits(rsas(1, kModes[i])), expected[i]) << i;
  }
}

// Memories set through the double forms may lie beyond the single range: no overflow is
// raised, the result is what the mode gives, and a NaN stays a NaN.
TEST_F(SingleFormsTest, RsasBeyondTheSingleRange) {
  // The memories are written directly because sas takes a single and could not deliver a finite
  // value this large.
  MEMOSAD0 = 1e300;
  MEMOSAD1 = -1e300;
  // A mode that rounds away from zero for the given sign yields infinity, and one that rounds
  // toward zero stops at the largest finite single. Rounding down thus gives 0x7F7FFFFF for 1e300
  // but minus infinity for -1e300.
  const struct {
    Rounding mode;
    uint32_t positive, negative;
  } cases[] = {{kNearest, 0x7F800000, 0xFF800000},
               {Rounding::kDown, 0x7F7FFFFF, 0xFF800000},
               {Rounding::kUp, 0x7F800000, 0xFF7FFFFF},
               {Rounding::kTowardZero, 0x7F7FFFFF, 0xFF7FFFFF}};
  for (const auto& c : cases) {
    EXPECT_EQ(bits(rsas(0, c.mode)), c.positive);
    EXPECT_EQ(bits(rsas(1, c.mode)), c.negative);
  }
  MEMOSAD0 = std::bit_cast<double>(uint64_t{0xFFF8000000000000});
  EXPECT_EQ(bits(rsas(0, kNearest)), 0xFFC00000u);
  // 1e-50 is less than half of 2^-149, so nearest gives +0, while rounding up gives the smallest
  // subnormal, bits 1.
  MEMOSAD0 = 1e-50;
  EXPECT_EQ(bits(rsas(0, kNearest)), 0u);
  EXPECT_EQ(bits(rsas(0, Rounding::kUp)), 1u);
}

using PointerFormsTest = DriverTest;

TEST_F(PointerFormsTest, PeadWritesItsAreaOnEveryCall) {
  fake.raw[3] = 2052;
  double area = 123.0;
  const double* result = pead(3, area);
  EXPECT_EQ(result, &area);
  EXPECT_EQ(bits(area), bits(volts_of_points(2052)));
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].channel, 3);

  fake.calls.clear();
  for (int32_t channel : {9, 8, -1}) {
    // The area is refilled so that -777.0 left by the previous channel cannot pass for a new
    // write.
    area = 123.0;
    EXPECT_EQ(pead(channel, area), &area);
    EXPECT_EQ(bits(area), bits(-777.0)) << channel;
  }
  EXPECT_TRUE(fake.calls.empty());
}

// Each entry has its own area: filling one leaves the other as it was.
TEST_F(PointerFormsTest, AreasAreIndependent) {
  fake.raw[2] = 0;
  fake.raw[5] = 4095;
  double pead_area = 0.0, pstdead_area = 0.0;
  pead(2, pead_area);
  pead(5, pstdead_area);
  EXPECT_EQ(pead_area, -5.0);
  EXPECT_EQ(pstdead_area, 5.0);
  // Input 9 does not exist, so this call overwrites the first area with -777.0; the second must
  // still hold its reading.
  pead(9, pead_area);
  EXPECT_EQ(pstdead_area, 5.0);
}

TEST_F(PointerFormsTest, PsadReadsTheCallersDoubleAndReturnsItsOwnArea) {
  const double volts = -2.0;
  double area = 0.0;
  const double* result = psad(1, &volts, area);
  EXPECT_EQ(result, &area);
  EXPECT_NE(result, &volts);
  EXPECT_EQ(area, -2.0);
  EXPECT_EQ(volts, -2.0);
  ASSERT_EQ(fake.calls.size(), 1u);
  EXPECT_EQ(fake.calls[0].op, DriverOp::kSetValue);
  EXPECT_EQ(fake.calls[0].channel, 1);
  EXPECT_EQ(fake.calls[0].volts, -2.0);
  EXPECT_EQ(MEMOSAD1, -2.0);

  fake.calls.clear();
  // The area still held -2.0 from the call that succeeded.
  area = 0.0;
  EXPECT_EQ(psad(2, &volts, area), &area);
  EXPECT_EQ(bits(area), bits(-777.0));
  EXPECT_TRUE(fake.calls.empty());
}

// A null pointer is no value: -777.0 in the area, no driver call, no memory touched.
TEST_F(PointerFormsTest, PsadWithANullPointerSetsNothing) {
  MEMOSAD0 = 1.5;
  MEMOSAD1 = -1.5;
  // Outputs 0 and 1 exist and 2 does not, yet a null pointer gives the same result for each.
  for (int32_t channel : {0, 1, 2}) {
    double area = 0.0;
    EXPECT_EQ(psad(channel, nullptr, area), &area);
    EXPECT_EQ(bits(area), bits(-777.0));
  }
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(MEMOSAD0, 1.5);
  EXPECT_EQ(MEMOSAD1, -1.5);
}

TEST_F(PointerFormsTest, PeasNarrowsTheReadingInTheGivenMode) {
  fake.raw[3] = 52;  // -4.873015873015873 V, not a single
  const double volts = volts_of_points(52);
  float down = 0.0f, up = 0.0f;
  EXPECT_EQ(peas(3, Rounding::kDown, down), &down);
  EXPECT_EQ(peas(3, Rounding::kUp, up), &up);
  EXPECT_LT(static_cast<double>(down), volts);
  EXPECT_GT(static_cast<double>(up), volts);
  // The reading is negative, so stepping from down toward zero must land on up: the two are
  // neighbours with the reading between them.
  EXPECT_EQ(std::nextafter(down, 0.0f), up);
  for (Rounding mode : kModes) {
    float area = 0.0f;
    peas(3, mode, area);
    EXPECT_EQ(bits(area), bits(narrow_to_single(volts, mode)));
  }
  // Two calls above and one for each mode, each reading the driver once.
  EXPECT_EQ(fake.count(DriverOp::kContents), 2u + std::size(kModes));

  fake.calls.clear();
  float area = 1.0f;
  EXPECT_EQ(peas(8, kNearest, area), &area);
  EXPECT_EQ(bits(area), kInvalidSingleBits);
  EXPECT_TRUE(fake.calls.empty());
}

}  // namespace
}  // namespace esao
