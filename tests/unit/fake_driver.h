// A scripted stand-in for the vendor driver, bound to the driver seam for unit tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "driver/driver.h"

namespace esao::testing {

enum class DriverOp { kStart, kInitInterface, kSensorCode, kContents, kSetValue };

struct DriverCall {
  DriverOp op;
  int32_t channel;  // 0 for the calls without a channel; the start code for kStart
  double volts;     // kSetValue only
};

// The fake answers from per-input tables (full 32-bit results, so tests can put garbage
// in the upper 16 bits) and records every call in order.
struct FakeDriver {
  std::array<uint32_t, 8> raw{};
  std::array<uint32_t, 8> sensor_codes{};
  std::vector<DriverCall> calls;

  // Binds this fake to esao::driver; only one fake is bound at a time.
  void bind();

  size_t count(DriverOp op) const;
};

// The currently bound fake.
FakeDriver& fake_driver();

// A fresh library on a fresh fake for every test: memories zero, no calls recorded.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override;
  FakeDriver& fake = fake_driver();
};

}  // namespace esao::testing
