// What a scenario sets: each input's sensor code, signal and faults, and the interface's
// own state (plugged or not, latency, outputs that ignore what they are given), at the start
// and as scheduled changes over time. Plain C++, no Windows header; the format is in
// docs/scenario.md.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "simulator/signals.h"

namespace esao::sim {

// What an unplugged interface reads, unless a scenario says otherwise: values no plugged
// interface can give (a converter reads 0..4095, a sensor reports 0..255), with every bit
// set as a read that fails leaves it, so a host that checks its readings can tell.
inline constexpr uint32_t kUnpluggedReading = 0xFFFFFFFFu;
inline constexpr uint32_t kUnpluggedCode = 0xFFFFFFFFu;

inline constexpr double kLongestLatencyMs = 10000.0;
inline constexpr uint32_t kGlitchSizeLimit = 65535;

// The faults of one input; none by default.
struct Faults {
  bool stuck = false;           // holds the reading it had when the fault began
  double glitch_rate = 0.0;     // the share of readings that spike, 0..1
  uint32_t glitch_size = 0;     // points added or taken by a spike
  bool garbage = false;         // the upper 16 bits of every reading are set...
  bool garbage_random = false;  // ...to new random bits each time, or...
  uint16_t garbage_high = 0;    // ...to these
  bool unclamped = false;       // the converter does not saturate at 4095, only at 65535

  bool any() const { return stuck || glitch_rate > 0 || garbage || unclamped; }
  bool operator==(const Faults&) const = default;
};

struct InputSetup {
  uint32_t sensor_code = 0;  // the full 32-bit result of DRVCodeCanal
  Signal signal;
  Faults faults;
};

// The interface as a scenario sets it at one moment.
struct Setup {
  InputSetup inputs[kInputCount];
  uint32_t seed = 1;  // of the noise signals, glitches, random garbage and latency jitter
  bool unplugged = false;
  uint32_t unplugged_reading = kUnpluggedReading;
  uint32_t unplugged_code = kUnpluggedCode;
  double latency_ms = 0.0;
  double jitter_ms = 0.0;
  bool output_ignores[kOutputCount] = {false, false};
};

// A line of the scenario scheduled with `at T`.
struct TimedChange {
  double seconds;
  int line;
  std::string text;                   // the line after "at T", as written
  std::function<void(Setup&)> apply;  // what it sets
};

struct Scenario {
  Setup start;
  std::vector<TimedChange> changes;  // in the order of their times, then of their lines
};

}  // namespace esao::sim
