// The panel's plain C++ parts: the chart's axes and decimation, the CSV it writes (the
// probe's format) and the records it reads, the read-back rule and the unplugged interface.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "channels/analog_inputs.h"
#include "channels/sensor_catalogue.h"
#include "panel/chart_scale.h"
#include "panel/history.h"
#include "panel/readings.h"
#include "panel/record_file.h"
#include "program_support/watch_csv.h"
#include "simulator/scenario_describer.h"

namespace esao::panel {
namespace {

// ---- axis ticks ----------------------------------------------------------------------

struct TickCase {
  Range range;
  int max_ticks;
  std::vector<double> expected;
  // Digits after the decimal point that the labels need for the chosen step: 0 for a step of 50, 2
  // for a step of 0.02.
  int decimals;
};

TEST(ChartScale, TicksAreRoundStepsInsideTheRange) {
  // The range -5..5 is tried with three limits. Step 1 gives exactly 11 ticks, so a limit of 11
  // accepts it; a limit of 6 moves on to step 2 (-4 to 4, five ticks, the ends left without one);
  // a limit of 3 needs step 5.
  const TickCase cases[] = {
      {{-5, 5}, 11, {-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5}, 0},
      {{-5, 5}, 6, {-4, -2, 0, 2, 4}, 0},
      {{-5, 5}, 3, {-5, 0, 5}, 0},
      {{0, 0.3}, 6, {0, 0.1, 0.2, 0.3}, 1},
      {{2.44, 2.56}, 8, {2.44, 2.46, 2.48, 2.5, 2.52, 2.54, 2.56}, 2},
      {{-0.07, 0.07}, 4, {-0.05, 0, 0.05}, 2},
      {{0, 150}, 5, {0, 50, 100, 150}, 0},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.range.low << ".." << c.range.high << " max " << c.max_ticks);
    Ticks ticks = ticks_for(c.range, c.max_ticks);
    // Fatal on a mismatch, because the loop below indexes the ticks by the expected count and
    // would read past the end.
    ASSERT_EQ(ticks.values.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_NEAR(ticks.values[i], c.expected[i], 1e-12);
    EXPECT_EQ(ticks.decimals, c.decimals);
  }
}

// Over many ranges: never more ticks than asked, inside the range, one step apart, and the
// step is the finest of 1, 2, 5 times a power of ten that keeps to the count.
TEST(ChartScale, TicksHoldTheirRulesOverManyRanges) {
  // A fixed start value repeats the same sequence of numbers on each run, so a failing range can
  // be found again.
  uint32_t state = 12345;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    // Dropping the low 8 bits leaves 24, and dividing by 2^24 gives a value from 0 up to, but not
    // including, 1.
    return (state >> 8) / double(1 << 24);
  };
  for (int n = 0; n < 2000; ++n) {
    double low = (next() - 0.5) * std::pow(10.0, next() * 6 - 3);
    // The width lies between 0.0001 and 100 and is never zero, so high stays above low.
    double high = low + std::pow(10.0, next() * 6 - 4);
    // From 2 to 13 ticks.
    int max_ticks = 2 + static_cast<int>(next() * 12);
    Ticks ticks = ticks_for({low, high}, max_ticks);
    SCOPED_TRACE(testing::Message() << low << ".." << high << " max " << max_ticks);
    ASSERT_LE(ticks.values.size(), static_cast<size_t>(max_ticks));
    // Scales the step into 1..10: for 0.05 the logarithm is about -1.3, its floor -2, and 0.05 /
    // 0.01 gives 5. The 1e-9 keeps an exact power of ten whose logarithm rounds just below a whole
    // number from landing a decade lower with a mantissa of 10.
    double mantissa = ticks.step / std::pow(10.0, std::floor(std::log10(ticks.step) + 1e-9));
    EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                std::fabs(mantissa - 5) < 1e-9)
        << ticks.step;
    for (size_t i = 0; i < ticks.values.size(); ++i) {
      // A tick at the very end of the range may be off by rounding, so a millionth of a step is
      // allowed.
      EXPECT_GE(ticks.values[i], low - ticks.step * 1e-6);
      EXPECT_LE(ticks.values[i], high + ticks.step * 1e-6);
      if (i > 0) {
        EXPECT_NEAR(ticks.values[i] - ticks.values[i - 1], ticks.step, ticks.step * 1e-6);
      }
    }
    // The next finer step of the series would give too many ticks.
    double finer = mantissa < 1.5 ? ticks.step / 2
                   : mantissa < 3 ? ticks.step / 2
                                  : ticks.step * 2 / 5;
    // Counts the multiples of the finer step inside the range, with 1e-9 so that a multiple lying
    // on an end still counts. For -5..5 and a step of 5, the finer step is 2: floor(2.5) -
    // ceil(-2.5) + 1 = 5 ticks, too many for a limit of 3, so 5 was the right choice.
    double finer_count = std::floor(high / finer + 1e-9) - std::ceil(low / finer - 1e-9) + 1;
    EXPECT_GT(finer_count, max_ticks) << "step " << ticks.step << " could be " << finer;
  }
}

TEST(ChartScale, TickLabels) {
  EXPECT_EQ(tick_label(-5, 0), "-5");
  EXPECT_EQ(tick_label(2.5, 1), "2.5");
  EXPECT_EQ(tick_label(-1e-17, 1), "0.0");  // no "-0.0"
  EXPECT_EQ(tick_label(-0.0, 0), "0");
  EXPECT_EQ(tick_label(0.05, 2), "0.05");
  EXPECT_EQ(tick_label(-0.05, 2), "-0.05");
}

TEST(ChartScale, FittedRangeHoldsEveryValue) {
  // Equal values alone would give a range of no width; here it is opened by 0.05 on either side.
  Range constant = fitted_range({1.0, 1.0, 1.0});
  EXPECT_NEAR(constant.low, 0.95, 1e-12);
  EXPECT_NEAR(constant.high, 1.05, 1e-12);
  // NaN and infinity are left out. The finite values span 5, and the expected width of 5.5 leaves
  // a margin of a tenth of that in all.
  Range spread = fitted_range({-2.0, NAN, 3.0, INFINITY});
  EXPECT_LT(spread.low, -2.0);
  EXPECT_GT(spread.high, 3.0);
  EXPECT_NEAR(spread.high - spread.low, 5.5, 1e-12);
  // With no finite value to fit, the range falls back to -5..5.
  Range none = fitted_range({NAN});
  EXPECT_EQ(none.low, -5.0);
  EXPECT_EQ(none.high, 5.0);
}

TEST(ChartScale, TimeWindowsFrom10sTo10min) {
  EXPECT_EQ(kTimeWindows[0], 10);
  EXPECT_EQ(kTimeWindows[kTimeWindowCount - 1], 600);
  // Requests beyond either end of the list settle on its first or last window.
  EXPECT_EQ(nearest_time_window(1), 10);
  EXPECT_EQ(nearest_time_window(58), 60);
  EXPECT_EQ(nearest_time_window(100000), 600);
  EXPECT_EQ(nearest_time_window(300), 300);
}

TEST(ChartScale, TheLiveChartEndsAtTheNewestReading) {
  struct Case {
    double newest, window, from, to;
  } cases[] = {{0, 10, 0, 10},
               {3.5, 10, 0, 10},
               {10, 10, 0, 10},
               {10.25, 10, 0.25, 10.25},
               {125, 60, 65, 125},
               {599.5, 600, 0, 600},
               {1e6, 600, 1e6 - 600, 1e6},
               {12, 20, 0, 20}};
  for (const Case& c : cases) {
    Range span = live_time_span(c.newest, c.window);
    EXPECT_EQ(span.low, c.from) << c.newest << " " << c.window;
    EXPECT_EQ(span.high, c.to) << c.newest << " " << c.window;
  }
}

// ---- decimation ----------------------------------------------------------------------

TEST(Decimation, AOneSampleGlitchStaysVisible) {
  // 60000 samples 0.01 s apart fill 600 s, so each of the 800 columns covers 0.75 s and 75
  // samples.
  const size_t n = 60000;
  std::vector<double> t(n), v(n, 0.0);
  for (size_t i = 0; i < n; ++i) t[i] = i * 0.01;
  // The first sample, one in the middle and the last: the edge columns must keep a glitch too.
  for (size_t glitch : {0u, 31234u, 59999u}) {
    SCOPED_TRACE(glitch);
    std::vector<double> values = v;
    values[glitch] = 4.0;
    std::vector<Column> columns = decimate(t.data(), values.data(), n, 0.0, 600.0, 800);
    ASSERT_EQ(columns.size(), 800u);
    // Sample 31234 is at 312.34 s, which falls in column 416.
    int glitch_column = static_cast<int>(t[glitch] / 600.0 * 800);
    if (glitch_column >= 800) glitch_column = 799;
    for (int c = 0; c < 800; ++c) {
      ASSERT_FALSE(columns[c].empty) << c;
      EXPECT_EQ(columns[c].high, c == glitch_column ? 4.0 : 0.0) << c;
      // The glitch raises only the column's high; its other samples keep the low at 0.
      EXPECT_EQ(columns[c].low, 0.0) << c;
    }
  }
}

TEST(Decimation, KeepsToTheWindowAndLeavesGapsEmpty) {
  const double t[] = {0.5, 1.0, 2.0, 2.5, 9.0, 11.0};
  const double v[] = {-3, 1, 2, -1, 5, 7};
  std::vector<Column> columns = decimate(t, v, 6, 1.0, 3.0, 4);  // 0.5 s a column
  ASSERT_EQ(columns.size(), 4u);
  EXPECT_FALSE(columns[0].empty);  // 1.0
  EXPECT_EQ(columns[0].low, 1);
  EXPECT_TRUE(columns[1].empty);  // nothing in 1.5..2.0
  EXPECT_EQ(columns[2].low, 2);   // 2.0
  EXPECT_EQ(columns[3].low, -1);  // 2.5
  EXPECT_EQ(columns[3].high, -1);
  // A window of no time, or backwards, has no columns to fill, even with a sample at its
  // one instant.
  for (double at : {2.0, 3.0}) {
    for (const Column& c : decimate(t, v, 6, at, at, 4)) EXPECT_TRUE(c.empty) << at;
  }
  for (const Column& c : decimate(t, v, 6, 2.5, 2.0, 4)) EXPECT_TRUE(c.empty);
  EXPECT_TRUE(decimate(t, v, 6, 0, 10, 0).empty());
}

// ---- the history -------------------------------------------------------------------------

TEST(History, KeepsTheLatestReadingsInOrder) {
  History history(100);
  double volts[8];
  for (int i = 0; i < 350; ++i) {
    // Each value encodes its reading and its input, so input 3 at reading 349 holds 3493 and a
    // mix-up of either shows.
    for (int k = 0; k < 8; ++k) volts[k] = i * 10 + k;
    history.add(i, volts);
  }
  ASSERT_GE(history.size(), 100u);
  // The history may grow to twice the count it was asked to keep before older readings go.
  ASSERT_LE(history.size(), 200u);
  EXPECT_EQ(history.latest_seconds(), 349);
  // The readings kept must be the last ones without a hole: if 150 remain, the first is number
  // 200. The size check above keeps this subtraction from wrapping.
  size_t first = 350 - history.size();
  for (size_t i = 0; i < history.size(); ++i) {
    EXPECT_EQ(history.seconds()[i], double(first + i));
    EXPECT_EQ(history.volts(3)[i], double((first + i) * 10 + 3));
  }
}

// At the fastest rate offered, the history holds the longest window offered, however long the
// panel has run: what the chart shows at that window is never cut short.
TEST(History, HoldsTheLongestWindowAtTheFastestRate) {
  const double rate = kReadingRates[kReadingRateCount - 1];
  const double longest = kTimeWindows[kTimeWindowCount - 1];
  EXPECT_EQ(rate, 100);
  EXPECT_EQ(longest, 600);
  History history;
  double volts[8] = {};
  const int readings = static_cast<int>(3.5 * rate * longest);
  for (int i = 0; i < readings; ++i) {
    history.add(i / rate, volts);
    if (i < rate * longest) continue;
    // The oldest reading kept is at or before the start of the window ending now.
    ASSERT_LE(history.seconds()[0], i / rate - longest + 1e-9) << i;
  }
  EXPECT_EQ(history.latest_seconds(), (readings - 1) / rate);
}

// ---- the read-back rule, spans, unplugged ------------------------------------------------

TEST(Readings, ReadBackMustBeWhatWasAsked) {
  struct Case {
    double asked, returned, back;
    bool differs;
  } volts[] = {
      {2.5, 2.5, 2.5, false},   {0.0, -0.0, 0.0, true},   {0.0, 0.0, -0.0, true},
      {2.5, 2.5, 2.4999, true}, {2.5, 2.4999, 2.5, true}, {-5, -5, -5, false},
  };
  for (const Case& c : volts) {
    // The sign of zero counts, which a plain == would miss, and a difference in either the
    // returned or the read-back value is enough.
    EXPECT_EQ(volts_read_back_differs(c.asked, c.returned, c.back), c.differs)
        << c.asked << " " << c.returned << " " << c.back;
  }
  EXPECT_FALSE(points_read_back_differs(2048, 2048, 2048));
  // 4464 is 70000 - 65536, what remains of the value in 16 bits; the returned value alone would
  // not show the loss.
  EXPECT_TRUE(points_read_back_differs(70000, 70000, 4464));
  EXPECT_TRUE(points_read_back_differs(100, 99, 100));
}

TEST(Readings, OutputSpans) {
  struct Case {
    int output;
    double volts;
    bool outside;
  } cases[] = {{0, 0, false},   {0, 10, false},  {0, -0.001, true}, {0, 10.001, true},
               {0, NAN, true},  {1, -5, false},  {1, 5, false},     {1, 5.0001, true},
               {1, -5.1, true}, {1, 0.0, false}, {0, -5, true}};
  // Output 0 spans 0..10 V and output 1 spans -5..5 V, ends included. NaN must count as outside
  // although every ordering comparison with it is false.
  for (const Case& c : cases) {
    EXPECT_EQ(volts_outside_span(c.output, c.volts), c.outside) << c.output << " " << c.volts;
  }
  EXPECT_FALSE(points_outside_range(0));
  EXPECT_FALSE(points_outside_range(4095));
  EXPECT_TRUE(points_outside_range(4096));
  EXPECT_TRUE(points_outside_range(-1));
}

TEST(Readings, WhereAnOutputStandsIsTheWayItWasLastSet) {
  // The library keeps the points and the volts set apart; only the last way set tells.
  struct Case {
    int output;
    OutputForm last_set;
    double back_volts;
    int32_t back_points;
    double volts;
    int32_t points;
  } cases[] = {
      {1, OutputForm::kPoints, 0, 0, -5, 0},  // not 0 V: 0 points on output 1 is -5 V
      {0, OutputForm::kPoints, 2.5, 0, 0, 0},
      {0, OutputForm::kPoints, 0, 4095, 10, 4095},
      {1, OutputForm::kPoints, 3, 4095, 5, 4095},
      {0, OutputForm::kPoints, 0, 3183, 31830.0 / 4095, 3183},
      {1, OutputForm::kPoints, 0, 52, -4.873015873015873, 52},
      {0, OutputForm::kVolts, 1.5, 3183, 1.5, 614},  // not the slider's 3183 of before
      {1, OutputForm::kVolts, -5, 4095, -5, 0},
      {1, OutputForm::kVolts, 5, 0, 5, 4095},
      {1, OutputForm::kVolts, 0, 0, 0, 2048},  // 2047.5, half away from zero
      {0, OutputForm::kVolts, 10, 0, 10, 4095},
      {0, OutputForm::kVolts, 12, 0, 12, 4914},  // beyond the span, beyond 4095
      {0, OutputForm::kVolts, -0.5, 0, -0.5, -205},
      {0, OutputForm::kVolts, NAN, 7, NAN, 0},
      {0, OutputForm::kNotSet, 0, 0, 0, 0},  // a library just loaded: its memories
      {1, OutputForm::kNotSet, 2.5, 100, 2.5, 100},
  };
  for (const Case& c : cases) {
    OutputHeld held = output_held(c.output, c.last_set, c.back_volts, c.back_points);
    SCOPED_TRACE(testing::Message() << c.output << " " << static_cast<int>(c.last_set) << " "
                                    << c.back_volts << " " << c.back_points);
    if (std::isnan(c.volts)) {
      EXPECT_TRUE(std::isnan(held.volts));
    } else {
      EXPECT_EQ(held.volts, c.volts);
    }
    EXPECT_EQ(held.points, c.points);
  }
  EXPECT_EQ(points_of_output_volts(0, 1e300), 2147483647);
  EXPECT_EQ(points_of_output_volts(1, -1e300), -2147483647 - 1);
}

TEST(Readings, ARateNotKeptIsSaidOnceAsTheWatchSaysIt) {
  // Readings as (seconds begun, waited for its time); the reading said (0: none) and how late.
  struct Case {
    const char* what;
    double per_second;
    std::vector<std::pair<double, bool>> readings;
    uint64_t said;
    double late;
  } cases[] = {
      {"on time", 10, {{0, true}, {0.1, true}, {0.2, true}, {5, true}, {5.1, true}}, 0, 0},
      // Each reading 0.3 s long, no wait between them: 0.2 s more behind each time.
      {"too slow",
       10,
       {{0, true},
        {0.3, false},
        {0.6, false},
        {0.9, false},
        {1.2, false},
        {1.5, false},
        {1.8, false},
        {2.1, false},
        {2.4, false}},
       7,
       1.2},
      // The same, but one on time after five: behind by no more than 0.8 s in each run.
      {"runs on time between",
       10,
       {{0, true},
        {0.3, false},
        {0.6, false},
        {0.9, false},
        {1.2, false},
        {1.5, false},
        {4.0, true},
        {4.3, false},
        {4.6, false},
        {4.9, false},
        {5.2, false},
        {5.5, false}},
       0,
       0},
      {"one reading of 1.6 s", 10, {{0, true}, {1.6, false}, {3.2, false}}, 2, 1.5},
      // At 1/s, two periods behind are allowed.
      {"1/s within two periods", 1, {{0, true}, {2.9, false}, {3.9, true}}, 0, 0},
      {"1/s past two periods", 1, {{0, true}, {2.5, false}, {5.0, false}}, 3, 3.0},
      // The first reading starts the count whether it waited or not.
      {"first not waited", 10, {{7, false}, {7.05, false}, {9, false}}, 3, 1.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RateWatch watch(c.per_second);
    uint64_t said = 0;
    for (size_t n = 0; n < c.readings.size(); ++n) {
      if (watch.begins(c.readings[n].first, c.readings[n].second)) {
        EXPECT_EQ(said, 0u) << "said twice";
        said = n + 1;
      }
    }
    EXPECT_EQ(said, c.said);
    if (c.said != 0) {
      EXPECT_EQ(watch.late_reading(), c.said);
      EXPECT_NEAR(watch.late_seconds(), c.late, 1e-9);
    }
  }
}

TEST(Readings, UnpluggedIsBothSignsTogether) {
  EXPECT_TRUE(looks_unplugged(65535, 65535));
  EXPECT_FALSE(looks_unplugged(65535, 31));  // a sensor reading high
  EXPECT_FALSE(looks_unplugged(4095, 65535));
  EXPECT_FALSE(looks_unplugged(0, 0));
  // The volts the library gives then, to the bit: what the probe's watch tells by.
  EXPECT_EQ(std::bit_cast<uint64_t>(program_support::kUnpluggedVolts),
            std::bit_cast<uint64_t>(volts_of_points(65535)));
  // The code, from the name the library gives it (nea's and nead's), as the panel reads it.
  for (int input = 0; input < kInputCount; ++input) {
    std::string label = program_support::kInputLabels[input];
    for (const std::string& name : {label + " C65535", label + " (volts)C65535"}) {
      EXPECT_TRUE(program_support::names_unplugged_code(name)) << name;
    }
    EXPECT_EQ(sensor_code_of_name(label + " C65535"), 65535);
    for (const std::string& name :
         {label + " C6553", label + " C655350", label + " C65534", label + "  C65535",
          label + " (volts) C65535", label + " Directe +-5V",
          program_support::lower_case(label) + " C65535", label.substr(0, 1) + "8 C65535",
          std::string("C65535"), std::string()}) {
      EXPECT_FALSE(program_support::names_unplugged_code(name)) << name;
    }
  }
}

TEST(Readings, SensorCodeFromTheName) {
  int unique = 0;
  for (int code = 0; code < 256; ++code) {
    int same = 0;
    // Counts the table entries with this text, the code's own included. A name shared by several
    // codes cannot be traced back to one, so -1 is expected for it.
    for (const char* text : TITRES_CANAUX) same += std::string(text) == TITRES_CANAUX[code];
    int32_t expected = same == 1 ? code : -1;
    EXPECT_EQ(sensor_code_of_name(std::string("B1 ") + TITRES_CANAUX[code]), expected) << code;
    unique += same == 1;
  }
  // Keeps the loop above meaningful: with mostly shared names it would pass by expecting -1 nearly
  // everywhere.
  EXPECT_GT(unique, 200);
  EXPECT_EQ(sensor_code_of_name("A0 C300"), 300);
  EXPECT_EQ(sensor_code_of_name("D1 C65535"), 65535);
  // A sign, missing digits, or no space before the C is refused rather than read as a code.
  for (const char* odd : {"A0 C-1", "A0 C+5", "A0 C", "A0 nothing", "A0", "", "A0C56"}) {
    EXPECT_EQ(sensor_code_of_name(odd), -1) << odd;
  }
}

// The simulator describes each input with its full 32-bit code (in hexadecimal above 0xFFFF);
// the panel shows the code the library's name comes from, its low 16 bits.
TEST(Readings, TheSensorCodeOfTheSimulatorsDescription) {
  for (uint32_t code : {0u, 8u, 31u, 255u, 300u, 0xFFFFu, 0x10000u, 0x12340008u, 0xFFFF0012u,
                        0x80000000u, 0xFFFFFFFFu}) {
    for (int input : {0, 7}) {
      esao::sim::Setup setup;
      setup.inputs[input].sensor_code = code;
      std::string description = esao::sim::describe_input(setup, input);
      EXPECT_EQ(sensor_code_of_description(description.c_str()),
                static_cast<int32_t>(code & 0xFFFFu))
          << description;
    }
  }
  for (const char* odd : {"", "input A0", "input A0 sensor ", "input A0 sensor x1",
                          "input A0 sensor 0x", "input A0 sensor 12z raw 3"}) {
    EXPECT_EQ(sensor_code_of_description(odd), -1) << odd;
  }
  EXPECT_EQ(sensor_code_of_description(nullptr), -1);
}

// ---- CSV: the probe's format written, records read ------------------------------------

TEST(Csv, WrittenInTheProbesFormat) {
  program_support::CsvLayout comma{',', false, false, {0, 5}};
  EXPECT_EQ(program_support::csv_header(comma), "time_s,A0_V,C1_V\n");
  EXPECT_EQ(program_support::csv_row(comma, 0.25, "", {2.5, -0.1}), "0.250,2.5,-0.1\n");
  program_support::CsvLayout semicolon{';', false, true, {7}};
  EXPECT_EQ(program_support::csv_header(semicolon), "time_s;timestamp;D1_V\n");
  EXPECT_EQ(program_support::csv_row(semicolon, 12.3456, "2026-12-22T10:11:12.345+01:00", {-4.75}),
            "12,346;2026-12-22T10:11:12.345+01:00;-4,75\n");
  program_support::CsvLayout tab{'\t', true, false, {1, 2}};
  EXPECT_EQ(program_support::csv_header(tab), "time_s\tA1_points\tB0_points\n");
  EXPECT_EQ(program_support::csv_row(tab, 1, "", {4095, 0}), "1.000\t4095\t0\n");
}

// What the panel records reads back, through the replay reader, as the points it took.
TEST(Csv, ARecordMadeReadsBackForEverySeparator) {
  const std::vector<int> inputs = {0, 3, 6};
  const int points[3][3] = {{0, 2048, 4095}, {17, 1000, 65535}, {4000, 3999, 1}};
  for (char separator : {',', ';', '\t'}) {
    for (bool in_points : {false, true}) {
      SCOPED_TRACE(testing::Message() << "'" << separator << "' points " << in_points);
      program_support::CsvLayout layout{separator, in_points, separator == ',', inputs};
      std::string text = program_support::csv_header(layout);
      for (int row = 0; row < 3; ++row) {
        std::vector<double> values;
        for (int k = 0; k < 3; ++k) {
          values.push_back(in_points ? points[row][k] : volts_of_points(points[row][k]));
        }
        text +=
            program_support::csv_row(layout, row * 0.1, "2026-12-22T10:11:12.345+01:00", values);
      }
      std::vector<Trace> traces;
      ASSERT_EQ(read_record(text, traces), "");
      ASSERT_EQ(traces.size(), 3u);
      for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(traces[k].input, inputs[k]);
        ASSERT_EQ(traces[k].volts.size(), 3u);
        for (int row = 0; row < 3; ++row) {
          EXPECT_NEAR(traces[k].seconds[row], row * 0.1, 1e-9);
          EXPECT_NEAR(traces[k].volts[row], volts_of_points(points[row][k]), 1e-9);
        }
      }
      TimeSpan span = time_span(traces);
      EXPECT_NEAR(span.from, 0, 1e-12);
      EXPECT_NEAR(span.to, 0.2, 1e-9);
    }
  }
}

// A reading the interface did not answer, recorded as "unplugged", opens as no value; a
// record from before the word, which has the number of 65535 points there, opens as it did.
TEST(Csv, ARowWithNoAnswerIsNoValue) {
  const double nan = NAN;
  for (char separator : {',', ';', '\t'}) {
    SCOPED_TRACE(testing::Message() << "'" << separator << "'");
    program_support::CsvLayout layout{separator, false, false, {0, 2}};
    std::string text = program_support::csv_header(layout) +
                       program_support::csv_row(layout, 0, "", {0.5, nan}) +
                       program_support::csv_row(layout, 0.5, "", {nan, nan}) +
                       program_support::csv_row(layout, 1, "", {-0.5, nan});
    std::vector<Trace> traces;
    ASSERT_EQ(read_record(text, traces), "");
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(traces[0].seconds, (std::vector<double>{0, 0.5, 1}));
    ASSERT_EQ(traces[0].volts.size(), 3u);
    EXPECT_EQ(traces[0].volts[0], volts_of_points(2252));
    EXPECT_TRUE(std::isnan(traces[0].volts[1]));
    EXPECT_EQ(traces[0].volts[2], volts_of_points(1843));
    ASSERT_EQ(traces[1].volts.size(), 3u);
    for (double volts : traces[1].volts) EXPECT_TRUE(std::isnan(volts));
    TimeSpan span = time_span(traces);
    EXPECT_EQ(span.from, 0);
    EXPECT_EQ(span.to, 1);
  }
  std::vector<Trace> traces;
  ASSERT_EQ(read_record("time_s,A0_V\n0,155.03663003663004\n", traces), "");
  EXPECT_EQ(traces[0].volts, (std::vector<double>{volts_of_points(65535)}));
}

TEST(Csv, ASimulatorRecordShowsTheInputsItRead) {
  const char* text =
      "time_s,call,argument,volts,result\n"
      "0,StartDll,0,,\n"
      "0.5,DRVContenuCanal,2,,4095\n"
      "0.6,DRVCodeCanal,2,,31\n"
      "0.7,DRVMetValeur,1,2.5,\n"
      "1.5,DRVContenuCanal,2,,0\n"
      "2.5,DRVContenuCanal,7,,2048\n";
  std::vector<Trace> traces;
  ASSERT_EQ(read_record(text, traces), "");
  // Only the DRVContenuCanal rows become samples, the argument being the input and the result its
  // points: 4095 reads as 5 V and 0 as -5 V.
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[0].input, 2);
  EXPECT_EQ(traces[0].volts, (std::vector<double>{5.0, -5.0}));
  EXPECT_EQ(traces[1].input, 7);
  TimeSpan span = time_span(traces);
  // The span starts at the first sample, not at the StartDll row at 0 s.
  EXPECT_EQ(span.from, 0.5);
  EXPECT_EQ(span.to, 2.5);
}

// The chart opens on the whole record: from the earliest first reading of any input to the
// latest last one, whichever inputs they belong to.
TEST(Csv, TheTimeSpanOfARecordIsEveryInputsTogether) {
  auto trace = [](int input, std::vector<double> seconds) {
    Trace t;
    t.input = input;
    t.seconds = seconds;
    t.volts.assign(seconds.size(), 0.0);
    return t;
  };
  struct Case {
    std::vector<Trace> traces;
    double from, to;
  } cases[] = {
      {{trace(0, {0, 1, 2}), trace(3, {0.5, 1.5, 4})}, 0, 4},
      {{trace(0, {0, 1, 5}), trace(3, {0.5, 1.5, 4})}, 0, 5},
      {{trace(1, {2, 3}), trace(2, {-1, 0.5}), trace(7, {1, 2.5})}, -1, 3},
      {{trace(1, {}), trace(2, {7, 9})}, 7, 9},
      {{trace(1, {7, 9}), trace(2, {})}, 7, 9},
      {{trace(4, {3})}, 3, 3},
      {{}, 0, 0},
  };
  for (const Case& c : cases) {
    TimeSpan span = time_span(c.traces);
    EXPECT_EQ(span.from, c.from) << c.traces.size();
    EXPECT_EQ(span.to, c.to) << c.traces.size();
  }
}

// A record in points shows each reading as the library converts it, bit for bit, for every
// point of the converter and for what an unplugged interface gives.
TEST(Csv, PointsBecomeTheLibrarysVolts) {
  std::string text = "time_s,A0_points\n";
  std::vector<uint32_t> points;
  for (uint32_t p = 0; p <= 4095; ++p) points.push_back(p);
  points.push_back(65535);
  for (size_t i = 0; i < points.size(); ++i) {
    text += std::to_string(i) + "," + std::to_string(points[i]) + "\n";
  }
  std::vector<Trace> traces;
  ASSERT_EQ(read_record(text, traces), "");
  ASSERT_EQ(traces.size(), 1u);
  ASSERT_EQ(traces[0].volts.size(), points.size());
  int differing = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    double expected = esao::volts_of_points(static_cast<uint16_t>(points[i]));
    differing += std::memcmp(&traces[0].volts[i], &expected, sizeof expected) != 0;
  }
  EXPECT_EQ(differing, 0);
}

// Times a chart can tell apart to its pixels and write to the millisecond open; times far
// from zero (a double's step near 5e15 s is a second) are refused, saying why.
TEST(Csv, TimesFarFromZeroAreRefused) {
  struct Case {
    const char* last_time;
    bool opens;
  } cases[] = {{"0", true},     {"604800", true},
               {"1e9", true},   {"1000000000.5", false},
               {"5e15", false}, {"5000000000000001", false},
               {"1e300", false}};
  for (const Case& c : cases) {
    std::string text = std::string("time_s,A0_points\n0,1\n") + c.last_time + ",2\n";
    std::vector<Trace> traces;
    std::string problem = read_record(text, traces);
    EXPECT_EQ(problem.empty(), c.opens) << c.last_time << ": " << problem;
    EXPECT_EQ(traces.empty(), !c.opens) << c.last_time;
    if (!c.opens) EXPECT_NE(problem.find("past the 1000000000 s"), std::string::npos) << problem;
  }
}

// On opening, the chart shows the whole record with room at both ends, a record of one
// instant too, up to the latest time a record may reach.
TEST(Csv, TheOpeningViewHoldsTheRecordWithRoom) {
  struct Case {
    double from, to, view_from, view_to;
  } cases[] = {{0, 3.25, -0.065, 3.315}, {0, 0, -0.05, 0.05},
               {5, 5, 4.95, 5.05},       {0, 100, -2, 102},
               {10, 10.5, 9.95, 10.55},  {1e9, 1e9, 1e9 - 0.05, 1e9 + 0.05}};
  for (const Case& c : cases) {
    TimeSpan view = opening_view({c.from, c.to});
    EXPECT_NEAR(view.from, c.view_from, 1e-9 * std::max(1.0, c.to)) << c.from << " " << c.to;
    EXPECT_NEAR(view.to, c.view_to, 1e-9 * std::max(1.0, c.to)) << c.from << " " << c.to;
    EXPECT_LT(view.from, c.from);
    EXPECT_GT(view.to, c.to);
  }
}

TEST(Csv, WhatCannotBeReadSaysWhy) {
  std::vector<Trace> traces;
  EXPECT_EQ(read_record("", traces), "the file is empty");
  EXPECT_NE(read_record("a,b\n1,2\n", traces).find("time_s"), std::string::npos);
  EXPECT_NE(read_record("time_s,A0_V\nx,1\n", traces).find("line 2"), std::string::npos);
  EXPECT_TRUE(traces.empty());
  // UTF-16, with or without its byte-order mark, either byte order.
  const std::string a0 = "time_s,A0_V\n0,1\n";
  std::string little, big;
  for (char c : a0) {
    little += std::string{c, '\0'};
    big += std::string{'\0', c};
  }
  for (const std::string& text : {"\xff\xfe" + little, "\xfe\xff" + big, little, big}) {
    EXPECT_NE(read_record(text, traces).find("UTF-16"), std::string::npos);
    EXPECT_TRUE(traces.empty());
  }
}

}  // namespace
}  // namespace esao::panel
