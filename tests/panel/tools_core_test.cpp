// The plain C++ of the panel's tools of an experiment: the inputs' units (a scale as typed,
// a value as the rows show it, a record's unit columns) and the chart's axis per unit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "panel/chart_axes.h"
#include "panel/cursors.h"
#include "panel/history.h"
#include "panel/reading_batches.h"
#include "panel/record_file.h"
#include "panel/units.h"
#include "panel/view_table.h"
#include "panel/xy.h"
#include "program_support/watch_csv.h"

namespace esao::panel {
namespace {

// ---- a scale as typed --------------------------------------------------------------------

struct ScaleCase {
  // The names and both numbers stay text here, as read_scale takes them before any parsing. The
  // wanted numbers are compared only in rows whose problem is kNone, so the zeros in refused rows
  // mean nothing.
  const char *quantity, *unit, *a, *b;
  ScaleProblem problem;
  ScaleField field;
  double want_a, want_b;  // when read
};

// Each row names one problem and the one box that caused it. A zero `a` is refused even as "-0",
// since it would turn every voltage into the same value `b`, while a zero `b` is fine. An
// underscore is accepted in a quantity but refused in a unit, because a record's column joins
// input, quantity and unit with underscores and the unit must stay separable.
TEST(Units, AScaleIsReadAsTypedOrSaysWhichBoxIsWrong) {
  using P = ScaleProblem;
  using F = ScaleField;
  // These two names stand on either side of the length limit: 41 one-byte characters are refused,
  // and 40 two-byte ones are accepted. The limit therefore counts UTF-8 characters, not bytes; a
  // byte count would refuse the 80 bytes of the second name.
  const std::string long_name(41, 'x'), long_accents = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "\xc3\xa9";  // 40 characters "é", 80 bytes
    return s;
  }();
  const ScaleCase cases[] = {
      {"temperature",
       "\xc2\xb0"
       "C",
       "100", "-50.5", P::kNone, F::kNone, 100, -50.5},
      {" pH ", " pH ", " 2,8 ", "0,25", P::kNone, F::kNone, 2.8, 0.25},  // decimal commas
      {"water_level", "cm", "1e1", "+3", P::kNone, F::kNone, 10, 3},     // "_" in a quantity
      {"q", "u", "-2", "0", P::kNone, F::kNone, -2, 0},
      {"temperature", "", "1", "0", P::kMissing, F::kUnit, 0, 0},
      {"",
       "\xc2\xb0"
       "C",
       "1", "0", P::kMissing, F::kQuantity, 0, 0},
      {"t", "u", "abc", "0", P::kNotANumber, F::kA, 0, 0},
      {"t", "u", "", "0", P::kNotANumber, F::kA, 0, 0},
      {"t", "u", "1", "", P::kNotANumber, F::kB, 0, 0},
      {"t", "u", "1", "1,5,5", P::kNotANumber, F::kB, 0, 0},
      {"t", "u", "1 V", "0", P::kNotANumber, F::kA, 0, 0},
      {"t", "u", "0", "0", P::kZero, F::kA, 0, 0},
      {"t", "u", "-0", "7", P::kZero, F::kA, 0, 0},
      {"t", "u", "1e999", "0", P::kOutOfRange, F::kA, 0, 0},
      {"t", "u", "1", "1e-999", P::kOutOfRange, F::kB, 0, 0},
      {"a,b", "u", "1", "0", P::kCharacter, F::kQuantity, 0, 0},
      {"a;b", "u", "1", "0", P::kCharacter, F::kQuantity, 0, 0},
      {"a\"b", "u", "1", "0", P::kCharacter, F::kQuantity, 0, 0},
      {"a\tb", "u", "1", "0", P::kCharacter, F::kQuantity, 0, 0},
      {"a\nb", "u", "1", "0", P::kCharacter, F::kQuantity, 0, 0},
      {"t", "deg_C", "1", "0", P::kCharacter, F::kUnit, 0, 0},
      {"t", "m;s", "1", "0", P::kCharacter, F::kUnit, 0, 0},
      {long_name.c_str(), "u", "1", "0", P::kTooLong, F::kQuantity, 0, 0},
      {"t", long_name.c_str(), "1", "0", P::kTooLong, F::kUnit, 0, 0},
      {long_accents.c_str(), "u", "1", "0", P::kNone, F::kNone, 1, 0},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "'" << c.quantity << "' '" << c.unit << "' '" << c.a << "' '" << c.b << "'");
    // Filled with values no row asks for, so that a refused scale which was partly written would
    // show up in the comparison below.
    InputScale scale{5, 6, "before", "B"};
    ScaleCheck check = read_scale(c.quantity, c.unit, c.a, c.b, scale);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.field, c.field);
    if (c.problem != P::kNone) {
      // Nothing taken from a scale that cannot be read.
      EXPECT_EQ(scale, (InputScale{5, 6, "before", "B"}));
      continue;
    }
    EXPECT_TRUE(scale.scaled());
    EXPECT_EQ(scale.a, c.want_a);
    EXPECT_EQ(scale.b, c.want_b);
  }
  // No names at all: back to volts, whatever a and b say.
  InputScale scale{5, 6, "before", "B"};
  // With both names blank, even a quantity of one space, the numbers are not judged: "x" and "y"
  // would otherwise give kNotANumber. The scale is reset to the default one, which passes volts
  // through unchanged and shows "V".
  EXPECT_TRUE(read_scale(" ", "", "x", "y", scale).ok());
  EXPECT_EQ(scale, InputScale{});
  EXPECT_FALSE(scale.scaled());
  EXPECT_EQ(scale.value_of(2.5), 2.5);
  EXPECT_EQ(scale.unit_shown(), "V");
}

// The decimals shrink as the factor grows, so the last digit stays near the converter's step. The
// wanted texts agree with 4 minus the floor of log10 |a|, held between 0 and 9: a = 1 gives 4
// decimals, 9.99 still 4, 10 gives 3, 100 gives 2, 0.001 gives 7, and 1e6 would give -2 and so
// shows none. The sign of `a` plays no part in this, and a value that rounds to zero takes a plus
// sign.
TEST(Units, ARowShowsTheValueToTheConvertersStep) {
  struct Case {
    InputScale scale;
    double volts;
    const char* shown;
  } cases[] = {
      {{}, 2.5, "+2.5000 V"},
      {{}, -0.00001, "+0.0000 V"},  // no "-0.0000"
      {{100, -50.5, "temperature",
        "\xc2\xb0"
        "C"},
       2.326,
       "+182.10 \xc2\xb0"
       "C"},
      {{2.8, 0, "pH", "pH"}, 1, "+2.8000 pH"},
      {{9.99, 0, "pH", "pH"}, 1, "+9.9900 pH"},
      {{10, 0, "q", "u"}, -1.23456, "-12.346 u"},
      {{-10, 0, "q", "u"}, -1.23456, "+12.346 u"},
      {{0.001, 0, "current", "A"}, 2.5, "+0.0025000 A"},
      {{1e6, 0, "pressure", "Pa"}, 2.5, "+2500000 Pa"},
      {{1e-12, 0, "q", "u"}, 1, "+0.000000000 u"},  // at most nine decimals
      {{100, 0, "q", "u"}, -0.00001, "+0.00 u"},
      {{100, 0, "q", "u"}, NAN, ""},  // the interface not answering
  };
  for (const Case& c : cases) {
    EXPECT_EQ(value_text(c.scale, c.volts), c.shown) << c.scale.a << " " << c.volts;
  }
}

// The sign of `b` becomes the operator, so -50.5 is written as " - 50.5" and not as "+ -50.5", and
// a zero `b` leaves the term out. A negative `a` keeps its sign in front.
TEST(Units, AScaleAsAFormula) {
  const std::string times = " \xc3\x97 volts";
  EXPECT_EQ(scale_formula({100, -50.5, "t", "u"}), "100" + times + " - 50.5");
  EXPECT_EQ(scale_formula({2.8, 0, "t", "u"}), "2.8" + times);
  EXPECT_EQ(scale_formula({-0.1, 3, "t", "u"}), "-0.1" + times + " + 3");
  EXPECT_EQ(scale_formula({1e-7, -1e20, "t", "u"}), "1e-07" + times + " - 1e+20");
}

// ---- a record's unit columns ----------------------------------------------------------

TEST(Units, ARecordHasItsUnitColumnsAfterTheVolts) {
  // Scales are indexed by input number, 0 for A0 up to 7 for D1, not by position in the record.
  // Input 5 has a scale but is absent from the layout's inputs, so no column may appear for it.
  InputScales scales;
  scales[0] = {100, -50.5, "temperature",
               "\xc2\xb0"
               "C"};
  scales[3] = {2, 0.25, "pH", "pH"};
  scales[5] = {7, 0, "unrecorded", "u"};  // not an input of the record
  // Indexed by input as well. The unit cells follow from it: A0 gives 100 × 2.326 - 50.5 = 182.1
  // and B1, input 3, gives 2 × -1.5 + 0.25 = -2.75.
  const double volts[8] = {2.326, 1, 2, -1.5, 0, 0, 0, 0};
  bool answered[8] = {true, true, true, true, true, true, true, true};
  struct Case {
    char separator;
    const char *header, *row, *row_unanswered;
  } cases[] = {
      {',',
       "time_s,A0_V,A1_V,B1_V,A0_temperature_\xc2\xb0"
       "C,B1_pH_pH\n",
       "1.250,2.326,1,-1.5,182.1,-2.75\n", "1.250,2.326,1,-1.5,unplugged,-2.75\n"},
      {';',
       "time_s;A0_V;A1_V;B1_V;A0_temperature_\xc2\xb0"
       "C;B1_pH_pH\n",
       "1,250;2,326;1;-1,5;182,1;-2,75\n", "1,250;2,326;1;-1,5;unplugged;-2,75\n"},
      {'\t',
       "time_s\tA0_V\tA1_V\tB1_V\tA0_temperature_\xc2\xb0"
       "C\tB1_pH_pH\n",
       "1.250\t2.326\t1\t-1.5\t182.1\t-2.75\n", "1.250\t2.326\t1\t-1.5\tunplugged\t-2.75\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.separator);
    program_support::CsvLayout layout;
    layout.separator = c.separator;
    layout.inputs = {0, 1, 3};
    // The unit cells must land before the line's newline, since the wanted texts have one newline,
    // after the last unit cell. Appending them to the finished line would push them onto the next
    // one.
    EXPECT_EQ(with_cells(program_support::csv_header(layout), unit_header_cells(layout, scales)),
              c.header);
    std::vector<double> values = {volts[0], volts[1], volts[3]};
    // The row's volts are passed in the layout's order, unlike the eight-element arrays given to
    // unit_row_cells. The row is made once and used for both checks, so the volts cell still reads
    // 2.326 when A0 is marked unanswered, and just its unit cell changes to "unplugged".
    std::string row = program_support::csv_row(layout, 1.25, "", values);
    EXPECT_EQ(with_cells(row, unit_row_cells(layout, scales, volts, answered)), c.row);
    answered[0] = false;
    EXPECT_EQ(with_cells(row, unit_row_cells(layout, scales, volts, answered)), c.row_unanswered);
    // Put back because the array outlives the loop's pass: the next separator's first check
    // expects A0 to have answered.
    answered[0] = true;
  }
  // Without units a record is as before: the probe's watch CSV, cell for cell.
  program_support::CsvLayout layout;
  layout.inputs = {0, 1};
  EXPECT_EQ(unit_header_cells(layout, InputScales{}), "");
  EXPECT_EQ(unit_row_cells(layout, InputScales{}, volts, answered), "");
  EXPECT_EQ(with_cells("a,b", ",c"), "a,b,c");
}

// A record with unit columns opens as one without them: the same readings of each input.
TEST(Units, ARecordWithUnitColumnsOpensAsBefore) {
  const std::string plain = "time_s,A0_V,B1_V\n0.000,2.5,-1\n0.100,2.25,-1.5\n";
  const std::string with_units =
      "time_s,A0_V,B1_V,A0_temperature_\xc2\xb0"
      "C,B1_pH_pH\n"
      "0.000,2.5,-1,199.5,-2.55\n0.100,2.25,-1.5,unplugged,-3.95\n";
  // Both texts go through the same reader, so the volts can be compared exactly. The second text
  // has an "unplugged" unit cell beside a valid A0 voltage of 2.25, which must not cost that
  // reading.
  std::vector<Trace> expected, got;
  ASSERT_EQ(read_record(plain, expected), "");
  ASSERT_EQ(read_record(with_units, got), "");
  ASSERT_EQ(got.size(), expected.size());
  for (size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].input, expected[k].input);
    EXPECT_EQ(got[k].seconds, expected[k].seconds);
    EXPECT_EQ(got[k].volts, expected[k].volts);
  }
}

TEST(Units, TheUnitColumnsOfAHeader) {
  // Two of these cells are unit columns. The rest fail for different reasons: A0_V, D1_points and
  // C1_pH have no third part, x_y_z and A9_q_u start with no known input, A0__u has an empty
  // quantity and A0_q_ an empty unit. A lower-case input name is accepted, and the last underscore
  // separates the unit, which leaves "water_level" whole.
  const std::string header =
      "time_s;A0_V;D1_points;A0_temperature_\xc2\xb0"
      "C;b1_water_level_cm;x_y_z;A9_q_u;A0__u;"
      "A0_q_;C1_pH";
  std::vector<UnitColumn> columns = unit_columns_of(header, ';');
  ASSERT_EQ(columns.size(), 2u);
  // The index counts all cells of the header from time_s at 0, including those that are not unit
  // columns, so it can be used directly on a row's cells.
  EXPECT_EQ(columns[0].index, 3u);
  EXPECT_EQ(columns[0].input, 0);
  EXPECT_EQ(columns[0].quantity, "temperature");
  EXPECT_EQ(columns[0].unit,
            "\xc2\xb0"
            "C");
  EXPECT_EQ(columns[1].index, 4u);
  EXPECT_EQ(columns[1].input, 3);
  EXPECT_EQ(columns[1].quantity, "water_level");
  EXPECT_EQ(columns[1].unit, "cm");
  // Every name unit_column_name writes reads back.
  InputScale scale{1, 0, "q_1", "u"};
  // The quantity "q_1" holds an underscore on purpose: a reader that split at the first one after
  // the input would return "q" here.
  for (int input = 0; input < 8; ++input) {
    std::vector<UnitColumn> one = unit_columns_of("time_s," + unit_column_name(input, scale), ',');
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].input, input);
    EXPECT_EQ(one[0].quantity, "q_1");
  }
}

// ---- an axis per unit ----------------------------------------------------------------

TEST(ChartAxes, OneAxisPerUnitInTheOrderTheyCome) {
  // Inputs share an axis when their units match, even with different factors. Inputs 1 and 4 are
  // both in celsius: 100 × ±5 - 50 gives -550..450, while input 4 alone needs -50..50, which lies
  // within it.
  InputScales scales;
  const std::string celsius =
      "\xc2\xb0"
      "C";
  scales[1] = {100, -50, "temperature", celsius};
  scales[2] = {2.8, 0, "pH", "pH"};
  scales[4] = {10, 0, "temperature", celsius};
  scales[6] = {-1, 1, "fall", "u"};
  struct Case {
    std::vector<int> inputs;
    std::vector<std::string> units;
    std::vector<Range> fixed;
    // One entry per input asked for, giving the position of its axis in the returned list. {1, 0,
    // 4} gives {0, 1, 0}: the third input goes back to the first axis.
    std::vector<int> axis_of;
  } cases[] = {
      {{0, 3, 5}, {"V"}, {{-5, 5}}, {0, 0, 0}},
      {{0, 1, 2}, {"V", celsius, "pH"}, {{-5, 5}, {-550, 450}, {-14, 14}}, {0, 1, 2}},
      {{1, 0, 4}, {celsius, "V"}, {{-550, 450}, {-5, 5}}, {0, 1, 0}},
      {{4}, {celsius}, {{-50, 50}}, {0}},
      {{6}, {"u"}, {{-4, 6}}, {0}},  // a falling scale: -5 V gives 6
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.inputs.size());
    std::vector<int> axis_of;
    // The axes are returned and axis_of is filled by the same call, so the two belong together;
    // indices from one call do not fit the axes of another.
    std::vector<Axis> axes = axes_for(c.inputs, scales, axis_of);
    ASSERT_EQ(axes.size(), c.units.size());
    for (size_t k = 0; k < axes.size(); ++k) {
      EXPECT_EQ(axes[k].unit, c.units[k]);
      EXPECT_DOUBLE_EQ(axes[k].fixed.low, c.fixed[k].low) << k;
      EXPECT_DOUBLE_EQ(axes[k].fixed.high, c.fixed[k].high) << k;
    }
    EXPECT_EQ(axis_of, c.axis_of);
  }
}

// Without fitting, the fixed range is used whatever the values. With it, a twentieth of the
// values' spread is added at each end, so 20..30 becomes 19.5..30.5. A constant has no spread to
// scale by and gets a 200th of the fixed span on either side: 1000 / 200 = 5 around 25, or 10 /
// 200 = 0.05 around 1 V. NaN and infinity are skipped, and when no finite value is left the fixed
// range stands.
TEST(ChartAxes, AnAxisFitsItsOwnValues) {
  const Axis volts{"V", {-5, 5}, {0}}, celsius{"C", {-550, 450}, {1}};
  struct Case {
    Axis axis;
    bool fitted;
    std::vector<double> extremes;
    Range range;
  } cases[] = {
      {celsius, false, {20, 30}, {-550, 450}},
      {celsius, true, {20, 30}, {19.5, 30.5}},
      {celsius, true, {25, 25}, {20, 30}},  // a constant: a two-hundredth of the span high
      {volts, true, {1, 1}, {0.95, 1.05}},  // as fitted_range has it for volts
      {celsius, true, {NAN, NAN}, {-550, 450}},
      {celsius, true, {}, {-550, 450}},
      {celsius, true, {NAN, 10, INFINITY, 20}, {9.5, 20.5}},
  };
  for (const Case& c : cases) {
    Range range = axis_range(c.axis, c.fitted, c.extremes);
    EXPECT_NEAR(range.low, c.range.low, 1e-9) << c.axis.unit << " " << c.extremes.size();
    EXPECT_NEAR(range.high, c.range.high, 1e-9) << c.axis.unit << " " << c.extremes.size();
  }
  // Compared exactly, not within a tolerance: an axis in plain volts must give the same range as
  // fitted_range does for the same extremes.
  Range fitted_volts = fitted_range({1.0, 1.0});
  Range axis_volts = axis_range(volts, true, {1.0, 1.0});
  EXPECT_EQ(fitted_volts.low, axis_volts.low);
  EXPECT_EQ(fitted_volts.high, axis_volts.high);
}

// A negative factor reverses the order of the ends, so 1..2 times -1 must come back as -2..-1 for
// low to stay below high. An empty column stays empty instead of becoming a point at the offset.
TEST(ChartAxes, AColumnInItsUnit) {
  Column rising = scaled_column({1, 2, false}, 100, -50);
  EXPECT_EQ(rising.low, 50);
  EXPECT_EQ(rising.high, 150);
  EXPECT_FALSE(rising.empty);
  Column falling = scaled_column({1, 2, false}, -1, 0);
  EXPECT_EQ(falling.low, -2);
  EXPECT_EQ(falling.high, -1);
  EXPECT_TRUE(scaled_column({}, 100, -50).empty);
}

// ---- cursors and statistics ----------------------------------------------------------

TEST(Cursors, TheNearestReading) {
  // The result is an index, and the count itself means no reading, as for NaN and infinity. A
  // finite time beyond the data still gives the last index. Callers must compare the result with
  // the count before using it, also for an empty trace, where the answer 0 equals the count.
  const double t[] = {0, 1, 2, 4};
  struct Case {
    double at;
    size_t nearest;
  } cases[] = {{-1, 0},  {0, 0}, {0.5, 0}, {0.6, 1}, {1, 1},
               {2.9, 2}, {3, 2},  // as near 2 as 4: the earlier
               {3.1, 3}, {4, 3}, {1e9, 3}, {NAN, 4}, {INFINITY, 4}};
  for (const Case& c : cases) EXPECT_EQ(nearest_reading(t, 4, c.at), c.nearest) << c.at;
  EXPECT_EQ(nearest_reading(t, 0, 1), 0u);
}

TEST(Cursors, ACursorStandsAtAReading) {
  const double t[] = {0.5, 1.5, 2.5}, v[] = {0, 0, 0};
  // The empty trace points at the same arrays and differs by its count of 0, so a reading taken
  // from it would break the count, not the pointer. The cursor is placed by the first trace that
  // has readings; where there is none, the time asked for is returned as it is.
  CursorTrace none{0, t, v, 0}, some{1, t, v, 3};
  EXPECT_EQ(cursor_time({some}, 1.9), 1.5);
  EXPECT_EQ(cursor_time({none, some}, 2.1), 2.5);  // the first trace with readings
  EXPECT_EQ(cursor_time({some}, -7), 0.5);
  EXPECT_EQ(cursor_time({none}, 1.9), 1.9);
  EXPECT_EQ(cursor_time({}, 1.9), 1.9);
}

// The scale is applied before the statistics are taken, which matters for more than the labels:
// readings 3 and -2 under 2 × volts + 1 become 7 and -3, with mean 2 and rms √((49 + 9) / 2). With
// a negative factor the smallest volts give the largest value. When nothing counts, the figures
// are all 0, so the count is what tells an empty result from real zeros.
TEST(Cursors, StatisticsOfTheReadingsBetween) {
  const double t[] = {0, 1, 2, 3, 4};
  const double v[] = {1, NAN, 3, -2, 4};
  struct Case {
    double from, to, a, b;
    size_t count;
    double min, max, mean, rms;
  } cases[] = {
      {1, 3, 1, 0, 2, -2, 3, 0.5, std::sqrt(13.0 / 2)},  // NaN left out
      {3, 1, 1, 0, 2, -2, 3, 0.5, std::sqrt(13.0 / 2)},  // either order
      {1, 3, 2, 1, 2, -3, 7, 2, std::sqrt(58.0 / 2)},    // in the unit: 2 × volts + 1
      {1, 3, -1, 0, 2, -3, 2, -0.5, std::sqrt(13.0 / 2)},
      {2, 2, 1, 0, 1, 3, 3, 3, 3},  // both ends count
      {0, 4, 1, 0, 4, -2, 4, 1.5, std::sqrt(30.0 / 4)},
      {-5, 10, 1, 0, 4, -2, 4, 1.5, std::sqrt(30.0 / 4)},
      {1, 1, 1, 0, 0, 0, 0, 0, 0},  // only a reading that is no value
      {4.5, 9, 1, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << ".." << c.to << " a " << c.a);
    Statistics s = statistics_between({0, t, v, 5, c.a, c.b}, c.from, c.to);
    EXPECT_EQ(s.count, c.count);
    EXPECT_DOUBLE_EQ(s.min, c.min);
    EXPECT_DOUBLE_EQ(s.max, c.max);
    EXPECT_DOUBLE_EQ(s.mean, c.mean);
    EXPECT_DOUBLE_EQ(s.rms, c.rms);
  }
}

// Cursors first snap to readings, 0.26 to 0.3 and 0.04 to 0.0, and the statistics run between the
// snapped times. That is why A0 counts 4 readings; the times as asked would enclose just 0.1 and
// 0.2. A0 in its unit is 1, 11, 21, 31, so the mean is 16, and the difference is cursor 2 minus
// cursor 1: 1 - 31 = -30.
TEST(Cursors, TheReadoutOfEveryTrace) {
  const double t[] = {0, 0.1, 0.2, 0.3, 0.4};
  const double a0[] = {0, 1, 2, 3, 4}, b1[] = {5, NAN, 5, 5, NAN};
  std::vector<CursorTrace> traces = {{0, t, a0, 5, 10, 1}, {3, t, b1, 5}};
  CursorReadout r = read_cursors(traces, 0.26, 0.04);  // cursor 2 before cursor 1
  EXPECT_EQ(r.time[0], 0.3);
  EXPECT_EQ(r.time[1], 0.0);
  ASSERT_EQ(r.rows.size(), 2u);
  EXPECT_EQ(r.rows[0].input, 0);
  EXPECT_EQ(r.rows[0].at[0], 31);
  EXPECT_EQ(r.rows[0].at[1], 1);
  EXPECT_EQ(r.rows[0].difference, -30);
  EXPECT_EQ(r.rows[0].statistics.count, 4u);
  EXPECT_EQ(r.rows[0].statistics.mean, 16);
  EXPECT_EQ(r.rows[1].at[0], 5);
  EXPECT_EQ(r.rows[1].statistics.count, 3u);
  // A cursor on a reading that is no value: none there, nor a difference.
  r = read_cursors(traces, 0.1, 0.2);
  EXPECT_TRUE(std::isnan(r.rows[1].at[0]));
  EXPECT_TRUE(std::isnan(r.rows[1].difference));
  EXPECT_EQ(r.rows[1].statistics.count, 1u);
}

// The row's numbers are already in the input's unit, so the scale passed here supplies the label
// and the number of decimals and is not applied again. With a = 100 the minimum -0.001 rounds to
// "+0.00"; in volts, with four decimals, it keeps its sign as "-0.0010".
TEST(Cursors, AReadoutRowInTheInputsUnit) {
  CursorRow row;
  row.input = 1;
  row.at[0] = 20.004;
  row.at[1] = 25;
  row.difference = 4.996;
  row.statistics = {3, -0.001, 30, 21.5, 22.25};
  EXPECT_EQ(readout_row(row,
                        InputScale{100, 0, "temperature",
                                   "\xc2\xb0"
                                   "C"},
                        "-"),
            "A1 \xc2\xb0"
            "C\t+20.00\t+25.00\t+5.00\t+0.00\t+30.00\t+21.50\t+22.25");
  EXPECT_EQ(readout_row(row, InputScale{}, "-"),
            "A1 V\t+20.0040\t+25.0000\t+4.9960\t-0.0010\t+30.0000\t+21.5000\t+22.2500");
  // With a decimal comma, where the user's locale has one.
  EXPECT_EQ(readout_row(row, InputScale{}, "-", ','),
            "A1 V\t+20,0040\t+25,0000\t+4,9960\t-0,0010\t+30,0000\t+21,5000\t+22,2500");
  row.at[0] = NAN;
  row.difference = NAN;
  // A count of 0 makes the four statistics show the placeholder, although their fields hold zeros.
  // The second cursor's value is still a number and stays in the row.
  row.statistics = {};
  EXPECT_EQ(readout_row(row, InputScale{}, "no value"),
            "A1 V\tno value\t+25.0000\tno value\tno value\tno value\tno value\tno value");
}

// ---- an input against another channel ------------------------------------------------

std::vector<std::pair<double, double>> points_of(const Series& x, const Series& y, double from,
                                                 double to) {
  std::vector<std::pair<double, double>> points;
  // xy_points hands over each pair through the callback and returns no list, so the pairs are
  // gathered here in the order they come.
  xy_points(x, y, from, to, [&](double a, double b) { points.emplace_back(a, b); });
  return points;
}

TEST(XY, ReadingsOfOneHistoryPairByTheirIndex) {
  const double t[] = {0, 1, 2, 3, 4};
  const double x[] = {10, 11, NAN, 13, 14}, y[] = {0, NAN, 2, 3, 4};
  using Points = std::vector<std::pair<double, double>>;
  // A pair is dropped when either side is NaN: index 1 lacks y and index 2 lacks x. Neither is
  // filled in from its neighbours, as both series have the same times.
  EXPECT_EQ(points_of({t, x, 5}, {t, y, 5}, 0, 4), (Points{{10, 0}, {13, 3}, {14, 4}}));
  EXPECT_EQ(points_of({t, x, 5}, {t, y, 5}, 0.5, 3), (Points{{13, 3}}));  // ends included
  EXPECT_EQ(points_of({t, x, 5}, {t, y, 5}, 3, 3), (Points{{13, 3}}));
  EXPECT_EQ(points_of({t, x, 5}, {t, y, 5}, 4, 0), Points{});
  EXPECT_EQ(points_of({t, x, 5}, {t, y, 5}, 5, 9), Points{});
}

TEST(XY, ReadingsOfOtherTimesTakeTheStraightLineBetween) {
  // x read at 0, 1, 2, 4 s; y at its own times.
  const double tx[] = {0, 1, 2, 4}, x[] = {0, 10, 20, NAN};
  // The points come at y's times, with x interpolated: at 0.5 s x is 5, at 1.75 s it is 10 + 0.75
  // × 10 = 17.5. At 2 s y meets a reading of x exactly, so 20 counts although the next x is NaN;
  // at 3 s the line would lead to that NaN and the point is left out.
  const double ty[] = {-1, 0, 0.5, 1, 1.75, 2, 3, 4.5}, y[] = {1, 2, 3, 4, 5, 6, 7, 8};
  using Points = std::vector<std::pair<double, double>>;
  // Before x's first reading and past its last, nothing; towards its reading that is no
  // value (4 s), nothing either.
  EXPECT_EQ(points_of({tx, x, 4}, {ty, y, 8}, -10, 10),
            (Points{{0, 2}, {5, 3}, {10, 4}, {17.5, 5}, {20, 6}}));
  // A copy of the same times (not the same arrays) pairs the same way.
  const double tx2[] = {0, 1, 2, 4};
  EXPECT_EQ(points_of({tx2, x, 4}, {tx, x, 4}, 0, 4), (Points{{0, 0}, {10, 10}, {20, 20}}));
  EXPECT_EQ(points_of({tx, x, 0}, {ty, y, 8}, -10, 10), Points{});
  EXPECT_EQ(points_of({tx, x, 4}, {ty, y, 0}, -10, 10), Points{});
}

TEST(XY, TheOutputsAreKeptAsTheInputsAre) {
  OutputHistory outputs(100);
  History inputs(100);
  double in[8] = {}, out[2];
  // Far more readings than the size asked for, so that old ones are dropped from both histories.
  // The values equal the reading's number, positive for output 0 and negative for output 1, which
  // lets the check below recognise the readings kept.
  for (int i = 0; i < 350; ++i) {
    out[0] = i, out[1] = -i;
    inputs.add(i * 0.01, in);
    outputs.add(i * 0.01, out);
  }
  for (int o = 0; o < 2; ++o) {
    Series s = outputs.series(o);
    ASSERT_EQ(s.count, inputs.size());
    EXPECT_EQ(s.seconds[0], inputs.seconds()[0]);
    EXPECT_EQ(s.seconds[s.count - 1], 3.49);
    // The readings kept must be the latest ones without gaps, so the first of them has the number
    // 350 minus the count.
    size_t first = 350 - s.count;
    for (size_t i = 0; i < s.count; ++i) {
      EXPECT_EQ(s.values[i], o == 0 ? double(first + i) : -double(first + i));
    }
  }
  outputs.clear();
  EXPECT_EQ(outputs.series(1).count, 0u);
}

// ---- the view as a table -----------------------------------------------------------

TEST(ViewTable, ReadingsOfOneHistoryARowEach) {
  const double t[] = {0, 0.1, 0.2, 0.3};
  const double a0[] = {2.5, 2.25, NAN, -1}, b1[] = {1, 2, 3, 4};
  const InputScale celsius{100, -50.5, "temperature",
                           "\xc2\xb0"
                           "C"};
  // Volts of all columns come first and the unit columns after them, as in a record. The scaled A0
  // gives 100 × 2.25 - 50.5 = 174.5, and a NaN reads "unplugged" in both its volts and its unit
  // cell.
  std::vector<TableColumn> columns = {{0, t, a0, 4, celsius}, {3, t, b1, 4, InputScale{}}};
  Table table = view_table(columns, 0.05, 0.3, '.');
  EXPECT_EQ(table.text,
            "time_s\tA0_V\tB1_V\tA0_temperature_\xc2\xb0"
            "C\r\n"
            "0.100\t2.25\t2\t174.5\r\n"
            "0.200\tunplugged\t3\tunplugged\r\n"
            "0.300\t-1\t4\t-150.5\r\n");
  EXPECT_EQ(table.rows, 3u);
  // With a decimal comma, as a spreadsheet set to one reads it.
  table = view_table(columns, 0, 0.1, ',');
  EXPECT_EQ(table.text,
            "time_s\tA0_V\tB1_V\tA0_temperature_\xc2\xb0"
            "C\r\n"
            "0,000\t2,5\t1\t199,5\r\n0,100\t2,25\t2\t174,5\r\n");
}

// The rows are the union of both traces' times in order, and a time they share, 1 s, makes one
// row: 3 + 3 readings give 5 rows. An empty cell means the input has no reading at that time,
// which differs from "unplugged", a reading that is no value.
TEST(ViewTable, ReadingsOfTheirOwnTimesLeaveCellsEmpty) {
  const double ta[] = {0, 1, 2}, a[] = {1, 2, 3};
  const double tb[] = {0.5, 1, 3}, b[] = {7, 8, 9};
  std::vector<TableColumn> columns = {{1, ta, a, 3}, {7, tb, b, 3}};
  Table table = view_table(columns, 0, 3, '.');
  EXPECT_EQ(table.text,
            "time_s\tA1_V\tD1_V\r\n0.000\t1\t\r\n0.500\t\t7\r\n1.000\t2\t8\r\n"
            "2.000\t3\t\r\n3.000\t\t9\r\n");
  EXPECT_EQ(table.rows, 5u);
  // Nothing in the span, or a span backwards: the header alone.
  for (auto [from, to] : {std::pair{5.0, 6.0}, std::pair{2.0, 1.0}}) {
    table = view_table(columns, from, to, '.');
    EXPECT_EQ(table.text, "time_s\tA1_V\tD1_V\r\n");
    EXPECT_EQ(table.rows, 0u);
  }
  EXPECT_EQ(view_table({}, 0, 1, '.').text, "time_s\r\n");
}

// ---- the worker's readings in batches --------------------------------------------------

// Times in powers of two, exact in binary: a batch holds a reading 0.25 s at most here.
TEST(ReadingBatches, AReadingGoesOnceTheNextWouldComeTooLate) {
  struct Step {
    const char* what;
    double now, period;
    bool add;  // a reading at `now`; else a moment between readings
    bool goes, holding;
  };
  // One object goes through all the steps, so each outcome depends on those before it. A reading
  // goes when now + period is at least 0.25 s after the last batch: at 1.125 the next is due at
  // 1.1875, 0.1875 s after the batch at 1.0, so it waits; at 1.1875 the next is due at 1.25,
  // exactly 0.25 s after, so the batch goes. The period of 0 in steps between readings is not
  // used.
  const Step steps[] = {
      {"the first reading goes at once", 1.0, 0.0625, true, true, false},
      {"one 1/16 s later waits", 1.0625, 0.0625, true, false, true},
      {"between readings, held less than 0.25 s: still held", 1.125, 0, false, false, true},
      {"one more waits", 1.125, 0.0625, true, false, true},
      {"one whose next would come 0.25 s after the batch goes", 1.1875, 0.0625, true, true, false},
      {"nothing held: nothing goes between readings", 1.25, 0, false, false, false},
      {"a reading waits", 1.25, 0.0625, true, false, true},
      {"between readings, 0.1875 s after the batch: still held", 1.375, 0, false, false, true},
      {"between readings, 0.25 s after the batch: it goes", 1.4375, 0, false, true, false},
      {"slow readings go each at once", 2.0, 0.25, true, true, false},
      {"and the next", 2.25, 0.25, true, true, false},
      {"fast again: held", 2.3125, 0.0625, true, false, true},
      {"the rate slowed since: the reading goes, its next far off", 2.375, 1.0, true, true, false},
  };
  ReadingBatches batches(0.25);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // This call changes the state, so it must come before holding() is asked: a batch that goes
    // leaves nothing held.
    const bool goes = step.add ? batches.add(step.now, step.period) : batches.due(step.now);
    EXPECT_EQ(goes, step.goes);
    EXPECT_EQ(batches.holding(), step.holding);
  }
  // The first reading goes at once even at the clock's start, before 0.25 s have passed.
  ReadingBatches fresh(0.25);
  // Having sent no batch yet must not count as one sent at time 0: the next reading would then
  // come 0.0625 s after it, and this one would wait.
  EXPECT_TRUE(fresh.add(0.0, 0.0625));
}

}  // namespace
}  // namespace esao::panel
