// The driver seam's default: until a driver is bound, the core runs on one that does
// nothing, so a test that forgets its fake gets readings of 0 rather than a crash.
#include <gtest/gtest.h>

#include <cstring>

#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "channels/sensor_catalogue.h"
#include "driver/driver.h"
#include "tests/unit/fake_driver.h"

namespace esao::testing {
namespace {

class NullDriverTest : public DriverTest {
 protected:
  void SetUp() override {
    DriverTest::SetUp();
    driver = null_driver();
  }
};

TEST_F(NullDriverTest, ReadsZeroAndSensorCodeZero) {
  EXPECT_EQ(ea(3), 0);
  EXPECT_EQ(ead(3), -5.0);
  NameText area;
  EXPECT_STREQ(nea(0, area), "A0 Spectro");
}

TEST_F(NullDriverTest, OutputsAreRememberedThoughTheyGoNowhere) {
  EXPECT_EQ(sad(1, 2.5), 2.5);
  EXPECT_EQ(rsad(1), 2.5);
  EXPECT_EQ(sa(0, 100), 100);
  EXPECT_EQ(rsa(0), 100);
  // Nothing reached the fake: the null driver was bound instead.
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(NullDriverTest, StartsWithoutCrashing) {
  start_driver();
  EXPECT_TRUE(fake.calls.empty());
}

using DriverStartUp = DriverTest;

// The start-up sequence on a bound driver: StartDll with 0, then DRVInitInterface, once each
// and nothing else, whatever the channel state before.
TEST_F(DriverStartUp, StartsWithZeroThenOpensTheInterfaceOnce) {
  fake.raw.fill(0xFFFF);
  fake.sensor_codes.fill(0xFFFF);
  start_driver();
  ASSERT_EQ(fake.calls.size(), 2u);
  EXPECT_EQ(fake.calls[0].op, DriverOp::kStart);
  EXPECT_EQ(fake.calls[0].channel, 0);  // the start code
  EXPECT_EQ(fake.calls[1].op, DriverOp::kInitInterface);
  EXPECT_EQ(fake.calls[1].channel, 0);
}

}  // namespace
}  // namespace esao::testing
