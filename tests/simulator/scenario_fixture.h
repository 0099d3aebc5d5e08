// What the simulator's tests share: reading a scenario text in one call, over a base in
// which every input reads a raw 0 from sensor 0 (so that what a line sets shows in the
// description of its input), with files given in memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "simulator/scenario_reader.h"

namespace esao::sim::testing {

// The bits of a voltage, as the driver receives them.
inline uint64_t bits_of(double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);
  return bits;
}

inline Scenario blank() {
  Scenario scenario;
  for (InputSetup& input : scenario.start.inputs) {
    input = InputSetup{};
    input.signal.kind = SignalKind::kRaw;
  }
  return scenario;
}

// Files a scenario may name, by the name it uses.
using Files = std::map<std::string, std::string>;

inline FileLoader loader(const Files& files) {
  return [files](const std::string& name, std::string& contents, std::string& why) {
    auto it = files.find(name);
    if (it == files.end()) {
      why = "no such file";
      return false;
    }
    contents = it->second;
    return true;
  };
}

struct Read {
  bool accepted = false;
  Scenario scenario;
  Messages errors{"errors"};
  Messages warnings{"warnings"};
};

inline Read read(std::string_view text, const Files& files = {}, const Scenario& base = blank()) {
  Read result;
  result.scenario = base;
  result.accepted =
      read_scenario(text, base, loader(files), result.scenario, result.errors, result.warnings);
  return result;
}

}  // namespace esao::sim::testing
