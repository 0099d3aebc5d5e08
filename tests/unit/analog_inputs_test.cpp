#include "channels/analog_inputs.h"

#include <bit>
#include <cstdint>

#include "fpu/x87.h"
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
  } kCases[] = {{0, 0}, {2048, 2048}, {4095, 4095}, {65535, 65535}, {0x12340005u, 5},
                {0xFFFF0000u, 0}, {777, 777}};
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

// The table is what the compiler computed in extended precision; the run-time computation
// under the guard must agree for every 16-bit reading, and both under any caller setting.
TEST(VoltsOfPoints, TableAgreesWithRunTimeComputationForEveryReading) {
  for (uint32_t points = 0; points <= 0xFFFF; ++points) {
    ASSERT_EQ(std::bit_cast<uint64_t>(volts_of_points(static_cast<uint16_t>(points))),
              std::bit_cast<uint64_t>(volts_of_points_computed(static_cast<uint16_t>(points))))
        << points;
  }
}

class UnderControlWord : public ::testing::TestWithParam<uint16_t> {
 protected:
  void SetUp() override {
    saved_ = x87::control_word();
    // Flags left by earlier tests would fire as soon as their exceptions are unmasked.
    __asm__ volatile("fnclex");
    x87::set_control_word(GetParam());
  }
  void TearDown() override { x87::set_control_word(saved_); }
  uint16_t saved_ = 0;
};

TEST_P(UnderControlWord, VoltsKeepTheirBitsAndTheCallerKeepsItsSetting) {
  const uint16_t caller = x87::control_word();
  for (uint32_t points : {0u, 52u, 2048u, 2052u, 4095u, 4096u, 65535u}) {
    const double volts = volts_of_points(static_cast<uint16_t>(points));
    const double computed = volts_of_points_computed(static_cast<uint16_t>(points));
    EXPECT_EQ(x87::control_word(), caller);
    x87::set_control_word(x87::kExtendedNearestMasked);
    const double reference = volts_of_points_computed(static_cast<uint16_t>(points));
    x87::set_control_word(caller);
    EXPECT_EQ(std::bit_cast<uint64_t>(volts), std::bit_cast<uint64_t>(reference)) << points;
    EXPECT_EQ(std::bit_cast<uint64_t>(computed), std::bit_cast<uint64_t>(reference)) << points;
  }
  // Nothing left pending that the caller has unmasked.
  const uint16_t unmasked = static_cast<uint16_t>(~caller & x87::kExceptionMasks);
  EXPECT_EQ(x87::status_word() & unmasked, 0) << std::hex << x87::status_word();
}

INSTANTIATE_TEST_SUITE_P(HostSettings, UnderControlWord,
                         ::testing::Values(0x037F, 0x027F, 0x007F, 0x1332, 0x077F, 0x0B7F,
                                           0x0F7F, 0x0360));

}  // namespace
}  // namespace esao
