// The simulator's side of Windows: start-up (DllMain), the simulation clock, the text log,
// and the scenario file, read once at load. The driver operations and the scripting exports
// reach the one simulated interface of the process through here.
#pragma once

#include <string>

#include "simulator/interface.h"

namespace esao::sim {

Interface& simulated_interface();

// Seconds since load (or since the last restart), or the fixed time of ESAOUSB_SIM_TIME.
double seconds_now();
void restart_clock();

// The text log (ESAOUSB_SIM_LOG): whether there is one, and one line of it, stamped with
// the clock. Safe under any host x87 setting.
bool logging();
void log_line(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The scenario file in use (UTF-8; empty for the built-in inputs), and the messages of
// reading it, one "line N: why" per line.
const std::string& scenario_path();
const std::string& scenario_errors();

}  // namespace esao::sim
