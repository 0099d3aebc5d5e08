// The simulator's own exports, declared in esaousb_sim.h, through which tests script it.
#include <string>

#include "fpu/x87.h"
#include "simulator/dll_runtime.h"
#include "simulator/esaousb_sim.h"

using esao::sim::simulated_interface;

extern "C" {

void SimSetRawReading(int32_t channel, uint32_t result) {
  simulated_interface().script_reading(channel, result);
}

void SimSetSensorCode(int32_t channel, uint32_t result) {
  simulated_interface().script_sensor_code(channel, result);
}

void SimReset(void) {
  esao::x87::ExtendedPrecision guard;
  esao::sim::shielded([] {
    esao::sim::restart_clock();
    simulated_interface().reset();
    SimClearLog();
  });
}

int32_t SimGetOutputBits(int32_t channel, uint64_t* bits) {
  if (bits == nullptr) return 0;
  return simulated_interface().output_bits(channel, *bits) ? 1 : 0;
}

uint32_t SimCallCount(void) { return simulated_interface().call_count(); }

int32_t SimGetCall(uint32_t index, SimCall* call) {
  if (call == nullptr) return 0;
  return simulated_interface().call(index, *call) ? 1 : 0;
}

void SimClearLog(void) { simulated_interface().clear_log(); }

const char* SimScenarioPath(void) { return esao::sim::scenario_path().c_str(); }

const char* SimScenarioErrors(void) { return esao::sim::scenario_errors().c_str(); }

const char* SimScenarioWarnings(void) { return esao::sim::scenario_warnings().c_str(); }

const char* SimScenarioSummary(void) { return esao::sim::scenario_summary().c_str(); }

// The descriptions format numbers: under a setting of our own (see driver_operations.cpp).
const char* SimDescribeInput(int32_t channel) {
  esao::x87::ExtendedPrecision guard;
  static std::string descriptions[esao::sim::kInputCount];
  if (channel < 0 || channel >= esao::sim::kInputCount) return "";
  return esao::sim::shielded("", [&] {
    simulated_interface().advance(esao::sim::CallTime(esao::sim::seconds_now));
    descriptions[channel] = simulated_interface().describe_input(channel);
    return descriptions[channel].c_str();
  });
}

const char* SimDescribeInterface(void) {
  esao::x87::ExtendedPrecision guard;
  static std::string description;
  return esao::sim::shielded("", [&] {
    simulated_interface().advance(esao::sim::CallTime(esao::sim::seconds_now));
    description = simulated_interface().describe_interface();
    return description.c_str();
  });
}

const char* SimRecordProblem(void) { return esao::sim::record_failure().c_str(); }

int32_t SimApplyScenario(const char* text) {
  if (text == nullptr) return 0;
  return esao::sim::shielded(1, [&] { return esao::sim::apply_scenario_text(text); });
}

}  // extern "C"
