// The simulated interface: what the driver operations answer under a scenario, scripted
// readings and codes, the outputs, and the call log.
#include "simulator/interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "simulator/scenario_reader.h"

namespace esao::sim {
namespace {

uint64_t bits_of(double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);
  return bits;
}

Scenario scenario_of(const char* text) {
  Scenario scenario = default_scenario();
  std::string errors;
  EXPECT_EQ(apply_scenario(text, scenario, errors), 0) << errors;
  return scenario;
}

TEST(Interface, StartsWithTheBuiltInInputs) {
  Interface simulated;
  EXPECT_EQ(simulated.sensor_code(0), 31u);
  EXPECT_EQ(simulated.sensor_code(5), 255u);
  EXPECT_EQ(simulated.reading(0, 5.0), 3686u);  // sine 0 4 20 at its top
  EXPECT_EQ(simulated.reading(3, 0.0), 2764u);  // constant 1.75
  EXPECT_EQ(simulated.describe_input(5), "input C1 sensor 255 follows output 1");
}

TEST(Interface, ChannelsOutsideTheInputsReadZero) {
  Interface simulated;
  for (int32_t channel : {-1, 8, 0x10000, INT32_MIN}) {
    EXPECT_EQ(simulated.reading(channel, 0), 0u) << channel;
    EXPECT_EQ(simulated.describe_input(channel), "") << channel;
  }
  // Only the low 16 bits of a sensor code's channel count.
  EXPECT_EQ(simulated.sensor_code(0x10005), 255u);
  EXPECT_EQ(simulated.sensor_code(8), 0u);
}

TEST(Interface, ScriptedResultsOverrideTheScenarioUntilReset) {
  Interface simulated;
  simulated.script_reading(2, 0x12345678u);
  simulated.script_sensor_code(2, 0xABCD0012u);
  simulated.script_reading(8, 1);  // ignored
  EXPECT_EQ(simulated.reading(2, 0), 0x12345678u);
  EXPECT_EQ(simulated.sensor_code(2), 0xABCD0012u);
  EXPECT_EQ(simulated.describe_input(2), "input B0 sensor 0xABCD0012 raw 305419896 (scripted)");
  simulated.reset();
  EXPECT_EQ(simulated.sensor_code(2), 18u);
  EXPECT_EQ(simulated.describe_input(2), "input B0 sensor 18 sine 1.2 0.3 60");
}

TEST(Interface, InputsFollowTheOutputsSet) {
  Interface simulated;
  simulated.use_scenario(scenario_of("input D0 follows output 0"));
  EXPECT_EQ(simulated.reading(5, 0), 2048u);  // 0 V before any output is set
  uint64_t bits = 0;
  EXPECT_FALSE(simulated.output_bits(1, bits));
  simulated.set_output(1, bits_of(2.5));
  simulated.set_output(0x10000, bits_of(7.0));  // output 0: low 16 bits of the channel
  simulated.set_output(2, bits_of(1.0));        // no such output
  EXPECT_EQ(simulated.reading(5, 0), 3071u);
  EXPECT_EQ(simulated.reading(6, 0), 4095u);
  ASSERT_TRUE(simulated.output_bits(1, bits));
  EXPECT_EQ(bits, bits_of(2.5));
  EXPECT_FALSE(simulated.output_bits(2, bits));
  simulated.reset();
  EXPECT_FALSE(simulated.output_bits(1, bits));
}

TEST(Interface, TheCallLogKeepsTheLastCalls) {
  Interface simulated;
  EXPECT_EQ(simulated.call_count(), 0u);
  for (uint32_t i = 0; i < SIM_LOG_CAPACITY + 10; ++i) {
    simulated.log_call(SIM_OP_CONTENU_CANAL, static_cast<int32_t>(i), i);
  }
  EXPECT_EQ(simulated.call_count(), SIM_LOG_CAPACITY + 10);
  SimCall call{};
  EXPECT_FALSE(simulated.call(9, call));  // overwritten
  ASSERT_TRUE(simulated.call(10, call));
  EXPECT_EQ(call.argument, 10);
  ASSERT_TRUE(simulated.call(SIM_LOG_CAPACITY + 9, call));
  EXPECT_EQ(call.op, SIM_OP_CONTENU_CANAL);
  EXPECT_EQ(call.volts_bits, SIM_LOG_CAPACITY + 9u);
  EXPECT_FALSE(simulated.call(SIM_LOG_CAPACITY + 10, call));
  simulated.clear_log();
  EXPECT_EQ(simulated.call_count(), 0u);
  EXPECT_FALSE(simulated.call(0, call));
}

}  // namespace
}  // namespace esao::sim
