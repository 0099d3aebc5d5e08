#include "simulator/interface.h"

#include <cstring>

#include "fpu/x87.h"
#include "simulator/scenario_describer.h"
#include "simulator/scenario_reader.h"

namespace esao::sim {
namespace {

bool is_input(int32_t channel) { return channel >= 0 && channel < kInputCount; }
bool is_output(int32_t channel) { return channel >= 0 && channel < kOutputCount; }

}  // namespace

Interface::Interface() : scenario_(default_scenario()) { reset(); }

void Interface::use_scenario(const Scenario& scenario) {
  scenario_ = scenario;
  for (int i = 0; i < kInputCount; ++i) inputs_[i].noise_state = noise_seed(scenario_.seed, i);
}

void Interface::reset() {
  for (int i = 0; i < kInputCount; ++i) {
    inputs_[i] = Input{};
    inputs_[i].noise_state = noise_seed(scenario_.seed, i);
  }
  for (int o = 0; o < kOutputCount; ++o) output_set_[o] = false;
}

uint32_t Interface::sensor_code(int32_t channel) const {
  int32_t input = channel & 0xFFFF;
  if (!is_input(input)) return 0;
  return inputs_[input].scripted_code ? inputs_[input].code : scenario_.inputs[input].sensor_code;
}

uint32_t Interface::reading(int32_t channel, double seconds) {
  if (!is_input(channel)) return 0;
  Input& input = inputs_[channel];
  if (input.scripted_raw) return input.raw;
  // A living signal is computed under a setting of our own: the host may have unmasked
  // floating-point exceptions or chosen another rounding.
  x87::ExtendedPrecision guard;
  double output_volts[kOutputCount] = {0.0, 0.0};
  for (int o = 0; o < kOutputCount; ++o) {
    if (output_set_[o]) std::memcpy(&output_volts[o], &output_bits_[o], sizeof(double));
  }
  return raw_reading(scenario_.inputs[channel].signal, seconds, input.noise_state, output_volts);
}

void Interface::set_output(int32_t channel, uint64_t volts_bits) {
  int32_t output = channel & 0xFFFF;
  if (!is_output(output)) return;
  output_set_[output] = true;
  output_bits_[output] = volts_bits;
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
  x87::ExtendedPrecision guard;  // the numbers are formatted
  Scenario effective = scenario_;
  InputSetup& setup = effective.inputs[channel];
  const Input& input = inputs_[channel];
  if (input.scripted_code) setup.sensor_code = input.code;
  if (input.scripted_raw) setup.signal = Signal{SignalKind::kRaw, {double(input.raw), 0.0, 0.0}};
  std::string text = sim::describe_input(effective, channel);
  if (input.scripted_code || input.scripted_raw) text += " (scripted)";
  return text;
}

void Interface::log_call(int32_t op, int32_t argument, uint64_t volts_bits) {
  call_log_[call_count_ % SIM_LOG_CAPACITY] = {op, argument, volts_bits};
  ++call_count_;
}

bool Interface::call(uint32_t index, SimCall& call) const {
  if (index >= call_count_) return false;
  if (call_count_ > SIM_LOG_CAPACITY && index < call_count_ - SIM_LOG_CAPACITY) return false;
  call = call_log_[index % SIM_LOG_CAPACITY];
  return true;
}

}  // namespace esao::sim
