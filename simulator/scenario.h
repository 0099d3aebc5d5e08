// What each simulated input carries: a sensor code and a signal, from the built-in inputs
// or a scenario file (the format is in docs/scenario.md). Plain C++, no Windows header.
#pragma once

#include <cstdint>

#include "simulator/signals.h"

namespace esao::sim {

struct InputSetup {
  uint32_t sensor_code = 0;  // the full 32-bit result of DRVCodeCanal
  Signal signal;
};

struct Scenario {
  InputSetup inputs[kInputCount];
  uint32_t seed = 1;  // of the noise signals
};

}  // namespace esao::sim
