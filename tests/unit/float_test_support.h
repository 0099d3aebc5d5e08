// Helpers shared by the tests of the floating-point forms: the rounding modes to sweep, bit
// patterns printed so that a failing case shows exactly which value it was, and a conversion
// held against the x87 unit's own on large samples.
#pragma once

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <span>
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

// A sample of double bit patterns: a name and the generator of its values.
struct Sample {
  const char* name;
  uint64_t (*next)(std::mt19937_64&);
};

inline uint64_t random_bits(std::mt19937_64& rng) { return rng(); }

// `ours(bits, mode)` against `hardware(bits, mode)` on `per_sample` values of each sample
// (each from `seed`), under every rounding mode: the first ten mismatches of a sample are
// reported with `show(bits, mode, ours, hardware)`, then how many there were.
template <typename Ours, typename Hardware, typename Show>
void expect_agreement_on_samples(std::span<const Sample> samples, uint64_t seed, int per_sample,
                                 Ours ours, Hardware hardware, Show show) {
  for (const Sample& sample : samples) {
    std::mt19937_64 rng(seed);
    int mismatches = 0;
    for (int i = 0; i < per_sample; ++i) {
      const uint64_t bits = sample.next(rng);
      for (Rounding mode : kModes) {
        const auto mine = ours(bits, mode);
        const auto theirs = hardware(bits, mode);
        if (mine != theirs && ++mismatches <= 10) {
          ADD_FAILURE() << sample.name << ": " << show(bits, mode, mine, theirs);
        }
      }
    }
    EXPECT_EQ(mismatches, 0) << sample.name;
  }
}

}  // namespace esao::testing
