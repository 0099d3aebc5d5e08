/*
 * Plain functions bound to the driver seam log each call in one shared fake and answer from its
 * tables, so a test scripts readings first and inspects calls afterwards.
 */
#include "tests/unit/fake_driver.h"

#include "channels/library_state.h"

namespace esao::testing {
namespace {

FakeDriver the_fake;

ESAO_DRIVER_EAX_CALL void start(int32_t code) {
  the_fake.calls.push_back({DriverOp::kStart, code, 0.0});
}
void ESAO_DRIVER_CALL init_interface() {
  the_fake.calls.push_back({DriverOp::kInitInterface, 0, 0.0});
}
uint32_t ESAO_DRIVER_CALL sensor_code(int32_t channel) {
  the_fake.calls.push_back({DriverOp::kSensorCode, channel, 0.0});
  // A channel outside 0 to 7 throws std::out_of_range, after the call is recorded; -1 casts to a
  // huge index.
  return the_fake.sensor_codes.at(static_cast<size_t>(channel));
}
uint32_t ESAO_DRIVER_CALL contents(int32_t channel) {
  the_fake.calls.push_back({DriverOp::kContents, channel, 0.0});
  return the_fake.raw.at(static_cast<size_t>(channel));
}
void ESAO_DRIVER_CALL set_value(int32_t channel, double volts) {
  the_fake.calls.push_back({DriverOp::kSetValue, channel, volts});
}

}  // namespace

// The bound functions use the_fake, whichever object this is called on.
void FakeDriver::bind() { driver = {start, init_interface, sensor_code, contents, set_value}; }

size_t FakeDriver::count(DriverOp op) const {
  size_t n = 0;
  for (const DriverCall& call : calls) n += call.op == op;
  return n;
}

FakeDriver& fake_driver() { return the_fake; }

void DriverTest::SetUp() {
  // Assigning in place keeps the address, so the fixture's reference stays valid.
  the_fake = FakeDriver{};
  the_fake.bind();
  reset_library_state();
}

}  // namespace esao::testing
