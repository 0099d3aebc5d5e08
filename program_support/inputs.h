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

}  // namespace esao::program_support
