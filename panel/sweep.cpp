/*
 * Checks a sweep typed as text, works out its levels, compares a level set with what came back,
 * and writes the cells a level adds to the record. read_sweep_plan comes first: it refuses a step
 * that is not above 0, by which the later code divides, and limits how many levels sweep_levels
 * may return. Nothing is kept between calls.
 */
#include "panel/sweep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "panel/readings.h"
#include "program_support/numbers.h"
#include "program_support/text_layout.h"

namespace esao::panel {
namespace {

// A number as typed in a box: spaces around it, a decimal comma as a French user types it.
bool read_typed(std::string_view typed, double& value) {
  size_t first = typed.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  typed = typed.substr(first, typed.find_last_not_of(' ') + 1 - first);
  std::string text(typed);
  // "1,5" becomes "1.5". Text with two commas, or with both a comma and a point, is passed on
  // unchanged rather than guessed at.
  if (std::count(text.begin(), text.end(), ',') == 1 && text.find('.') == std::string::npos) {
    text[text.find(',')] = '.';
  }
  return static_cast<bool>(program_support::read_double(text, value));
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The levels a plan takes, without making them when there would be far too many.
double level_count(const SweepPlan& plan) {
  double ratio = std::fabs(plan.to - plan.from) / plan.step;
  // Written as a negation so that a NaN ratio is caught too. From -5 to 5 by 0.0001 the ratio is
  // about 100000, returned plus one without building a list.
  if (!(ratio < kMostSweepLevels + 1)) return ratio + 1;
  return static_cast<double>(sweep_levels(plan).size());
}

std::string volts_cell(char separator, double volts) {
  std::string cell = program_support::exact(volts);
  if (separator == ';') std::replace(cell.begin(), cell.end(), '.', ',');
  return cell;
}

}  // namespace

SweepCheck read_sweep_plan(int output, std::string_view from, std::string_view to,
                           std::string_view step, std::string_view dwell, SweepShape shape,
                           SweepPlan& plan) {
  using F = SweepField;
  using P = SweepProblem;
  SweepPlan typed;
  typed.output = output;
  typed.shape = shape;
  const std::pair<std::string_view, double*> fields[] = {
      {from, &typed.from}, {to, &typed.to}, {step, &typed.step}, {dwell, &typed.dwell}};
  const F names[] = {F::kFrom, F::kTo, F::kStep, F::kDwell};
  // All four fields must be numbers before any range is looked at, so a dwell that is no number is
  // reported ahead of a `from` outside the span.
  for (int i = 0; i < 4; ++i) {
    if (!read_typed(fields[i].first, *fields[i].second)) return {P::kNotANumber, names[i]};
  }
  if (volts_outside_span(output, typed.from)) return {P::kOutsideSpan, F::kFrom};
  if (volts_outside_span(output, typed.to)) return {P::kOutsideSpan, F::kTo};
  if (!(typed.step > 0)) return {P::kStepNotAbove0, F::kStep};
  SweepCheck check;
  check.levels = level_count(typed);
  if (check.levels > kMostSweepLevels) {
    check.problem = P::kTooManyLevels;
    check.field = F::kStep;
    return check;
  }
  if (!(typed.dwell >= kShortestDwell && typed.dwell <= kLongestDwell)) {
    return {P::kDwellRange, F::kDwell, check.levels};
  }
  // Assigned only here: a refused plan leaves the caller's as it was.
  plan = typed;
  return check;
}

std::vector<double> sweep_levels(const SweepPlan& plan) {
  std::vector<double> levels;
  const double direction = plan.to >= plan.from ? 1 : -1;
  const double span = std::fabs(plan.to - plan.from);
  const double whole = std::floor(span / plan.step);
  // From 0 to 1 by 0.3, `whole` is 3: the loop gives 0, 0.3, 0.6 and 0.9, and 1 is added after it.
  // When from == to it breaks at once, leaving one level. The size limit bounds the list for a
  // plan that was not checked.
  for (double k = 0; k <= whole && levels.size() < kMostSweepLevels + 1; ++k) {
    double level = plan.from + direction * (k * plan.step);
    // At or past `to` (a rounding error of the product may take it past): `to` itself ends
    // the sweep.
    if (direction * (plan.to - level) <= plan.step * 1e-6) break;
    levels.push_back(level);
  }
  levels.push_back(plan.to);
  return levels;
}

double sweep_seconds(const SweepPlan& plan, size_t levels) {
  if (levels == 0) return 0;
  // Six levels with a dwell of 1 s take 6 s as a staircase and 5 s as a ramp.
  return plan.dwell * static_cast<double>(plan.shape == SweepShape::kRamp ? levels - 1 : levels);
}

SweepReadBack check_read_back(double level, double answered, double read_back) {
  // The answer is compared first, so when both differ it is the answer that is reported.
  if (!same_bits(answered, level)) return SweepReadBack::kAnswerDiffers;
  if (!same_bits(read_back, level)) return SweepReadBack::kReadBackDiffers;
  return SweepReadBack::kSame;
}

std::string sweep_header_cells(char separator, int output) {
  const std::string name = "output" + std::to_string(output);
  std::string cells;
  for (const std::string& cell : {std::string("level"), name + "_set_V", name + "_read_back_V"}) {
    cells += separator + cell;
  }
  return cells;
}

std::string sweep_row_cells(char separator, int level_number, double level, double read_back) {
  // With ';', level 3 set and read back at 2.5 gives ";3;2,5;2,5".
  return separator + std::to_string(level_number) + separator + volts_cell(separator, level) +
         separator + volts_cell(separator, read_back);
}

}  // namespace esao::panel
