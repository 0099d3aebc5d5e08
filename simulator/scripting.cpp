// The simulator's own exports, declared in esaousb_sim.h, through which tests script it.
#include <string>

#include "simulator/esaousb_sim.h"
#include "simulator/plumbing.h"

using esao::sim::simulated_interface;

extern "C" {

void SimSetRawReading(int32_t channel, uint32_t result) {
  simulated_interface().script_reading(channel, result);
}

void SimSetSensorCode(int32_t channel, uint32_t result) {
  simulated_interface().script_sensor_code(channel, result);
}

void SimReset(void) {
  simulated_interface().reset();
  esao::sim::restart_clock();
  SimClearLog();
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

const char* SimDescribeInput(int32_t channel) {
  static std::string descriptions[esao::sim::kInputCount];
  if (channel < 0 || channel >= esao::sim::kInputCount) return "";
  descriptions[channel] = simulated_interface().describe_input(channel);
  return descriptions[channel].c_str();
}

}  // extern "C"
