// Writes what an input carries back as a scenario line, with the same table of signals the
// reader uses, so that a description can be pasted into a scenario file.
#pragma once

#include <string>

#include "simulator/scenario.h"

namespace esao::sim {

// "sine 0 4 20": a signal as a scenario line writes it.
std::string describe_signal(const Signal& signal);

// "input A0 sensor 31 sine 0 4 20"; empty for a channel that is not an input.
std::string describe_input(const Scenario& scenario, int input);

}  // namespace esao::sim
