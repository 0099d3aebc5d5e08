/*
 * Holds the scenario twice over: scenario_ stays as given, while setup_ starts as a copy of its
 * start and is edited by each scheduled change that falls due. The driver operations first advance
 * to the time of the call and then answer from setup_, with an unplugged interface winning over
 * scripted results and those over the input's own signal. Time only moves forward through the
 * changes; starting a scenario or resetting goes back to the first one.
 */
#include "simulator/interface.h"

#include <cstdio>
#include <cstring>

#include "simulator/replay.h"
#include "simulator/scenario_describer.h"
#include "simulator/scenario_reader.h"

namespace esao::sim {
namespace {

bool is_input(int32_t channel) { return channel >= 0 && channel < kInputCount; }
bool is_output(int32_t channel) { return channel >= 0 && channel < kOutputCount; }

// Trailing zeros are dropped, so 5.0 prints as "5" and 2.5 as "2.5".
std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", seconds);
  return text;
}

}  // namespace

Interface::Interface() {
  use_scenario(default_scenario(), 0.0);
  reset();
}

// Noise, faults and latency draw from separately seeded generators, so switching on a glitch does
// not shift an input's noise sequence.
void Interface::restart_generators() {
  for (int i = 0; i < kInputCount; ++i) {
    inputs_[i].noise_state = noise_seed(setup_.seed, i);
    inputs_[i].fault_state = noise_seed(setup_.seed ^ 0xFA017u, i);
  }
  latency_state_ = noise_seed(setup_.seed ^ 0x1A7E5u, kInputCount);
}

void Interface::use_scenario(const Scenario& scenario, double seconds) {
  scenario_ = scenario;
  start_scenario(seconds);
}

void Interface::use_scenario(Scenario&& scenario, double seconds) {
  scenario_ = std::move(scenario);
  start_scenario(seconds);
}

// Signals of the start count from clock zero, not from `seconds`: put in place at 12 s, a replay
// is already 12 s into its track.
void Interface::start_scenario(double seconds) {
  setup_ = scenario_.start;
  next_change_ = 0;
  for (Input& input : inputs_) {
    input.stuck_value.reset();
    input.signal_since = 0.0;
  }
  restart_generators();
  advance(seconds);
}

void Interface::apply_change(const TimedChange& change) {
  Setup before = setup_;
  change.apply(setup_);
  for (int i = 0; i < kInputCount; ++i) {
    const InputSetup &was = before.inputs[i], &is = setup_.inputs[i];
    // The scheduled time counts, not that of the call that noticed it: a change due at 5 s and
    // applied at 7.2 s leaves a replay 2.2 s in.
    if (!(was.signal == is.signal)) inputs_[i].signal_since = change.seconds;
    // A newly stuck input freezes at its next reading; one that was stuck already keeps its value.
    if (!was.faults.stuck && is.faults.stuck) inputs_[i].stuck_value.reset();
  }
  if (before.seed != setup_.seed) restart_generators();
  if (listener_) {
    listener_("at " + seconds_text(change.seconds) + " s, line " + std::to_string(change.line) +
              ": " + change.text);
  }
}

void Interface::advance(const CallTime& time) {
  // Stops at the first change not yet due, so the list must be in time order.
  while (next_change_ < scenario_.changes.size() &&
         scenario_.changes[next_change_].seconds <= time.seconds()) {
    // The index moves on before the change is applied, so a listener that describes the interface
    // no longer sees this change as still to come.
    apply_change(scenario_.changes[next_change_++]);
  }
}

void Interface::reset() {
  for (Input& input : inputs_) input = Input{};
  for (int o = 0; o < kOutputCount; ++o) output_set_[o] = false;
  setup_ = scenario_.start;
  next_change_ = 0;
  // Must follow the clearing above, which put every generator state back to 1.
  restart_generators();
  advance(0.0);
}

uint32_t Interface::sensor_code(int32_t channel, const CallTime& time) {
  advance(time);
  // Channel 0x10003 means input 3 here, while reading() answers 0 for it.
  int32_t input = channel & 0xFFFF;
  if (!is_input(input)) return 0;
  if (setup_.unplugged) return setup_.unplugged_code;
  if (inputs_[input].scripted_code) return inputs_[input].code;
  // A replayed row that says "unplugged" is the interface not answering for that input.
  if (replays_unplugged(input, time.seconds())) return setup_.unplugged_code;
  return setup_.inputs[input].sensor_code;
}

bool Interface::replays_unplugged(int input, double seconds) const {
  const Signal& signal = setup_.inputs[input].signal;
  if (signal.kind != SignalKind::kReplay || !signal.replay.track) return false;
  const Replay& replay = signal.replay;
  return track_reading(*replay.track, seconds - inputs_[input].signal_since, replay.loop,
                       replay.linear)
      .unplugged;
}

// The order of the stages matters: a spike can be the value that sticks, and garbage comes last so
// that the upper half can vary over a stuck lower half.
uint32_t Interface::signal_reading(int input, double seconds) {
  const InputSetup& setup = setup_.inputs[input];
  Input& state = inputs_[input];
  double output_volts[kOutputCount] = {0.0, 0.0};
  for (int o = 0; o < kOutputCount; ++o) {
    if (output_set_[o]) std::memcpy(&output_volts[o], &output_bits_[o], sizeof(double));
  }
  uint32_t top = setup.faults.unclamped ? 65535u : 4095u;
  SignalContext context{seconds, state.signal_since, top, state.noise_state, output_volts};
  uint32_t value = raw_reading(setup.signal, context);
  const Faults& faults = setup.faults;
  if (faults.glitch_rate > 0) {
    uint32_t draw = next_random(state.fault_state);
    // The draw's upper 24 bits give a fraction from 0 to just under 1; a rate of 0.25 spikes when
    // they are below 4194304. The lowest bit, not used here, picks the direction.
    if (static_cast<double>(draw >> 8) * (1.0 / 16777216.0) < faults.glitch_rate) {
      // A spike saturates where the converter does; a raw or replayed reading may already be
      // beyond 12 bits, and a spike on it stays within 16.
      bool given =
          setup.signal.kind == SignalKind::kRaw || setup.signal.kind == SignalKind::kReplay;
      int64_t spike_top = given ? 65535 : top;
      int64_t low = value & 0xFFFF;
      // Signed 64-bit arithmetic lets the sum pass either end before clamping: 4000 plus 200
      // becomes 4095 under a 12-bit top, and 100 minus 200 becomes 0.
      low += (draw & 1) ? int64_t{faults.glitch_size} : -int64_t{faults.glitch_size};
      low = low < 0 ? 0 : low > spike_top ? spike_top : low;
      value = (value & 0xFFFF0000u) | static_cast<uint32_t>(low);
    }
  }
  if (faults.stuck) {
    if (!state.stuck_value) state.stuck_value = value;
    value = *state.stuck_value;
  }
  if (faults.garbage) {
    uint32_t high =
        faults.garbage_random ? next_random(state.fault_state) >> 16 : faults.garbage_high;
    // With a high half of 0xBEEF, 0x00000ABC becomes 0xBEEF0ABC.
    value = (value & 0xFFFFu) | (high << 16);
  }
  return value;
}

uint32_t Interface::reading(int32_t channel, const CallTime& time) {
  advance(time);
  if (!is_input(channel)) return 0;
  if (setup_.unplugged) return setup_.unplugged_reading;
  // A scripted reading skips the faults and draws nothing from the generators.
  if (inputs_[channel].scripted_raw) return inputs_[channel].raw;
  if (replays_unplugged(channel, time.seconds())) return setup_.unplugged_reading;
  return signal_reading(channel, time.seconds());
}

bool Interface::set_output(int32_t channel, uint64_t volts_bits, const CallTime& time) {
  advance(time);
  int32_t output = channel & 0xFFFF;
  // A refused voltage leaves the previous one in force for output_bits() and for signals.
  if (!is_output(output) || setup_.unplugged || setup_.output_ignores[output]) return false;
  output_set_[output] = true;
  output_bits_[output] = volts_bits;
  return true;
}

double Interface::latency_ms() {
  if (setup_.latency_ms <= 0) return 0.0;
  if (setup_.jitter_ms <= 0) return setup_.latency_ms;
  double unit = static_cast<double>(next_random(latency_state_) >> 8) * (1.0 / 16777216.0);
  // The factor runs from -1 to just under 1: 20 ms with a jitter of 5 and a unit of 0.75 gives
  // 22.5 ms.
  return setup_.latency_ms + setup_.jitter_ms * (2.0 * unit - 1.0);
}

void Interface::script_reading(int32_t channel, uint32_t result) {
  if (!is_input(channel)) return;
  inputs_[channel].scripted_raw = true;
  inputs_[channel].raw = result;
}

void Interface::script_sensor_code(int32_t channel, uint32_t result) {
  if (!is_input(channel)) return;
  inputs_[channel].scripted_code = true;
  inputs_[channel].code = result;
}

bool Interface::output_bits(int32_t channel, uint64_t& bits) const {
  if (!is_output(channel) || !output_set_[channel]) return false;
  bits = output_bits_[channel];
  return true;
}

std::string Interface::describe_input(int32_t channel) const {
  if (!is_input(channel)) return {};
  Setup effective = setup_;
  InputSetup& setup = effective.inputs[channel];
  const Input& input = inputs_[channel];
  if (input.scripted_code) setup.sensor_code = input.code;
  if (input.scripted_raw) {
    setup.signal = Signal{};
    setup.signal.kind = SignalKind::kRaw;
    setup.signal.arguments[0] = input.raw;
    // Faults are dropped because reading() returns a scripted value before they apply.
    setup.faults = Faults{};
  }
  std::string text = sim::describe_input(effective, channel);
  if (input.scripted_code || input.scripted_raw) text += " (scripted)";
  if (setup_.unplugged) text += " (unplugged)";
  return text;
}

std::string Interface::describe_interface() const {
  std::string text = sim::describe_interface(setup_);
  for (size_t i = next_change_; i < scenario_.changes.size(); ++i) {
    const TimedChange& change = scenario_.changes[i];
    text += "at " + seconds_text(change.seconds) + " " + change.text + "\n";
  }
  return text;
}

std::string Interface::active_faults() const {
  std::string text = sim::describe_interface(setup_);
  for (int i = 0; i < kInputCount; ++i) {
    if (setup_.inputs[i].faults.any()) text += sim::describe_input(setup_, i) + "\n";
  }
  return text;
}

void Interface::log_call(int32_t op, int32_t argument, uint64_t volts_bits) {
  call_log_[call_count_ % SIM_LOG_CAPACITY] = {op, argument, volts_bits};
  ++call_count_;
}

bool Interface::call(uint32_t index, SimCall& call) const {
  if (index >= call_count_) return false;
  // After 5000 calls, indexes 904 to 4999 remain. The first test keeps the subtraction from
  // wrapping below zero while the log is not yet full.
  if (call_count_ > SIM_LOG_CAPACITY && index < call_count_ - SIM_LOG_CAPACITY) return false;
  call = call_log_[index % SIM_LOG_CAPACITY];
  return true;
}

}  // namespace esao::sim
