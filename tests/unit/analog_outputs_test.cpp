#include "channels/analog_outputs.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "channels/analog_inputs.h"
#include "channels/binary_channels.h"
#include "channels/library_state.h"
#include "tests/support/host_fpu.h"
#include "tests/unit/exact_volts.h"
#include "tests/unit/fake_driver.h"

namespace esao {
namespace {

using testing::call_under_control_word;
using testing::DriverOp;
using testing::DriverTest;
using testing::FpuAfterCall;
using testing::kHostControlWords;

uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }

// Voltages sent by `sa`: points × 10 / 4095 (− 5 on output 1) rounded to 64 bits, then once
// to double. Worked out with exact rational arithmetic, not with the code under test; the
// notes give what double-precision steps would send instead where it differs.
const struct SaCase {
  int32_t output;
  int32_t points;
  double volts;
} kSaCases[] = {
    {0, 0, 0x0.0p+0},
    {0, 1, 0x1.4014014014014p-9},
    {0, 52, 0x1.0410410410410p-3},
    {0, 2048, 0x1.4014014014014p+2},
    {0, 4095, 0x1.4000000000000p+3},  // exactly 10.0
    {0, 4096, 0x1.4014014014014p+3},
    {0, 5000, 0x1.86b86b86b86b8p+3},  // about 12.21
    {0, 65535, 0x1.4012c12c12c13p+7},
    {0, 70000, 0x1.55e15e15e15e1p+7},
    {0, -1, -0x1.4014014014014p-9},  // about -0.0024
    {0, -4095, -0x1.4000000000000p+3},
    {0, 214748364, 0x1.001000f00f00fp+19},  // the largest tenfold within 32 bits
    {0, 214748365, 0x1.0010010410410p+19},  // the smallest one beyond
    {0, INT32_MAX, 0x1.4014013d93d94p+22},
    {0, INT32_MIN, -0x1.4014014014014p+22},
    {1, 0, -0x1.4000000000000p+2},  // exactly -5.0
    {1, 1, -0x1.3fd7fd7fd7fd8p+2},
    {1, 52, -0x1.37df7df7df7dfp+2},    // -4.873015873015873 (doubles: ...735)
    {1, 2048, 0x1.4014014014014p-10},  // about 0.0012 (doubles: 0.0012210012210012167)
    {1, 2052, 0x1.6816816816816p-7},   // 0.010989010989010988 (doubles: ...1095)
    {1, 4095, 0x1.4000000000000p+2},   // exactly 5.0
    {1, 5000, 0x1.cd70d70d70d71p+2},   // (doubles: 7.210012210012209)
    {1, 70000, 0x1.4be15e15e15e1p+7},
    {1, -1, -0x1.4028028028028p+2},
    {1, INT32_MAX, 0x1.4013ed3d93d94p+22},
    {1, INT32_MIN, -0x1.4014154014014p+22},
};

using AnalogOutputs = DriverTest;

TEST_F(AnalogOutputs, SaSendsTheExtendedPrecisionVoltage) {
  for (const SaCase& c : kSaCases) {
    fake.calls.clear();
    EXPECT_EQ(sa(c.output, c.points), c.points);
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].op, DriverOp::kSetValue);
    EXPECT_EQ(fake.calls[0].channel, c.output);
    EXPECT_EQ(bits(fake.calls[0].volts), bits(c.volts))
        << "output " << c.output << " points " << c.points << ": sent " << fake.calls[0].volts
        << ", expected " << c.volts;
  }
}

TEST_F(AnalogOutputs, SaGivesTheSameBitsUnderAnyHostControlWord) {
  for (uint16_t cw : kHostControlWords) {
    for (const SaCase& c : kSaCases) {
      fake.calls.clear();
      int32_t returned = 0;
      const FpuAfterCall after =
          call_under_control_word(cw, [&] { returned = sa(c.output, c.points); });
      EXPECT_TRUE(after.control_kept()) << std::hex << cw;
      EXPECT_EQ(after.unmasked_flags(), 0);
      EXPECT_EQ(returned, c.points);
      ASSERT_EQ(fake.calls.size(), 1u);
      EXPECT_EQ(bits(fake.calls[0].volts), bits(c.volts))
          << std::hex << "cw 0x" << cw << std::dec << " output " << c.output << " points "
          << c.points;
    }
  }
}

// Every 16-bit point value on both outputs, from the tables and from the run-time
// computation, against the conversion worked out with integer arithmetic alone; the tables
// under host settings whose precision or rounding would change a computed value.
TEST(OutputVolts, EverySixteenBitValueMatchesTheExactArithmetic) {
  for (int32_t output : {0, 1}) {
    for (int32_t points = 0; points <= 0xFFFF; ++points) {
      const uint64_t exact = bits(testing::exact::scaled_volts(points, output == 1));
      ASSERT_EQ(bits(volts_of_output_points(output, points)), exact)
          << "output " << output << " points " << points;
      ASSERT_EQ(bits(volts_of_output_points_computed(output, points)), exact)
          << "output " << output << " points " << points;
    }
  }
  for (uint16_t cw : {uint16_t{0x007F}, uint16_t{0x0B7F}}) {
    for (int32_t output : {0, 1}) {
      for (int32_t points = 0; points <= 4095; ++points) {
        double table = 0, computed = 0;
        call_under_control_word(cw, [&] {
          table = volts_of_output_points(output, points);
          computed = volts_of_output_points_computed(output, points);
        });
        const uint64_t exact = bits(testing::exact::scaled_volts(points, output == 1));
        ASSERT_EQ(bits(table), exact) << std::hex << "cw 0x" << cw << std::dec << " output "
                                      << output << " points " << points;
        ASSERT_EQ(bits(computed), exact) << std::hex << "cw 0x" << cw << std::dec << " output "
                                         << output << " points " << points;
      }
    }
  }
}

// The exact arithmetic itself gives the worked-out vectors.
TEST(OutputVolts, ExactArithmeticGivesTheKnownVoltages) {
  for (const SaCase& c : kSaCases) {
    EXPECT_EQ(bits(testing::exact::scaled_volts(c.points, c.output == 1)), bits(c.volts))
        << "output " << c.output << " points " << c.points;
  }
}

TEST(OutputVolts, GreenOutputMatchesTheInputScale) {
  // Output 1 spans -5..+5 V as the inputs do: a reading of 52 and 52 points sent are the
  // same voltage.
  EXPECT_EQ(bits(volts_of_output_points(1, 52)), bits(-4.873015873015873));
  EXPECT_EQ(bits(volts_of_points(52)), bits(-4.873015873015873));
}

TEST_F(AnalogOutputs, SaRemembersTheLow16BitsOfThePoints) {
  const struct {
    int32_t output;
    int32_t points;
    int32_t read_back;
  } cases[] = {{0, 5000, 5000}, {0, -1, 65535},    {0, 70000, 4464},      {1, 100, 100},
               {1, 65536, 0},   {1, INT32_MIN, 0}, {0, INT32_MAX, 65535}, {1, -32768, 32768}};
  for (const auto& c : cases) {
    EXPECT_EQ(sa(c.output, c.points), c.points);
    EXPECT_EQ(rsa(c.output), c.read_back) << c.output << " " << c.points;
  }
  EXPECT_EQ(MEMOSA0, 65535);
  EXPECT_EQ(MEMOSA1, 32768);
}

TEST_F(AnalogOutputs, PointAndVoltMemoriesAreIndependent) {
  EXPECT_EQ(sad(1, 2.5), 2.5);
  EXPECT_EQ(sad(0, -1.25), -1.25);
  EXPECT_EQ(sa(1, 100), 100);
  EXPECT_EQ(rsa(1), 100);
  EXPECT_EQ(rsad(1), 2.5);  // the last value given to sad, not the one sa sent
  EXPECT_EQ(rsa(0), 0);     // output 0 untouched by sa on output 1
  EXPECT_EQ(sa(0, 7), 7);
  EXPECT_EQ(sad(0, 3.0), 3.0);
  EXPECT_EQ(rsa(0), 7);
  EXPECT_EQ(rsad(0), 3.0);
  EXPECT_EQ(rsa(1), 100);
  EXPECT_EQ(rsad(1), 2.5);
}

TEST_F(AnalogOutputs, SadHandsTheVoltageOnBitForBit) {
  const uint64_t patterns[] = {
      0x0000000000000000u,  // +0.0
      0x8000000000000000u,  // -0.0
      0x0000000000000001u,  // smallest subnormal
      0x800FFFFFFFFFFFFFu,  // largest negative subnormal
      0x7FEFFFFFFFFFFFFFu,  // largest double
      0x7FF0000000000000u,  // +inf
      0xFFF0000000000000u,  // -inf
      0x7FF8000000012345u,  // quiet NaN with a payload
      0xFFFC00000000ABCDu,  // negative quiet NaN with a payload
      0x4024000000000001u,  // just above 10 V: no clamping
      0xC08848CCCCCCCCCDu,  // -777.1: close to the sentinel, still a voltage
  };
  for (int32_t output : {0, 1}) {
    for (uint64_t pattern : patterns) {
      fake.calls.clear();
      const double volts = std::bit_cast<double>(pattern);
      EXPECT_EQ(bits(sad(output, volts)), pattern) << std::hex << pattern;
      ASSERT_EQ(fake.calls.size(), 1u);
      EXPECT_EQ(fake.calls[0].op, DriverOp::kSetValue);
      EXPECT_EQ(fake.calls[0].channel, output);
      EXPECT_EQ(bits(fake.calls[0].volts), pattern) << std::hex << pattern;
      EXPECT_EQ(bits(rsad(output)), pattern) << std::hex << pattern;
      EXPECT_EQ(bits(output == 0 ? MEMOSAD0 : MEMOSAD1), pattern);
    }
  }
}

TEST_F(AnalogOutputs, SadHandsOnASignalingNanQuieted) {
  // The one voltage that cannot go on bit for bit: on the 32-bit target, loading it into an
  // x87 register raises the invalid-operation exception, so `sad` quiets it first, the same
  // on every target. (Built for 32 bits, this call site itself already loads and quiets the
  // argument; there, the ABI suite is the one to hand over the bits under unmasked flags.)
  const struct {
    uint64_t given, passed;
  } cases[] = {{0x7FF0000000000001u, 0x7FF8000000000001u},
               {0xFFF4000000000000u, 0xFFFC000000000000u},
               {0x7FF7FFFFFFFFFFFFu, 0x7FFFFFFFFFFFFFFFu}};
  for (const auto& c : cases) {
    fake.calls.clear();
    EXPECT_EQ(bits(sad(1, std::bit_cast<double>(c.given))), c.passed) << std::hex << c.given;
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(bits(fake.calls[0].volts), c.passed) << std::hex << c.given;
    EXPECT_EQ(bits(MEMOSAD1), c.passed) << std::hex << c.given;
  }
}

TEST_F(AnalogOutputs, InvalidChannelsChangeNothingAndCallNothing) {
  sa(0, 11);
  sa(1, 22);
  sad(0, 1.5);
  sad(1, -2.5);
  fake.calls.clear();
  for (int32_t channel : {-1, -3, 2, 3, 0x10000, 0x10001, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(sa(channel, 1000), 777) << channel;
    EXPECT_EQ(bits(sad(channel, 4.0)), bits(-777.0)) << channel;
    EXPECT_EQ(rsa(channel), 777) << channel;
    EXPECT_EQ(bits(rsad(channel)), bits(-777.0)) << channel;
    EXPECT_STREQ(nsa(channel), "") << channel;
    EXPECT_STREQ(nsad(channel), "") << channel;
  }
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(MEMOSA0, 11);
  EXPECT_EQ(MEMOSA1, 22);
  EXPECT_EQ(MEMOSAD0, 1.5);
  EXPECT_EQ(MEMOSAD1, -2.5);
}

TEST_F(AnalogOutputs, FreshLibraryReadsBackZero) {
  for (int32_t output : {0, 1}) {
    EXPECT_EQ(rsa(output), 0);
    EXPECT_EQ(bits(rsad(output)), bits(0.0));
  }
  EXPECT_TRUE(fake.calls.empty());  // read-backs come from the memories
}

TEST_F(AnalogOutputs, NamesAreFixedTexts) {
  EXPECT_STREQ(nsa(0), "SA0 jaune (0..4095)");
  EXPECT_STREQ(nsa(1), "SA1 verte (0..4095)");
  EXPECT_STREQ(nsad(0), "SA0 jaune (0..10volts)");
  EXPECT_STREQ(nsad(1), "SA1 verte (-5..+5volts)");
}

TEST_F(AnalogOutputs, NamesAreConstantsThatNoCallChanges) {
  // The same pointer at every call, each name its own, whatever was called in between; the
  // shared empty text for other channels.
  const char* names[] = {nsa(0), nsa(1), nsad(0), nsad(1)};
  sa(1, 100);
  sad(0, 2.5);
  EXPECT_STREQ(nsa(1), "SA1 verte (0..4095)");
  EXPECT_STREQ(nsad(1), "SA1 verte (-5..+5volts)");
  EXPECT_EQ(nsa(0), names[0]);
  EXPECT_EQ(nsa(1), names[1]);
  EXPECT_EQ(nsad(0), names[2]);
  EXPECT_EQ(nsad(1), names[3]);
  EXPECT_STREQ(names[0], "SA0 jaune (0..4095)");
  EXPECT_STREQ(names[2], "SA0 jaune (0..10volts)");
  for (int32_t output : {-1, 2}) {
    EXPECT_EQ(nsa(output), kEmptyText) << output;
    EXPECT_EQ(nsad(output), kEmptyText) << output;
  }
}

}  // namespace
}  // namespace esao
