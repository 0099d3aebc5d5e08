// The number-text conversions against the C and C++ libraries, timed in the same run, as a
// plain program that also runs in the 32-bit build under Wine (scripts/wine-run). Prints the
// time per conversion and the ratios next to the targets; every input set is first checked
// against the literal steps.
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/number_text_inputs.h"
#include "forms/number_text/number_reader.h"
#include "forms/number_text/number_writer.h"

namespace {

using esao::bench::kInputs;

// Nanoseconds per call of `convert` over `inputs`: the best of several rounds of at least
// 20 ms each, so that a preempted round does not count.
template <class Input, class Convert>
double nanoseconds_per_call(const std::vector<Input>& inputs, Convert convert) {
  volatile uint64_t sink = 0;
  double best = 1e300;
  for (int round = 0; round < 7; ++round) {
    size_t calls = 0;
    const auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double, std::nano> elapsed{};
    do {
      for (const Input& input : inputs) sink = sink + convert(input);
      calls += inputs.size();
      elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 20e6);
    if (elapsed.count() / calls < best) best = elapsed.count() / calls;
  }
  return best;
}

uint64_t write_ours(double v) {
  esao::NumberText area;
  return static_cast<unsigned char>(esao::CHAINEDENOMBRE(v, area)[3]);
}
uint64_t write_snprintf(double v) {
  char text[40];
  return static_cast<uint64_t>(std::snprintf(text, sizeof text, "%.14E", v)) + text[3];
}
uint64_t write_to_chars(double v) {
  char text[40];
  return static_cast<uint64_t>(
      std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14).ptr - text);
}
uint64_t bits(double v) { return std::bit_cast<uint64_t>(v); }
uint64_t read_ours(const std::string& t) { return bits(esao::NOMBREDECHAINE(t.c_str())); }
uint64_t read_strtod(const std::string& t) { return bits(std::strtod(t.c_str(), nullptr)); }
uint64_t read_from_chars(const std::string& t) {
  const char* first = t.data();
  const char* last = first + t.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;  // no blanks taken
  double v = 0.0;
  std::from_chars(first, last, v);
  return bits(v);
}

void report(const char* what, double ours, double theirs, const char* baseline, double target,
            bool at_least) {
  const double ratio = theirs / ours;
  const bool met = at_least ? ratio >= target : ratio > target;
  std::printf("  %-24s ours %8.1f ns  %-10s %8.1f ns  speed-up %5.2f  (target %s %.2f: %s)\n", what,
              ours, baseline, theirs, ratio, at_least ? ">=" : ">", target, met ? "met" : "MISSED");
}

}  // namespace

int main() {
  const std::vector<double> volts = esao::bench::voltage_values();
  const std::vector<double> whole = esao::bench::whole_range_values();
  const std::vector<std::string> typical = esao::bench::typical_texts();
  const std::vector<std::string> text_2_5(kInputs, "2.5"), text_3(kInputs, "3"),
      number_text(kInputs, "-7.77000000000000E+002"), tiny(kInputs, "1e-2147483647"),
      small(kInputs, "1e-5"), long_ones = esao::bench::long_texts();
  int mismatches = esao::bench::check_writer(volts, "voltages") +
                   esao::bench::check_writer(whole, "whole range");
  for (const auto* texts : {&typical, &number_text, &tiny, &long_ones}) {
    mismatches += esao::bench::check_reader(*texts, "texts");
  }

  std::printf("Writing number texts\n");
  for (const auto& [name, values] :
       {std::pair{"voltages 1e-3..1e4", &volts}, std::pair{"whole range", &whole}}) {
    const double ours = nanoseconds_per_call(*values, write_ours);
    const double printf_ns = nanoseconds_per_call(*values, write_snprintf);
    const double to_chars_ns = nanoseconds_per_call(*values, write_to_chars);
    const bool voltage = values == &volts;
    report(name, ours, printf_ns, "snprintf", voltage ? 3.0 : 1.0, voltage);
    report(name, ours, to_chars_ns, "to_chars", voltage ? 1 / 1.5 : 1.0, true);
  }
  std::printf("Reading texts\n");
  for (const auto& [name, texts] :
       {std::pair{"typical", &typical}, std::pair{"\"2.5\"", &text_2_5},
        std::pair{"\"3\"", &text_3}, std::pair{"\"-7.77...E+002\"", &number_text},
        std::pair{"255 bytes", &long_ones}}) {
    const double ours = nanoseconds_per_call(*texts, read_ours);
    const bool typical_text = texts != &long_ones;
    report(name, ours, nanoseconds_per_call(*texts, read_strtod), "strtod",
           typical_text ? 2.0 : 0.0, true);
    report(name, ours, nanoseconds_per_call(*texts, read_from_chars), "from_chars",
           typical_text ? 1.0 : 0.6, true);
  }
  const double worst = nanoseconds_per_call(tiny, read_ours);
  const double easy = nanoseconds_per_call(small, read_ours);
  std::printf("  \"1e-2147483647\" %.1f ns / \"1e-5\" %.1f ns = %.2f  (target <= 1.2: %s)\n", worst,
              easy, worst / easy, worst / easy <= 1.2 ? "met" : "MISSED");
  std::printf("Outputs checked against the literal steps: %s\n",
              mismatches == 0 ? "all equal" : "MISMATCHES (see warnings)");
  return mismatches == 0 ? 0 : 1;
}
