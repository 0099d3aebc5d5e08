// The simulator's own exports, declared in esaousb_sim.h, through which tests script it.
//
// Each returned text is the calling thread's own (runtime_thread_texts.h), valid until that
// thread calls the same function again: a host may call from several threads, and one
// thread's call must not free the text another is reading.
#include <functional>
#include <string>

#include "fpu/x87.h"
#include "simulator/dll_runtime.h"
#include "simulator/esaousb_sim.h"
#include "simulator/runtime_log.h"
#include "simulator/runtime_thread_texts.h"

namespace {

using esao::sim::shielded;
using esao::sim::simulation;

using esao::sim::runtime::ThreadTexts;

// `get`'s text, kept in the `place` of the calling thread's texts (a member, or a function
// of them that gives one); "" when it cannot be had.
template <typename Place, typename Get>
const char* kept(Place&& place, Get&& get) noexcept {
  ThreadTexts* texts = esao::sim::runtime::thread_texts();
  if (texts == nullptr) return "";
  std::string& text = std::invoke(place, *texts);
  try {
    text = get();
  } catch (...) {
    return "";
  }
  return text.c_str();
}

}  // namespace

extern "C" {

void SimSetRawReading(int32_t channel, uint32_t result) {
  simulation().script_reading(channel, result);
}

void SimSetSensorCode(int32_t channel, uint32_t result) {
  simulation().script_sensor_code(channel, result);
}

void SimReset(void) {
  esao::x87::ExtendedPrecision guard;
  shielded([] { simulation().reset(); });
}

int32_t SimGetOutputBits(int32_t channel, uint64_t* bits) {
  if (bits == nullptr) return 0;
  return simulation().output_bits(channel, *bits) ? 1 : 0;
}

uint32_t SimCallCount(void) { return simulation().call_count(); }

int32_t SimGetCall(uint32_t index, SimCall* call) {
  if (call == nullptr) return 0;
  return simulation().call(index, *call) ? 1 : 0;
}

void SimClearLog(void) { simulation().clear_log(); }

const char* SimScenarioPath(void) {
  return kept(&ThreadTexts::path, [] { return simulation().scenario_path(); });
}

const char* SimScenarioErrors(void) {
  return kept(&ThreadTexts::errors, [] { return simulation().scenario_errors(); });
}

const char* SimScenarioWarnings(void) {
  return kept(&ThreadTexts::warnings, [] { return simulation().scenario_warnings(); });
}

const char* SimScenarioSummary(void) {
  return kept(&ThreadTexts::summary, [] { return simulation().scenario_summary(); });
}

// The descriptions format numbers: under a setting of our own (see driver_operations.cpp).
const char* SimDescribeInput(int32_t channel) {
  esao::x87::ExtendedPrecision guard;
  if (channel < 0 || channel >= esao::sim::kInputCount) return "";
  return kept([channel](ThreadTexts& texts) -> std::string& { return texts.inputs[channel]; },
              [channel] { return simulation().describe_input(channel); });
}

const char* SimDescribeInterface(void) {
  esao::x87::ExtendedPrecision guard;
  return kept(&ThreadTexts::interface_text, [] { return simulation().describe_interface(); });
}

const char* SimRecordProblem(void) {
  return kept(&ThreadTexts::record_problem, [] {
    return simulation().locked([] { return esao::sim::runtime::record_failure(); });
  });
}

int32_t SimApplyScenario(const char* text) {
  if (text == nullptr) return 0;
  esao::x87::ExtendedPrecision guard;
  return shielded(1, [text] {
    return simulation().apply_scenario_text(text, esao::sim::current_folder_files());
  });
}

}  // extern "C"
