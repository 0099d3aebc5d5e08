// The simulated interface: what the five driver operations answer, given the scenario in
// use, what tests have scripted, the outputs set so far and the simulation clock; and the
// log of every call. Plain C++, no Windows header: the DLL's exports (driver_operations.cpp,
// scripting.cpp) hold one of these and feed it the clock.
#pragma once

#include <cstdint>
#include <string>

#include "simulator/esaousb_sim.h"
#include "simulator/scenario.h"

namespace esao::sim {

class Interface {
 public:
  Interface();

  const Scenario& scenario() const { return scenario_; }
  // Puts a scenario in place; scripted readings and outputs stay as they are.
  void use_scenario(const Scenario& scenario);

  // The driver operations. Only the low 16 bits of a sensor code's channel count; readings
  // and outputs take the channel as given.
  uint32_t sensor_code(int32_t channel) const;
  uint32_t reading(int32_t channel, double seconds);
  void set_output(int32_t channel, uint64_t volts_bits);

  // Scripting: a fixed driver result for input 0..7 (other channels are ignored), until reset.
  void script_reading(int32_t channel, uint32_t result);
  void script_sensor_code(int32_t channel, uint32_t result);
  // Back to the scenario's inputs, noise generators restarted, outputs cleared; the log
  // is left to the caller.
  void reset();

  // The bits of the last voltage set on output 0 or 1; false when none was set.
  bool output_bits(int32_t channel, uint64_t& bits) const;

  // What input 0..7 carries now as a scenario line, followed by " (scripted)" when a test
  // has fixed its reading or code; empty for other channels.
  std::string describe_input(int32_t channel) const;

  // The call log: the last SIM_LOG_CAPACITY calls, counted since the last clear.
  void log_call(int32_t op, int32_t argument, uint64_t volts_bits = 0);
  uint32_t call_count() const { return call_count_; }
  bool call(uint32_t index, SimCall& call) const;
  void clear_log() { call_count_ = 0; }

 private:
  struct Input {
    bool scripted_raw = false;
    bool scripted_code = false;
    uint32_t raw = 0;
    uint32_t code = 0;
    uint32_t noise_state = 1;
  };

  Scenario scenario_;
  Input inputs_[kInputCount];
  bool output_set_[kOutputCount] = {};
  uint64_t output_bits_[kOutputCount] = {};
  SimCall call_log_[SIM_LOG_CAPACITY] = {};
  uint32_t call_count_ = 0;
};

}  // namespace esao::sim
