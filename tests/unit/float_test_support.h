// Helpers shared by the tests of the floating-point forms: the rounding modes to sweep, and
// bit patterns printed so that a failing case shows exactly which value it was.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fpu/rounding.h"

namespace esao::testing {

inline constexpr Rounding kModes[] = {Rounding::kNearest, Rounding::kDown, Rounding::kUp,
                                      Rounding::kTowardZero};

inline const char* name_of(Rounding mode) {
  switch (mode) {
    case Rounding::kNearest:
      return "nearest";
    case Rounding::kDown:
      return "down";
    case Rounding::kUp:
      return "up";
    case Rounding::kTowardZero:
      return "toward zero";
  }
  return "?";
}

inline std::string hex(uint64_t bits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016" PRIX64, bits);
  return text;
}

inline std::string hex32(uint32_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08" PRIX32, bits);
  return text;
}

}  // namespace esao::testing
