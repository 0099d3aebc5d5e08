// Analog inputs: the raw points (low 16 bits of the driver's result, zero-extended) and the
// volts (points × 10 / 4095 − 5, the steps in extended precision, so several results differ
// in the last bit from what double-precision steps would give: noted where they do), each
// reading taken from the driver at the call; 777 and -777.0 for a channel that is no input,
// with no driver call.
#include <cstdint>
#include <limits>
#include <string>

#include "tests/abi/cases.h"

namespace esao::abi {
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

}  // namespace

std::vector<CaseGroup> analog_input_case_groups() {
  return {
      {{"ea", "stdea", "cea"}, raw_point_cases()},
      {{"ead", "stdead", "cead"}, volts_cases()},
  };
}

}  // namespace esao::abi
