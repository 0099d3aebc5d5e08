#include "channels/analog_inputs.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/support/host_fpu.h"
#include "tests/unit/exact_volts.h"
#include "tests/unit/fake_driver.h"

namespace esao {
namespace {

using testing::DriverOp;
using testing::DriverTest;

struct VoltsCase {
  uint32_t driver_result;
  uint64_t volts_bits;  // the exact double
};

// Raw readings and their volts; 52 and 2052 show the extended-precision steps in the last
// bit (double steps would give -4.8730158730158735 and 0.01098901098901095).
constexpr VoltsCase kVoltsCases[] = {
    {0, std::bit_cast<uint64_t>(-5.0)},
    {2048, std::bit_cast<uint64_t>(0.001221001221001221)},
    {4095, std::bit_cast<uint64_t>(5.0)},
    {52, std::bit_cast<uint64_t>(-4.873015873015873)},
    {2052, std::bit_cast<uint64_t>(0.010989010989010988)},
    {65535, std::bit_cast<uint64_t>(155.03663003663004)},
    // Only the low 16 bits count.
    {0xABCD0000u + 52, std::bit_cast<uint64_t>(-4.873015873015873)},
};

class AnalogInputs : public DriverTest {};

TEST_F(AnalogInputs, VoltsAreExactForKnownReadings) {
  for (const VoltsCase& c : kVoltsCases) {
    fake.raw[3] = c.driver_result;
    EXPECT_EQ(std::bit_cast<uint64_t>(ead(3)), c.volts_bits) << "driver result " << c.driver_result;
  }
}

TEST_F(AnalogInputs, RawPointsAreTheLow16BitsUnscaled) {
  constexpr struct {
    uint32_t driver_result;
    int32_t points;
  } kCases[] = {{0, 0},           {2048, 2048},     {4095, 4095}, {65535, 65535},
                {0x12340005u, 5}, {0xFFFF0000u, 0}, {777, 777}};
  for (const auto& c : kCases) {
    fake.raw[7] = c.driver_result;
    EXPECT_EQ(ea(7), c.points) << "driver result " << c.driver_result;
  }
}

TEST_F(AnalogInputs, ValidChannelsReachTheDriverWithTheirNumber) {
  for (int32_t channel = 0; channel < 8; ++channel) {
    fake.calls.clear();
    ea(channel);
    ead(channel);
    ASSERT_EQ(fake.calls.size(), 2u);
    for (const auto& call : fake.calls) {
      EXPECT_EQ(call.op, DriverOp::kContents);
      EXPECT_EQ(call.channel, channel);
    }
  }
}

TEST_F(AnalogInputs, InvalidChannelsGiveSentinelsWithoutDriverCall) {
  for (int32_t channel : {8, -1, 9, 100, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(ea(channel), 777) << channel;
    EXPECT_EQ(std::bit_cast<uint64_t>(ead(channel)), std::bit_cast<uint64_t>(-777.0)) << channel;
  }
  EXPECT_TRUE(fake.calls.empty());
}

// Every 16-bit reading against the conversion worked out with integer arithmetic alone: the
// table of the converter's 0..4095, and the run-time computation the readings above use.
TEST(VoltsOfPoints, EveryReadingMatchesTheExactArithmetic) {
  for (uint32_t points = 0; points <= 0xFFFF; ++points) {
    const uint64_t exact = std::bit_cast<uint64_t>(testing::exact::scaled_volts(points, true));
    ASSERT_EQ(std::bit_cast<uint64_t>(volts_of_points(static_cast<uint16_t>(points))), exact)
        << points;
    ASSERT_EQ(std::bit_cast<uint64_t>(volts_of_points_computed(static_cast<uint16_t>(points))),
              exact)
        << points;
  }
}

// The exact arithmetic itself gives the vectors above.
TEST(VoltsOfPoints, ExactArithmeticGivesTheKnownVolts) {
  for (const VoltsCase& c : kVoltsCases) {
    EXPECT_EQ(std::bit_cast<uint64_t>(
                  testing::exact::scaled_volts(static_cast<uint16_t>(c.driver_result), true)),
              c.volts_bits)
        << c.driver_result;
  }
}

class UnderHostSetting : public ::testing::TestWithParam<uint16_t> {};

TEST_P(UnderHostSetting, VoltsKeepTheirBitsAndTheCallerKeepsItsSetting) {
  for (uint32_t points : {0u, 52u, 2048u, 2052u, 4095u, 4096u, 65535u}) {
    double volts = 0, computed = 0;
    const testing::FpuAfterCall after = testing::call_under_control_word(GetParam(), [&] {
      volts = volts_of_points(static_cast<uint16_t>(points));
      computed = volts_of_points_computed(static_cast<uint16_t>(points));
    });
    const uint64_t exact = std::bit_cast<uint64_t>(testing::exact::scaled_volts(points, true));
    EXPECT_EQ(std::bit_cast<uint64_t>(volts), exact) << points;
    EXPECT_EQ(std::bit_cast<uint64_t>(computed), exact) << points;
    EXPECT_TRUE(after.control_kept()) << std::hex << after.control;
    // Nothing left pending that the caller has unmasked.
    EXPECT_EQ(after.unmasked_flags(), 0) << std::hex << after.status;
  }
}

// Named by the control word, e.g. HostSettings/UnderHostSetting.Volts.../cw_0B7F.
std::string control_word_name(const ::testing::TestParamInfo<uint16_t>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "cw_%04X", info.param);
  return name;
}

INSTANTIATE_TEST_SUITE_P(HostSettings, UnderHostSetting,
                         ::testing::ValuesIn(testing::kHostControlWords), control_word_name);
// Every exception unmasked, inexact result included: the table lookup raises nothing, and
// the computation runs under the library's own masked setting.
INSTANTIATE_TEST_SUITE_P(EveryExceptionUnmasked, UnderHostSetting, ::testing::Values(0x0360),
                         control_word_name);

}  // namespace
}  // namespace esao
