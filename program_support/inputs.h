// The interface's analog inputs as people name them: by number 0..7, or by the label
// printed on the interface, A0 A1 B0 B1 C0 C1 D0 D1 (any case).
#pragma once

#include <cstdint>
#include <string_view>

#include "program_support/numbers.h"
#include "program_support/words.h"

namespace esao::program_support {

inline constexpr int kInputCount = 8;
inline constexpr int kOutputCount = 2;
inline constexpr const char* kInputLabels[kInputCount] = {"A0", "A1", "B0", "B1",
                                                          "C0", "C1", "D0", "D1"};
// For messages: what an input may be written as.
inline constexpr const char* kInputChoices = "0..7 or A0 A1 B0 B1 C0 C1 D0 D1";

// The input a word names, or -1.
inline int input_of(std::string_view word) {
  for (int i = 0; i < kInputCount; ++i) {
    if (same_word(word, kInputLabels[i])) return i;
  }
  int32_t number;
  if (read_int32(word, number) && number >= 0 && number < kInputCount) return number;
  return -1;
}

// What the library gives for an input when the interface does not answer: 65535 points
// (kUnpluggedVolts, as the library converts them) and sensor code 65535, which no plugged
// interface gives together (its converter reads 0..4095 points, its sensors report codes
// 0..255). Either alone is only a reading beyond the converter or an odd sensor.
inline constexpr int32_t kUnpluggedPoints = 65535;
inline constexpr double kUnpluggedVolts = 155.03663003663004;
inline constexpr int32_t kUnpluggedCode = 65535;
inline bool looks_unplugged(int32_t points, int32_t sensor_code) {
  return points == kUnpluggedPoints && sensor_code == kUnpluggedCode;
}

// Whether the name the library gives an input (nea's "A0 C65535", nead's "A0 (volts)C65535")
// is that of sensor code 65535: the catalogue has no entry past 255, and names such a code by
// its placeholder, "C" and the code.
inline bool names_unplugged_code(std::string_view name) {
  for (const char* label : kInputLabels) {
    if (name.substr(0, 2) != label) continue;
    std::string_view sensor = name.substr(2);
    return sensor == " C65535" || sensor == " (volts)C65535";
  }
  return false;
}

}  // namespace esao::program_support
