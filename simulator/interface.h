// The simulated interface: what the five driver operations answer, given the scenario in
// use and its changes over time, the faults it sets, what tests have scripted, the outputs
// set so far and the simulation clock; and the log of every call. Plain C++, no Windows
// header: the DLL's exports (driver_operations.cpp, scripting.cpp) hold one of these and
// feed it the clock. It computes in doubles: its callers run it under a known x87 setting
// (the exports set one before anything else).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "simulator/call_time.h"
#include "simulator/esaousb_sim.h"
#include "simulator/scenario.h"

namespace esao::sim {

class Interface {
 public:
  Interface();

  // Puts a scenario in place as the clock reads `seconds`: its start, then every change due
  // by then. Scripted readings, codes and the outputs set stay as they are.
  void use_scenario(const Scenario& scenario, double seconds);
  void use_scenario(Scenario&& scenario, double seconds);
  const Scenario& scenario() const { return scenario_; }
  // The interface as the scenario sets it now.
  const Setup& setup() const { return setup_; }

  // Applies the scheduled changes due at `time`. Every operation below does this first.
  void advance(const CallTime& time);
  // Told of each scheduled change as it applies ("at 5 s, line 3: unplug").
  void on_change(std::function<void(const std::string&)> listener) { listener_ = listener; }

  // The driver operations. Only the low 16 bits of the channel count for sensor codes and
  // outputs; readings take the channel as given.
  uint32_t sensor_code(int32_t channel, const CallTime& time);
  uint32_t reading(int32_t channel, const CallTime& time);
  // False when the output did not take the voltage (unplugged, or an output that ignores).
  bool set_output(int32_t channel, uint64_t volts_bits, const CallTime& time);
  // How long this call takes, in milliseconds (the latency, give or take its jitter).
  double latency_ms();

  // Scripting: a fixed driver result for input 0..7 (other channels are ignored), until reset.
  void script_reading(int32_t channel, uint32_t result);
  void script_sensor_code(int32_t channel, uint32_t result);
  // Back to the scenario's start (the clock restarts at 0), noise generators restarted,
  // outputs cleared; the log is left to the caller.
  void reset();

  // The bits of the last voltage an output took; false when it took none.
  bool output_bits(int32_t channel, uint64_t& bits) const;

  // What input 0..7 carries now as a scenario line, its faults included, followed by
  // " (scripted)" when a test has fixed its reading or code; empty for other channels.
  std::string describe_input(int32_t channel) const;
  // The interface's own state as scenario lines (unplugged, latency, outputs that ignore),
  // then the changes still to come ("at 10 plug"); "" when there is nothing to say.
  std::string describe_interface() const;
  // Every fault now active, one line each (for the log); "" when none.
  std::string active_faults() const;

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
    uint32_t noise_state = 1;             // of noise signals
    uint32_t fault_state = 1;             // of glitches and random garbage
    std::optional<uint32_t> stuck_value;  // once a stuck input has read
    double signal_since = 0.0;            // when its signal began
  };

  void restart_generators();
  void start_scenario(double seconds);
  void apply_change(const TimedChange& change);
  uint32_t signal_reading(int input, double seconds);
  // Whether the input replays a row the interface did not answer at `seconds`.
  bool replays_unplugged(int input, double seconds) const;

  Scenario scenario_;
  Setup setup_;
  size_t next_change_ = 0;
  std::function<void(const std::string&)> listener_;
  Input inputs_[kInputCount];
  uint32_t latency_state_ = 1;
  bool output_set_[kOutputCount] = {};
  uint64_t output_bits_[kOutputCount] = {};
  SimCall call_log_[SIM_LOG_CAPACITY] = {};
  uint32_t call_count_ = 0;
};

}  // namespace esao::sim
