// The cases of the ABI suite: per export name, the arguments, how the simulated driver is
// scripted, and what must come back (result, driver calls, and the library's state and
// result areas afterwards).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulator/esaousb_sim.h"
#include "tests/abi/abi_call.h"
#include "tests/abi/driver_calls.h"

namespace esao::abi {

// What the simulated driver answers, set before the call (from its default readings).
struct ScriptStep {
  enum Kind { kRawReading, kSensorCode } kind;
  int32_t channel;
  uint32_t driver_result;  // the full 32-bit result, garbage in the upper half included
};

// How the text or pointer result of a step relates to the result of the call under test.
enum class Area {
  kAny,
  kSame,   // the very same pointer (a fixed text handed on as the constant it is)
  kOther,  // another pointer
  kOwn,    // one area per exported function: the same pointer when the step calls the
           // export under test, another one when it calls any other export
};

// A call made before or after the call under test, under the same host setting and with
// every check of the boundary. Its result is checked when `expect` is given.
//
// After each step that calls another export than the one under test, a text or pointer
// result of the call under test must still read as it did: every exported function has its
// own result area, which only its own next call may change. A step that calls the export
// under test again (and gets the same area back) sets what that area must hold from then on.
struct Step {
  std::string export_name;  // empty: the export under test
  std::vector<Value> arguments;
  std::optional<Value> expect = {};
  Area area = Area::kAny;
};

struct Outcome {
  Value result;
  std::vector<DriverCall> calls = {};  // exactly these, in this order; empty: no driver call
  std::vector<Step> after = {};        // made after the call, once its driver calls are read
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
  std::vector<Step> before = {};  // for instance setting an output before reading it back
};

// The same cases serve every export named in `exports` (a base operation's family
// members behave identically).
struct CaseGroup {
  std::vector<std::string> exports;
  std::vector<Case> cases;
};

const std::vector<CaseGroup>& case_groups();

// Cases that hold only for a library nobody has called yet (the output memories and relays
// all zero). They run before any other case, and only read.
const std::vector<CaseGroup>& fresh_library_groups();

// The outcome a case expects under `setting`, and the group of settings that must all give
// the same result bits: 0 for every setting whose outcome is `expect`, otherwise the
// rounding mode of the directed outcome.
const Outcome& expected_outcome(const Case& c, const HostSetting& setting, int& agreement);

// Arguments for an export that has no cases yet: channel 0 and zeros, just to check the
// boundary.
std::vector<Value> smoke_arguments(const Row& row);

// The groups of each part of the table (cases_*.cpp).
std::vector<CaseGroup> analog_input_case_groups();
std::vector<CaseGroup> input_name_case_groups();
std::vector<CaseGroup> output_case_groups();
std::vector<CaseGroup> binary_and_identity_case_groups();
std::vector<CaseGroup> double_form_case_groups();
std::vector<CaseGroup> single_and_pointer_case_groups();
std::vector<CaseGroup> text_form_case_groups();

// Shorthands for writing cases.
namespace cases {

// contents(), sensor_query() and met_bits() are in tests/abi/driver_calls.h.
DriverCall met(int32_t channel, double volts);

// Every input answers a reading of its own with garbage in the upper half, and reports a
// sensor of its own, so that an export that reads the wrong input shows it.
std::vector<ScriptStep> decoy_inputs();
// The decoys, except that the inputs given answer these driver results.
std::vector<ScriptStep> reading(int32_t input, uint32_t driver_result);
std::vector<ScriptStep> readings(std::initializer_list<std::pair<int32_t, uint32_t>> inputs);
std::vector<ScriptStep> sensors(std::initializer_list<std::pair<int32_t, uint32_t>> inputs);

// The channel (or relay state) a double or a text selects under the host's rounding modes
// to nearest, down, up and toward zero; kNoChannel when it selects none at all. All four
// must be given: a case cannot leave one of the modes out by accident.
inline constexpr int64_t kNoChannel = INT64_MIN;
struct Rounds {
  constexpr Rounds(int64_t nearest, int64_t down, int64_t up, int64_t toward_zero)
      : nearest(nearest), down(down), up(up), toward_zero(toward_zero) {}
  int64_t nearest, down, up, toward_zero;
  // In the order of Case::directed.
  int64_t directed(int mode) const { return mode == 0 ? down : mode == 1 ? up : toward_zero; }
};
inline constexpr Rounds same(int64_t channel) { return {channel, channel, channel, channel}; }
inline constexpr Rounds kNone = same(kNoChannel);

// A case whose outcome under each rounding mode is `at` of the channel selected there
// (directed outcomes only where the channel differs from the one selected to nearest).
Case rounding_case(std::string label, std::vector<Value> arguments, std::vector<ScriptStep> script,
                   const std::function<Outcome(int64_t)>& at, Rounds rounds,
                   std::vector<Step> before = {});

// Double bit patterns used throughout.
inline constexpr uint64_t kMinus777 = 0xC088480000000000;  // -777.0
inline constexpr uint32_t kMinus777Single = 0xC4424000;    // -777.0f
inline constexpr uint64_t kNegativeZero = 0x8000000000000000;
inline constexpr uint64_t kPlusInfinity = 0x7FF0000000000000;
inline constexpr uint64_t kMinusInfinity = 0xFFF0000000000000;
inline constexpr uint64_t kQuietNan = 0x7FF8000000000000;
inline constexpr uint64_t kMinusQuietNan = 0xFFF8000000000000;
inline constexpr uint64_t kSignallingNan = 0x7FF0000000000001;  // quieted: 0x7FF8000000000001
inline constexpr uint64_t kTwoTo32 = 0x41F0000000000000;        // 4294967296.0: low half 0
inline constexpr uint64_t kTwoTo32Plus1 = 0x41F0000000100000;   // low half 1
inline constexpr uint64_t kTwoTo32Plus3 = 0x41F0000000300000;   // low half 3

// Number texts of the text forms.
inline constexpr char kText777[] = "-7.77000000000000E+002";
inline constexpr char kTextZero[] = " 0.00000000000000E+000";
inline constexpr char kTextOne[] = " 1.00000000000000E+000";
inline constexpr char kTextTwo[] = " 2.00000000000000E+000";

// Raw readings whose volts are known to the last bit (the analog input cases of cases.cpp
// derive them), and the volts.
inline constexpr uint32_t kRaw0 = 0x5A5A0000, kRaw52 = 0xABCD0034, kRaw2048 = 0x00000800,
                          kRaw4095 = 0xFFFF0FFF;
inline constexpr uint64_t kVolts0 = 0xC014000000000000;     // -5.0
inline constexpr uint64_t kVolts52 = 0xC0137DF7DF7DF7DF;    // -4.873015873015873
inline constexpr uint64_t kVolts2048 = 0x3F54014014014014;  // 0.001221001221001221
inline constexpr uint64_t kVolts4095 = 0x4014000000000000;  // 5.0

// Whether a rounded channel lies in 0..count-1.
inline bool in(int64_t channel, int64_t count) { return channel >= 0 && channel < count; }

// Inputs 0..3 carry named sensors and input 7 a placeholder code (the others keep their
// decoys); the name that `nead` composes for each, and the outcome of asking it.
std::vector<ScriptStep> named_inputs();
std::string volts_name(int64_t input);
Outcome name_at(int64_t channel);

// The states of the four relays, as `sb` was given them (on only for exactly 1).
struct Relays {
  int32_t r[4];
};
// Steps that put the relays in `states` before a case.
inline std::vector<Step> set_relays(Relays states) {
  std::vector<Step> steps;
  for (int32_t k = 0; k < 4; ++k) steps.push_back({"sb", {i32(k), i32(states.r[k])}});
  return steps;
}
// Steps that check every relay reads back as `states` left it.
inline std::vector<Step> read_relays(Relays states) {
  std::vector<Step> steps;
  for (int32_t k = 0; k < 4; ++k) {
    steps.push_back({"rsb", {i32(k)}, i32(states.r[k] == 1 ? 1 : 0)});
  }
  return steps;
}

// A relay set through a form that rounds both its arguments (sbdouble, sbstr and their
// twins): the relays put in `start` first, then the call with `arguments`, on the decoy
// inputs. Under each rounding mode the relay and state round as `relay_rounds` and
// `state_rounds` say; the relay goes on only for a rounded state of exactly 1, the form
// answers `answer(state)`, and `invalid` when the relay is none or the state selects nothing.
struct RelaySet {
  std::string label;
  std::vector<Value> arguments;
  Rounds relay_rounds, state_rounds;
  Relays start;
};
Case relay_set_case(const RelaySet& set, const Value& invalid,
                    const std::function<Value(int64_t)>& answer);

}  // namespace cases
}  // namespace esao::abi
