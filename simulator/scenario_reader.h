// Reads scenario files: the text of a file applied to a Scenario, with a message for each
// line that cannot be read. Plain C++, no Windows header.
#pragma once

#include <string>
#include <string_view>

#include "simulator/scenario.h"

namespace esao::sim {

// The interface as it looks with no scenario file: kBuiltinScenario, read.
Scenario default_scenario();

// Applies the lines of a scenario file to `scenario`. A line that cannot be read changes
// nothing and adds "line N: why" to `errors` (one message per line, '\n'-separated).
// Returns the number of such lines.
int apply_scenario(std::string_view text, Scenario& scenario, std::string& errors);

}  // namespace esao::sim
