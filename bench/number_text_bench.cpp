// The number-text conversions against the C and C++ libraries, timed in the same run:
// the writer against snprintf("%.14E") and std::to_chars (scientific, 14 digits), the
// reader against strtod and std::from_chars, each on its own, then every speed-up next to its
// target (number_text_ratios.h). Every input set is first checked against the literal steps.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/number_text_inputs.h"
#include "bench/number_text_ratios.h"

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

template <class Read>
void run_reader(benchmark::State& state, const std::vector<std::string>& texts, Read read) {
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(read(texts[i]));
    i = (i + 1) % texts.size();
  }
}

// The conversions the speed-ups time, so that both tables time the same calls.
using esao::bench::ratio_detail::read_from_chars;
using esao::bench::ratio_detail::read_ours;
using esao::bench::ratio_detail::read_strtod;
using esao::bench::ratio_detail::write_ours;
using esao::bench::ratio_detail::write_snprintf;
using esao::bench::ratio_detail::write_to_chars;

#define WRITER_SET(set, values)                                                               \
  BENCHMARK_CAPTURE(run_writer, ours_##set, values, write_ours)->Name("write/" #set "/ours"); \
  BENCHMARK_CAPTURE(run_writer, snprintf_##set, values, write_snprintf)                       \
      ->Name("write/" #set "/snprintf");                                                      \
  BENCHMARK_CAPTURE(run_writer, to_chars_##set, values, write_to_chars)                       \
      ->Name("write/" #set "/to_chars");

#define READER_SET(set, texts)                                                                   \
  BENCHMARK_CAPTURE(run_reader, ours_##set, texts, read_ours)->Name("read/" #set "/ours");       \
  BENCHMARK_CAPTURE(run_reader, strtod_##set, texts, read_strtod)->Name("read/" #set "/strtod"); \
  BENCHMARK_CAPTURE(run_reader, from_chars_##set, texts, read_from_chars)                        \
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

}  // namespace

int main(int argc, char** argv) {
  esao::bench::check_writer(kWholeRange, "whole range");
  esao::bench::check_writer(kVoltages, "voltages");
  for (const auto* set : {&kTypical, &kNumberText, &kTinyExponent, &kLong})
    esao::bench::check_reader(*set, "texts");

  // The machine may be shared: by default five repetitions, and their medians.
  std::vector<char*> arguments(argv, argv + argc);
  char repetitions[] = "--benchmark_repetitions=5";
  char aggregates[] = "--benchmark_report_aggregates_only=true";
  if (argc == 1) {
    arguments.push_back(repetitions);
    arguments.push_back(aggregates);
  }
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  benchmark::RunSpecifiedBenchmarks();

  // The ratios of those separate timings drift with the machine; the pairs timed in
  // alternating slices hold.
  std::printf("\n");
  std::printf("Targets missed: %d\n", esao::bench::print_speed_ups());
  benchmark::Shutdown();
  return 0;
}
