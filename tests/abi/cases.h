// The cases of the ABI suite: per export name, the arguments, how the simulated driver is
// scripted, and what must come back (result and driver calls).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "simulator/esaousb_sim.h"
#include "tests/abi/abi_call.h"

namespace esao::abi {

// A driver call as the simulator logs it.
struct DriverCall {
  int32_t op;  // SIM_OP_...
  int32_t argument;
  uint64_t volts_bits = 0;  // DRVMetValeur only
};

// What the simulated driver answers, set before the call (from its default readings).
struct ScriptStep {
  enum Kind { kRawReading, kSensorCode } kind;
  int32_t channel;
  uint32_t driver_result;  // the full 32-bit result, garbage in the upper half included
};

// A call made before the call under test, under the same host setting, with every check
// of the boundary but no expected result (for instance setting an output before reading
// it back).
struct Step {
  std::string export_name;  // empty: the export under test
  std::vector<Value> arguments;
};

struct Outcome {
  Value result;
  std::vector<DriverCall> calls = {};  // exactly these, in this order; empty: no driver call
};

struct Case {
  std::string label;
  std::vector<Value> arguments;
  std::vector<ScriptStep> script;
  Outcome expect;
  // Only for results that follow the host's rounding mode (channel rounding of doubles,
  // narrowing to single): the outcome under round down, round up and round toward zero.
  // Without them the result must be the same bits under every host setting.
  std::optional<Outcome> directed[3] = {};
  std::vector<Step> before = {};
};

// The same cases serve every export named in `exports` (a base operation's family
// members behave identically).
struct CaseGroup {
  std::vector<std::string> exports;
  std::vector<Case> cases;
};

const std::vector<CaseGroup>& case_groups();

// The outcome a case expects under `setting`, and the group of settings that must all give
// the same result bits: 0 for every setting whose outcome is `expect`, otherwise the
// rounding mode of the directed outcome.
const Outcome& expected_outcome(const Case& c, const HostSetting& setting, int& agreement);

// Arguments for an export that has no cases yet: channel 0 and zeros, just to check the
// boundary.
std::vector<Value> smoke_arguments(const Row& row);

}  // namespace esao::abi
