// Writes what the simulated interface carries back as scenario lines, with the same table of
// signals the reader uses, so that a description can be pasted into a scenario file.
#pragma once

#include <string>

#include "simulator/scenario.h"

namespace esao::sim {

// "sine 0 4 20": a signal as a scenario line writes it.
std::string describe_signal(const Signal& signal);

// " stuck glitch 0.01 400": an input's faults as clauses, each after a space; "" for none.
std::string describe_faults(const Faults& faults);

// "input A0 sensor 31 sine 0 4 20 stuck"; empty for a channel that is not an input.
std::string describe_input(const Setup& setup, int input);

// The interface's own state where it differs from a plugged, prompt interface, one line
// each ("unplug", "latency 5 2", "output 1 ignores", ...); "" when there is nothing to say.
std::string describe_interface(const Setup& setup);

}  // namespace esao::sim
