// The number-text conversions against the C and C++ libraries, timed in the same run:
// the writer against snprintf("%.14E") and std::to_chars (scientific, 14 digits), the
// reader against strtod and std::from_chars. Ratios are printed at the end, next to the
// targets. Every input set is first checked against the literal steps.
#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/number_text_inputs.h"
#include "forms/number_text/number_reader.h"
#include "forms/number_text/number_writer.h"

namespace {

using esao::bench::kInputs;
using esao::bench::long_texts;
using esao::bench::typical_texts;
using esao::bench::voltage_values;
using esao::bench::whole_range_values;

std::vector<std::string> repeated(const char* text) {
  return std::vector<std::string>(kInputs, text);
}

const std::vector<double> kWholeRange = whole_range_values();
const std::vector<double> kVoltages = voltage_values();
const std::vector<std::string> kTypical = typical_texts();
const std::vector<std::string> kShort25 = repeated("2.5");
const std::vector<std::string> kShort3 = repeated("3");
const std::vector<std::string> kNumberText = repeated("-7.77000000000000E+002");
const std::vector<std::string> kTinyExponent = repeated("1e-2147483647");
const std::vector<std::string> kSmallExponent = repeated("1e-5");
const std::vector<std::string> kLong = long_texts();

template <class Write>
void run_writer(benchmark::State& state, const std::vector<double>& values, Write write) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(write(values[i]));
    i = (i + 1) % values.size();
  }
}

const char* ours_write(double v) {
  static esao::NumberText area;
  return esao::CHAINEDENOMBRE(v, area);
}
int snprintf_write(double v) {
  static char text[40];
  return std::snprintf(text, sizeof text, "%.14E", v);
}
char* to_chars_write(double v) {
  static char text[40];
  return std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 14).ptr;
}

template <class Read>
void run_reader(benchmark::State& state, const std::vector<std::string>& texts, Read read) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(texts[i]));
    i = (i + 1) % texts.size();
  }
}

double ours_read(const std::string& t) { return esao::NOMBREDECHAINE(t.c_str()); }
double strtod_read(const std::string& t) { return std::strtod(t.c_str(), nullptr); }
double from_chars_read(const std::string& t) {
  // from_chars takes no leading blank; the other two skip it themselves.
  const char* first = t.data();
  const char* last = first + t.size();
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  double v = 0.0;
  std::from_chars(first, last, v);
  return v;
}

#define WRITER_SET(set, values)                                                               \
  BENCHMARK_CAPTURE(run_writer, ours_##set, values, ours_write)->Name("write/" #set "/ours"); \
  BENCHMARK_CAPTURE(run_writer, snprintf_##set, values, snprintf_write)                       \
      ->Name("write/" #set "/snprintf");                                                      \
  BENCHMARK_CAPTURE(run_writer, to_chars_##set, values, to_chars_write)                       \
      ->Name("write/" #set "/to_chars");

#define READER_SET(set, texts)                                                                   \
  BENCHMARK_CAPTURE(run_reader, ours_##set, texts, ours_read)->Name("read/" #set "/ours");       \
  BENCHMARK_CAPTURE(run_reader, strtod_##set, texts, strtod_read)->Name("read/" #set "/strtod"); \
  BENCHMARK_CAPTURE(run_reader, from_chars_##set, texts, from_chars_read)                        \
      ->Name("read/" #set "/from_chars");

WRITER_SET(voltages, kVoltages)
WRITER_SET(whole_range, kWholeRange)
READER_SET(typical, kTypical)
READER_SET(short_2_5, kShort25)
READER_SET(short_3, kShort3)
READER_SET(number_text, kNumberText)
READER_SET(exponent_minus_2147483647, kTinyExponent)
READER_SET(exponent_minus_5, kSmallExponent)
READER_SET(255_bytes, kLong)

// Keeps the time per iteration of every benchmark (the median of the repetitions), for the
// ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> nanoseconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration) {
        nanoseconds.emplace(run.run_name.str(), run.GetAdjustedRealTime());
      } else if (run.aggregate_name == "median") {
        nanoseconds[run.run_name.str()] = run.GetAdjustedRealTime();
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

void print_ratio(const RatioReporter& r, const std::string& a, const std::string& b,
                 const char* target) {
  const auto x = r.nanoseconds.find(a), y = r.nanoseconds.find(b);
  if (x == r.nanoseconds.end() || y == r.nanoseconds.end()) return;
  std::printf("  %-44s / %-34s = %6.2f   %s\n", a.c_str(), b.c_str(), y->second / x->second,
              target);
}

}  // namespace

int main(int argc, char** argv) {
  esao::bench::check_writer(kWholeRange, "whole range");
  esao::bench::check_writer(kVoltages, "voltages");
  for (const auto* set : {&kTypical, &kNumberText, &kTinyExponent, &kLong})
    esao::bench::check_reader(*set, "texts");

  // The machine may be shared: by default five repetitions, and the ratios of the medians.
  std::vector<char*> arguments(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (argc == 1) {
    arguments.push_back(repetitions);
    arguments.push_back(aggregates);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nSpeed-ups (their time / ours; above 1 means ours is faster):\n");
  print_ratio(reporter, "write/voltages/ours", "write/voltages/snprintf", "target >= 3");
  print_ratio(reporter, "write/voltages/ours", "write/voltages/to_chars", "target >= 0.67");
  print_ratio(reporter, "write/whole_range/ours", "write/whole_range/snprintf", "target > 1");
  print_ratio(reporter, "write/whole_range/ours", "write/whole_range/to_chars", "target >= 1");
  for (const char* set : {"typical", "short_2_5", "short_3", "number_text"}) {
    const std::string ours = std::string("read/") + set + "/ours";
    print_ratio(reporter, ours, std::string("read/") + set + "/strtod", "target >= 2");
    print_ratio(reporter, ours, std::string("read/") + set + "/from_chars", "target >= 1");
  }
  print_ratio(reporter, "read/255_bytes/ours", "read/255_bytes/strtod", "");
  print_ratio(reporter, "read/255_bytes/ours", "read/255_bytes/from_chars", "target >= 0.6");
  std::printf("Worst case (time of 1e-2147483647 / time of 1e-5; target <= 1.2):\n");
  const double worst = reporter.nanoseconds["read/exponent_minus_2147483647/ours"];
  const double easy = reporter.nanoseconds["read/exponent_minus_5/ours"];
  if (easy > 0) std::printf("  %.2f\n", worst / easy);
  benchmark::Shutdown();
  return 0;
}
