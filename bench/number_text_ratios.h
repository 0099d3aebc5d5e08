// The speed-ups both number-text benchmarks print: the writer against snprintf("%.14E") and
// std::to_chars (scientific, 14 digits), the reader against strtod and std::from_chars, each
// row next to its target. Every pair is timed in alternating slices (paired_timing.h).
#pragma once

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/number_text_inputs.h"
#include "bench/paired_timing.h"
#include "forms/number_text/number_reader.h"
#include "forms/number_text/number_writer.h"

namespace esao::bench {

namespace ratio_detail {

// Each of these six wrappers returns an integer drawn from its conversion's result, so a timing
// loop can consume it and the work can't be dropped as unused. They share one shape, a value in
// and a uint64_t out, which lets the same timing code take any two of them.
inline uint64_t write_ours(double v) {
  NumberText area;
  return static_cast<unsigned char>(CHAINEDENOMBRE(v, area)[3]);
}
// The longest text, such as "-1.79769313486232E+308", has 22 characters and a terminator, so 40
// bytes hold every finite double.
inline uint64_t write_snprintf(double v) {
  char text[40];
  return static_cast<uint64_t>(std::snprintf(text, sizeof text, "%.14E", v)) + text[3];
}
// to_chars writes no terminator, so the result is the length taken from the end pointer: 2.5 gives
// "2.50000000000000e+00", 20.
inline uint64_t write_to_chars(double v) {
  char text[40];
  return static_cast<uint64_t>(
      std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14).ptr - text);
}
// The bit pattern rather than a cast to an integer: a cast would be undefined for values outside
// the integer's range.
inline uint64_t read_ours(const std::string& t) {
  return std::bit_cast<uint64_t>(NOMBREDECHAINE(t.c_str()));
}
inline uint64_t read_strtod(const std::string& t) {
  return std::bit_cast<uint64_t>(std::strtod(t.c_str(), nullptr));
}
inline uint64_t read_from_chars(const std::string& t) {
  // from_chars takes no leading blank; the other two skip it themselves.
  const char* first = t.data();
  // Without the skip, a text from long_texts() would fail at the first of its 100 spaces and the
  // row would time no conversion.
  const char* last = first + t.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  // from_chars leaves v alone when it fails, out of range included, so such a text yields the bits
  // of 0.0.
  double v = 0.0;
  std::from_chars(first, last, v);
  return std::bit_cast<uint64_t>(v);
}

// One row; true when its target is met.
inline bool row(const char* what, const char* baseline, PairedTimes t, double target,
                bool at_least) {
  const double ratio = t.speed_up();
  // The test uses the unrounded ratio: 1.996 against a target of 2.0 prints as 2.00 and is still
  // MISSED. Without at_least, a ratio equal to the target misses too.
  const bool met = at_least ? ratio >= target : ratio > target;
  std::printf("  %-18s ours %7.1f ns  %-10s %7.1f ns  speed-up %5.2f  (target %s %.2f: %s)\n", what,
              t.ours, baseline, t.theirs, ratio, at_least ? ">=" : ">", target,
              met ? "met" : "MISSED");
  return met;
}

}  // namespace ratio_detail

// Prints every row; returns the number of targets missed.
inline int print_speed_ups() {
  using namespace ratio_detail;
  const std::vector<double> volts = voltage_values(), whole = whole_range_values();
  const std::vector<std::string> typical = typical_texts(), text_2_5(kInputs, "2.5"),
                                 text_3(kInputs, "3"),
                                 number_text(kInputs, "-7.77000000000000E+002"),
                                 tiny(kInputs, "1e-2147483647"), small(kInputs, "1e-5"),
                                 long_ones = long_texts();
  int missed = 0;
  std::printf(
      "Speed-ups, their time / ours (above 1: ours is faster), each pair timed in "
      "alternating slices, the best slice of each:\n");
  std::printf("Writing number texts\n");
  for (const auto& [name, values] :
       {std::pair{"voltages 1e-3..1e4", &volts}, std::pair{"whole range", &whole}}) {
    // The pairs hold pointers, so comparing addresses tells which set this is.
    const bool voltage = values == &volts;
    missed += !row(name, "snprintf", paired_times(*values, write_ours, write_snprintf),
                   voltage ? 3.0 : 1.0, voltage);
    // A target below 1 lets ours be slower: 1 / 1.5 accepts up to 1.5 times the time of to_chars.
    missed += !row(name, "to_chars", paired_times(*values, write_ours, write_to_chars),
                   voltage ? 1 / 1.5 : 1.0, true);
  }
  std::printf("Reading texts\n");
  for (const auto& [name, texts] :
       {std::pair{"typical", &typical}, std::pair{"\"2.5\"", &text_2_5},
        std::pair{"\"3\"", &text_3}, std::pair{"\"-7.77...E+002\"", &number_text},
        std::pair{"255 bytes", &long_ones}}) {
    const bool short_text = texts != &long_ones;
    if (short_text) {
      missed += !row(name, "strtod", paired_times(*texts, read_ours, read_strtod), 2.0, true);
    }
    missed += !row(name, "from_chars", paired_times(*texts, read_ours, read_from_chars),
                   short_text ? 1.0 : 0.6, true);
  }
  // The worst case against the easy one, our reader on both.
  const PairedTimes t = paired_times(tiny, read_ours, small, read_ours);
  // Here both sides are our reader and a higher ratio is worse, the reverse of the rows above: 13
  // ns over 10 ns gives 1.3 and misses.
  const double ratio = t.ours / t.theirs;
  const bool met = ratio <= 1.2;
  std::printf("  \"1e-2147483647\" %.1f ns / \"1e-5\" %.1f ns = %.2f  (target <= 1.2: %s)\n",
              t.ours, t.theirs, ratio, met ? "met" : "MISSED");
  return missed + !met;
}

}  // namespace esao::bench
