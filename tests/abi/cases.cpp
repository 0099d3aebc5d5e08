// The case table. Expected doubles are written as bit patterns, with their value beside
// them; volts are points × 10 / 4095 − 5 with the division and the subtraction in
// extended precision, rounded to double once, so several of them differ in the last bit
// from what double-precision steps would give (noted where they do).
//
// An export of frame/export_table.h is called through the thunk as its row describes; what
// it must return comes from here (the analog inputs below, the other parts of the table in
// cases_*.cpp). Give a new export its cases in the group of its family twins, or in a new
// group; the suite fails for a row that no group names.
#include "tests/abi/cases.h"

#include <cstdint>
#include <cstring>
#include <limits>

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

constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Channels no analog input answers to; none of them may reach the driver. 65536 has a low
// half of 0, which only a 16-bit channel check would take for input 0.
constexpr int32_t kInvalidInputs[] = {8, -1, 65536, kInt32Min, kInt32Max};

std::vector<Case> raw_point_cases() {
  std::vector<Case> cases = {
      {.label = "raw 0 on input 0",
       .arguments = {i32(0)},
       .script = reading(0, 0x5A5A0000),
       .expect = {i32(0), {contents(0)}}},
      {.label = "raw 52 with upper half 0xABCD, input 3",
       .arguments = {i32(3)},
       .script = reading(3, 0xABCD0034),
       .expect = {i32(52), {contents(3)}}},
      {.label = "raw 2048 comes back unscaled, input 1",
       .arguments = {i32(1)},
       .script = reading(1, 2048),
       .expect = {i32(2048), {contents(1)}}},
      {.label = "raw 4095 with upper half 0xFFFF, input 5",
       .arguments = {i32(5)},
       .script = reading(5, 0xFFFF0FFF),
       .expect = {i32(4095), {contents(5)}}},
      {.label = "raw 65535 is zero-extended, input 2",
       .arguments = {i32(2)},
       .script = reading(2, 0x0001FFFF),
       .expect = {i32(65535), {contents(2)}}},
      {.label = "raw 0x8000 is zero-extended, input 4",
       .arguments = {i32(4)},
       .script = reading(4, 0xFFFF8000),
       .expect = {i32(32768), {contents(4)}}},
      {.label = "input 7, the last one",
       .arguments = {i32(7)},
       .script = reading(7, 0x00770D05),
       .expect = {i32(3333), {contents(7)}}},
  };
  for (int32_t channel : kInvalidInputs) {
    cases.push_back({.label = "channel " + std::to_string(channel) + " is no input",
                     .arguments = {i32(channel)},
                     .script = decoy_inputs(),
                     .expect = {i32(777), {}}});
  }
  cases.push_back({.label = "a second reading asks the driver again",
                   .arguments = {i32(3)},
                   .script = reading(3, 0x00000034),
                   .expect = {i32(52), {contents(3)}},
                   .before = {{"", {i32(3)}}}});
  return cases;
}

std::vector<Case> volts_cases() {
  std::vector<Case> cases = {
      {.label = "raw 0 is -5 V, input 0",
       .arguments = {i32(0)},
       .script = reading(0, 0x5A5A0000),
       .expect = {f64_bits(0xC014000000000000), {contents(0)}}},  // -5.0
      {.label = "raw 52, upper half 0xABCD, input 3",
       .arguments = {i32(3)},
       .script = reading(3, 0xABCD0034),
       // -4.873015873015873 (double steps: -4.8730158730158735)
       .expect = {f64_bits(0xC0137DF7DF7DF7DF), {contents(3)}}},
      {.label = "raw 2048, input 1",
       .arguments = {i32(1)},
       .script = reading(1, 2048),
       // 0.001221001221001221 (double steps: 0.0012210012210012167)
       .expect = {f64_bits(0x3F54014014014014), {contents(1)}}},
      {.label = "raw 2047, input 6",
       .arguments = {i32(6)},
       .script = reading(6, 0x800007FF),
       // -0.001221001221001221 (double steps: -0.0012210012210012167)
       .expect = {f64_bits(0xBF54014014014014), {contents(6)}}},
      {.label = "raw 2052, input 2",
       .arguments = {i32(2)},
       .script = reading(2, 0x00010804),
       // 0.010989010989010988 (double steps: 0.01098901098901095)
       .expect = {f64_bits(0x3F86816816816816), {contents(2)}}},
      {.label = "raw 4095 is exactly 5 V, upper half 0xFFFF, input 5",
       .arguments = {i32(5)},
       .script = reading(5, 0xFFFF0FFF),
       .expect = {f64_bits(0x4014000000000000), {contents(5)}}},  // 5.0
      {.label = "raw 65535 is not clamped, input 4",
       .arguments = {i32(4)},
       .script = reading(4, 0x0001FFFF),
       .expect = {f64_bits(0x4063612C12C12C13), {contents(4)}}},  // 155.03663003663004
      {.label = "raw 0x8000 is zero-extended, input 0",
       .arguments = {i32(0)},
       .script = reading(0, 0xFFFF8000),
       .expect = {f64_bits(0x4052C14014014014), {contents(0)}}},  // 75.01953601953602
      {.label = "input 7, raw 3333",
       .arguments = {i32(7)},
       .script = reading(7, 0x00770D05),
       // 3.139194139194139 (double steps: 3.1391941391941387)
       .expect = {f64_bits(0x40091D11D11D11D1), {contents(7)}}},
  };
  for (int32_t channel : kInvalidInputs) {
    cases.push_back({.label = "channel " + std::to_string(channel) + " is no input",
                     .arguments = {i32(channel)},
                     .script = decoy_inputs(),
                     .expect = {f64_bits(0xC088480000000000), {}}});  // -777.0
  }
  cases.push_back({.label = "a second reading asks the driver again",
                   .arguments = {i32(3)},
                   .script = reading(3, 0x00000034),
                   .expect = {f64_bits(0xC0137DF7DF7DF7DF), {contents(3)}},
                   .before = {{"", {i32(3)}}}});
  return cases;
}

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
    std::vector<CaseGroup> all = {
        {{"ea", "stdea", "cea"}, raw_point_cases()},
        {{"ead", "stdead", "cead"}, volts_cases()},
    };
    for (auto part :
         {input_name_case_groups, output_case_groups, binary_and_identity_case_groups,
          double_form_case_groups, single_and_pointer_case_groups, text_form_case_groups}) {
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
