// The inputs both number-text benchmarks time (the Google Benchmark one and the plain one
// that runs under Wine), and the check of each input set against the literal steps.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "forms/number_text/number_reader.h"
#include "forms/number_text/number_writer.h"
#include "tests/unit/number_text_reference.h"

namespace esao::bench {

inline constexpr size_t kInputs = 4096;

// Finite doubles from random bit patterns: the whole range.
inline std::vector<double> whole_range_values() {
  std::mt19937_64 g(1);
  std::vector<double> values;
  while (values.size() < kInputs) {
    const double v = std::bit_cast<double>(g());
    if (std::isfinite(v)) values.push_back(v);
  }
  return values;
}

// Magnitudes 1e-3 to 1e4 with full 53-bit significands, either sign.
inline std::vector<double> voltage_values() {
  std::mt19937_64 g(2);
  std::uniform_real_distribution<double> exponent(-3.0, 4.0);
  std::vector<double> values;
  for (size_t i = 0; i < kInputs; ++i) {
    const double v = std::pow(10.0, exponent(g));
    values.push_back(i % 2 ? v : -v);
  }
  return values;
}

// Number texts of voltages, and short decimal texts with exponents within ±30.
inline std::vector<std::string> typical_texts() {
  std::mt19937_64 g(3);
  const std::vector<double> volts = voltage_values();
  std::vector<std::string> texts;
  NumberText area;
  for (size_t i = 0; i < kInputs; ++i) {
    char text[40];
    switch (i % 4) {
      case 0:
        texts.push_back(CHAINEDENOMBRE(volts[i], area));
        break;
      case 1:
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(g() % 4), volts[i]);
        texts.push_back(text);
        break;
      case 2:
        std::snprintf(text, sizeof text, "%.*e", static_cast<int>(g() % 10),
                      volts[i] * std::pow(10.0, static_cast<int>(g() % 50) - 25));
        texts.push_back(text);
        break;
      default:
        texts.push_back(std::to_string(g() % 10000));
    }
  }
  return texts;
}

// 255-byte texts: leading spaces and a long digit string.
inline std::vector<std::string> long_texts() {
  std::mt19937_64 g(4);
  std::vector<std::string> texts;
  for (size_t i = 0; i < 256; ++i) {
    std::string t(100, ' ');
    for (int d = 0; d < 150; ++d) t += static_cast<char>('0' + g() % 10);
    t += "e-100";
    texts.push_back(t);
  }
  return texts;
}

// Holds a sample of each set against the literal steps; warns on and counts mismatches.
inline int check_writer(const std::vector<double>& values, const char* set) {
  int mismatches = 0;
  NumberText area;
  for (size_t i = 0; i < values.size(); i += 7) {
    if (reference::write_number(values[i]) != CHAINEDENOMBRE(values[i], area)) {
      std::printf("WARNING: %s: the writer differs from the steps for %a\n", set, values[i]);
      ++mismatches;
    }
  }
  return mismatches;
}

inline int check_reader(const std::vector<std::string>& texts, const char* set) {
  int mismatches = 0;
  for (size_t i = 0; i < texts.size(); i += 7) {
    const double ours = NOMBREDECHAINE(texts[i].c_str());
    const double steps = reference::read_number(texts[i].c_str());
    if (std::bit_cast<uint64_t>(ours) != std::bit_cast<uint64_t>(steps)) {
      std::printf("WARNING: %s: the reader differs from the steps for \"%s\"\n", set,
                  texts[i].c_str());
      ++mismatches;
    }
  }
  return mismatches;
}

}  // namespace esao::bench
