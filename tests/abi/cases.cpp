// The case table: the shorthands the cases are written with, the fresh-library cases, and the
// groups of every part put together. Expected doubles are written as bit patterns, with their
// value beside them.
//
// An export of frame/export_table.h is called through the thunk as its row describes; what
// it must return comes from the groups of cases_*.cpp, one file per part of the table. Give
// a new export its cases in the group of its family twins, or in a new group; the suite
// fails for a row that no group names.
#include "tests/abi/cases.h"

#include <cstdint>
#include <cstring>

namespace esao::abi {

namespace cases {

DriverCall met(int32_t channel, double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);
  return met_bits(channel, bits);
}

// Readings 3000 + 16 × input (garbage in the upper half) and placeholder sensors 160 + input
// (garbage above the low 16 bits as well): none of them is a value a case expects.
std::vector<ScriptStep> decoy_inputs() {
  std::vector<ScriptStep> script;
  for (int32_t input = 0; input < 8; ++input) {
    script.push_back({ScriptStep::kRawReading, input, 0xDEC00000u | (3000u + 16u * input)});
  }
  for (int32_t input = 0; input < 8; ++input) {
    script.push_back({ScriptStep::kSensorCode, input, 0x5EC00000u | (160u + input)});
  }
  return script;
}

std::vector<ScriptStep> readings(std::initializer_list<std::pair<int32_t, uint32_t>> inputs) {
  std::vector<ScriptStep> script = decoy_inputs();
  for (const auto& [input, driver_result] : inputs) script[input].driver_result = driver_result;
  return script;
}

std::vector<ScriptStep> reading(int32_t input, uint32_t driver_result) {
  return readings({{input, driver_result}});
}

std::vector<ScriptStep> sensors(std::initializer_list<std::pair<int32_t, uint32_t>> inputs) {
  std::vector<ScriptStep> script = decoy_inputs();
  for (const auto& [input, driver_result] : inputs) script[8 + input].driver_result = driver_result;
  return script;
}

Case rounding_case(std::string label, std::vector<Value> arguments, std::vector<ScriptStep> script,
                   const std::function<Outcome(int64_t)>& at, Rounds rounds,
                   std::vector<Step> before) {
  Case c{.label = std::move(label),
         .arguments = std::move(arguments),
         .script = std::move(script),
         .expect = at(rounds.nearest),
         .before = std::move(before)};
  for (int mode = 0; mode < 3; ++mode) {
    if (rounds.directed(mode) != rounds.nearest) c.directed[mode] = at(rounds.directed(mode));
  }
  return c;
}

Case relay_set_case(const RelaySet& set, const Value& invalid,
                    const std::function<Value(int64_t)>& answer) {
  auto outcome = [&](int64_t relay, int64_t state) -> Outcome {
    if (!in(relay, 4) || state == kNoChannel) return {invalid, {}, read_relays(set.start)};
    Relays end = set.start;
    end.r[relay] = state == 1 ? 1 : 0;
    return {answer(state), {}, read_relays(end)};
  };
  Case c{.label = set.label,
         .arguments = set.arguments,
         .script = decoy_inputs(),
         .expect = outcome(set.relay_rounds.nearest, set.state_rounds.nearest),
         .before = set_relays(set.start)};
  for (int mode = 0; mode < 3; ++mode) {
    const int64_t relay = set.relay_rounds.directed(mode);
    const int64_t state = set.state_rounds.directed(mode);
    if (relay != set.relay_rounds.nearest || state != set.state_rounds.nearest) {
      c.directed[mode] = outcome(relay, state);
    }
  }
  return c;
}

namespace {

constexpr const char* kLabels[8] = {"A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"};
const char* const kNamedInputDescriptions[8] = {"Voltm\x8Atre +-250mV, +-2,5V, +-25V",
                                                "Thermocouple -10..40, 10..110, 0..1000\xF8"
                                                "C",
                                                "Electrophy (filtr\x82)",
                                                "Angle +-45\xF8, +-180\xF8",
                                                "C164",
                                                "C165",
                                                "C166",
                                                "C56"};

}  // namespace

std::vector<ScriptStep> named_inputs() {
  return sensors({{0, 8}, {1, 1}, {2, 3}, {3, 48}, {7, 56}});
}

std::string volts_name(int64_t input) {
  return std::string(kLabels[input]) + " (volts)" + kNamedInputDescriptions[input];
}

Outcome name_at(int64_t channel) {
  if (!in(channel, 8)) return {txt("")};
  return {txt(volts_name(channel)), {sensor_query(static_cast<int32_t>(channel))}};
}

}  // namespace cases

namespace {

using namespace cases;

// Read-backs of a library nobody has called: every memory is zero, every relay off.
std::vector<CaseGroup> fresh_groups() {
  auto each = [](std::vector<int32_t> channels, Value (*value)(int32_t), Value result) {
    std::vector<Case> list;
    for (int32_t channel : channels) {
      list.push_back({.label = "channel " + std::to_string(channel) + " as loaded",
                      .arguments = {value(channel)},
                      .script = decoy_inputs(),
                      .expect = {result}});
    }
    return list;
  };
  Value (*as_i32)(int32_t) = [](int32_t channel) { return i32(channel); };
  Value (*as_f64)(int32_t) = [](int32_t channel) { return f64(channel); };
  return {
      {{"rsa", "crsa"}, each({0, 1}, as_i32, i32(0))},
      {{"rsad", "stdrsad", "crsad"}, each({0, 1}, as_i32, f64_bits(0))},
      {{"rsadouble", "stdrsadouble", "crsadouble"}, each({0, 1}, as_f64, f64_bits(0))},
      {{"stdrsas", "crsas"}, each({0, 1}, as_i32, f32_bits(0))},
      {{"rsb", "stdrsb", "crsb"}, each({0, 1, 2, 3}, as_i32, i32(0))},
      {{"rsbdouble", "stdrsbdouble", "crsbdouble"}, each({0, 1, 2, 3}, as_f64, f64_bits(0))},
  };
}

}  // namespace

const std::vector<CaseGroup>& case_groups() {
  static const std::vector<CaseGroup> groups = [] {
    std::vector<CaseGroup> all = {};
    for (auto part : {analog_input_case_groups, input_name_case_groups, output_case_groups,
                      binary_and_identity_case_groups, double_form_case_groups,
                      single_and_pointer_case_groups, text_form_case_groups}) {
      for (CaseGroup& group : part()) all.push_back(std::move(group));
    }
    return all;
  }();
  return groups;
}

const std::vector<CaseGroup>& fresh_library_groups() {
  static const std::vector<CaseGroup> groups = fresh_groups();
  return groups;
}

const Outcome& expected_outcome(const Case& c, const HostSetting& setting, int& agreement) {
  const int rounding = rounding_of(setting);
  if (rounding != 0 && c.directed[rounding - 1].has_value()) {
    agreement = rounding;
    return *c.directed[rounding - 1];
  }
  agreement = 0;
  return c.expect;
}

std::vector<Value> smoke_arguments(const Row& row) {
  std::vector<Value> arguments;
  for (int i = 0; i < row.arguments.count; ++i) {
    switch (row.arguments.types[i]) {
      case Type::kI32:
        arguments.push_back(i32(0));
        break;
      case Type::kF64:
        arguments.push_back(f64(0.0));
        break;
      case Type::kF32:
        arguments.push_back(f32(0.0f));
        break;
      case Type::kTxt:
        arguments.push_back(txt("0"));
        break;
      case Type::kPF64:
        arguments.push_back(pf64(0.0));
        break;
      case Type::kPF32:
        arguments.push_back(pf32_bits(0));
        break;
    }
  }
  return arguments;
}

}  // namespace esao::abi
