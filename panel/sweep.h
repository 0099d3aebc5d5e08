// An output sweep as the panel runs it, without a window: the plan as typed (an output, from,
// to, step and dwell), what is wrong with it, the levels it goes through, what each level's
// read-back must be, and the cells each level adds to its record. Plain C++.
//
// Both shapes go through the same levels, one every dwell at most; they differ in when the
// inputs are read:
//   staircase  each level is set, held for the dwell, and the inputs are read at its end,
//              once the output has settled;
//   ramp       each level is set and the inputs are read at once, the next level coming a
//              dwell after the one before (a step every dwell, as evenly as the driver allows).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace esao::panel {

enum class SweepShape { kStaircase, kRamp };

struct SweepPlan {
  int output = 1;
  double from = 0, to = 0;  // volts, within the output's span
  double step = 0;          // volts, above 0: the sweep goes up or down by it towards `to`
  double dwell = 0;         // seconds
  SweepShape shape = SweepShape::kStaircase;
};

// The dwell: from one reading at the panel's fastest rate (100 a second) to the chart's
// longest time window (10 minutes), so that a level held is seen whole on the chart.
inline constexpr double kShortestDwell = 0.01;
inline constexpr double kLongestDwell = 600;
// The most levels a sweep has: a 12-bit converter has 4096 points, and a sweep of more
// levels than that over a span repeats points; ten thousand leaves room for fine steps in
// volts while keeping a record and its reading time sane.
inline constexpr int kMostSweepLevels = 10000;

enum class SweepField { kNone, kFrom, kTo, kStep, kDwell };
enum class SweepProblem {
  kNone,
  kNotANumber,   // what is typed in the field is no number
  kOutsideSpan,  // from or to lies outside the output's span
  kStepNotAbove0,
  kTooManyLevels,  // SweepCheck::levels has how many the plan would take
  kDwellRange,     // the dwell lies outside kShortestDwell..kLongestDwell
};
struct SweepCheck {
  SweepProblem problem = SweepProblem::kNone;
  SweepField field = SweepField::kNone;
  double levels = 0;  // the levels the plan takes (as a double: it may be huge when refused)
  bool ok() const { return problem == SweepProblem::kNone; }
};

// Reads a plan as typed: each field a number (spaces around it and a decimal comma allowed),
// from and to within the output's span (0..10 V for output 0, -5..+5 V for output 1), a step
// above 0 that makes kMostSweepLevels levels at most, a dwell within kShortestDwell..
// kLongestDwell. `plan` is set when the check is ok; the first field wrong is said.
SweepCheck read_sweep_plan(int output, std::string_view from, std::string_view to,
                           std::string_view step, std::string_view dwell, SweepShape shape,
                           SweepPlan& plan);

// The levels of a plan, in order: from, from ± step, ... each computed from `from` (no sum
// of steps, whose rounding errors would add up), and `to` last, exactly, whether or not the
// step divides the span (a level that would pass `to`, or fall within a millionth of a step
// of it, is `to`). A plan of from == to has one level.
std::vector<double> sweep_levels(const SweepPlan& plan);

// The time a plan takes without the driver's own time: a dwell a level, but for a ramp's
// last level, whose inputs are read as it is set.
double sweep_seconds(const SweepPlan& plan, size_t levels);

// A level set: the library's answer to the set (sad) and its read-back (rsad) must both be
// the level, bit for bit (-0 is not 0), as they are for any output set in volts.
enum class SweepReadBack { kSame, kAnswerDiffers, kReadBackDiffers };
SweepReadBack check_read_back(double level, double answered, double read_back);

// The record of a sweep is the panel's record (time_s and each input's volts) with three
// columns after: the level's number (from 1), the volts set, and the volts read back. Its
// header's cells and a level's cells, each with the separator before it; with ';' the volts
// take decimal commas, as in the rest of the row.
std::string sweep_header_cells(char separator, int output);
std::string sweep_row_cells(char separator, int level_number, double level, double read_back);

}  // namespace esao::panel
