// The simulator's DLL: its start-up (DllMain) and the one simulation of the process, which
// the driver operations and the scripting exports reach through here. The Windows side is
// split by concern: the clock (runtime_clock), what is written (runtime_log: messages, the
// log and the record), the files read (runtime_files) and the scenario file
// (runtime_scenario_file).
#pragma once

#include "simulator/scenario_reader.h"
#include "simulator/simulation.h"

namespace esao::sim {

Simulation& simulation();

// Loads the files a scenario given by a test names (SimApplyScenario): from the current
// folder.
FileLoader current_folder_files();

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

}  // namespace esao::sim
