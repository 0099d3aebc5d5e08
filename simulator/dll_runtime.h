// The simulator's side of Windows: start-up (DllMain), the simulation clock, latency, the
// text log, the record of calls, and the scenario file: read at load, and read again when
// it changes. The driver operations and the scripting exports reach the one simulated
// interface of the process through here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "simulator/interface.h"

namespace esao::sim {

Interface& simulated_interface();

// Runs `call` and gives its result, or `fallback` when it throws: an allocation that fails
// (memory the host has taken) ends the call, never the host.
template <typename Result, typename Call>
Result shielded(Result fallback, Call&& call) noexcept {
  try {
    return call();
  } catch (...) {
    return fallback;
  }
}

template <typename Call>
void shielded(Call&& call) noexcept {
  try {
    call();
  } catch (...) {
  }
}

// What every driver operation does first, under its x87 guard: waits out the scenario's
// latency, moves a ticking clock on, rereads the scenario file if it changed (checked a few
// times a second), logs the call in memory, applies the scheduled changes due, and gives the
// time of the call. The record is written under the same guard.
CallTime begin_driver_call(int32_t op, int32_t argument, uint64_t volts_bits = 0);

// Records a call (ESAOUSB_SIM_RECORD) when a record is being written.
void record_call(const CallTime& time, int32_t op, int32_t argument, uint64_t volts_bits = 0,
                 bool has_result = false, uint32_t result = 0);

// Seconds since load (or since the last restart), or the time ESAOUSB_SIM_TIME fixes.
double seconds_now();
void restart_clock();

// The text log (ESAOUSB_SIM_LOG): whether there is one, and one line of it, stamped with
// the clock. Safe under any host x87 setting.
bool logging();
void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The scenario: the file named or found (UTF-8; "" when there is none), the messages of its
// latest reading, and one line saying what is in use.
const std::string& scenario_path();
const std::string& scenario_errors();
const std::string& scenario_warnings();
const std::string& scenario_summary();

// Why the record ESAOUSB_SIM_RECORD asked for is not, or no longer, written ("" when none
// was asked for, or every call so far is in it).
const std::string& record_failure();

// Reads a scenario text given by a test (SimApplyScenario); files it names are taken from
// the current folder. Returns the number of errors (0: applied).
int apply_scenario_text(std::string_view text);

}  // namespace esao::sim
