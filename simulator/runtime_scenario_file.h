// The scenario file on Windows: which file (ESAOUSB_SIM_SCENARIO, or esaousb_scenario.txt
// beside the simulator), its stamp, its reading, and a thread of its own to read it on.
#pragma once

#include <windows.h>

#include <string>

#include "simulator/scenario_watch.h"

namespace esao::sim::runtime {

// The file to use, found once at load: `path` is empty when there is none to look for.
struct ScenarioFile {
  std::wstring path;
  std::string shown;   // the path as messages name it, UTF-8
  bool named = false;  // by the user: its absence is an error
};

// The file named by ESAOUSB_SIM_SCENARIO, or else the one beside `self`.
ScenarioFile find_scenario_file(HINSTANCE self);

// The stamp, the reading and the thread of `file` (kept until the process ends).
ScenarioWatch::Platform scenario_file_platform(const ScenarioFile& file);

}  // namespace esao::sim::runtime
