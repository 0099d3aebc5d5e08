/*
 * Turns readings and typed levels into crossings, alarm changes and the words for them.
 * CrossingDetector and Alarm each remember on which side the last reading was and compare the next
 * with it; an unanswered reading (NaN) clears that memory. Both compare in volts or whatever unit
 * they are fed, so typed levels, directions and sides are first converted through the input's
 * scale.
 */
#include "panel/trigger.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "program_support/numbers.h"

namespace esao::panel {

bool CrossingDetector::feed(double value) {
  if (std::isnan(value)) {
    known_ = false;
    return false;
  }
  const bool rising = direction_ == Direction::kRising;
  const bool reached = rising ? value >= level_ : value <= level_;
  // For a rising level of 2, the readings 1.9, 2.0, 2.1 give false, true, false: the third was no
  // longer waiting.
  const bool crossed = known_ && waiting_ && reached;
  known_ = true;
  waiting_ = !reached;
  return crossed;
}

// With a crossing at 100 and 10 seconds before, finds the first time at or after 90 by halving, so
// the times must be sorted; gives count if there is none.
size_t first_kept(const double* seconds, size_t count, double crossing, double before) {
  const double from = crossing - before;
  return static_cast<size_t>(std::lower_bound(seconds, seconds + count, from) - seconds);
}

void Alarm::set(const AlarmLevel& level) {
  level_ = level;
  // The old state was judged against the old level.
  forget();
}

AlarmChange Alarm::feed(double volts) {
  if (!level_.set || std::isnan(volts)) {
    known_ = false;
    beyond_ = false;
    return AlarmChange::kNone;
  }
  const bool now = level_.above ? volts >= level_.volts : volts <= level_.volts;
  const bool seen = known_;
  const bool was = beyond_;
  known_ = true;
  beyond_ = now;
  if (!seen || now == was) return AlarmChange::kNone;
  return now ? AlarmChange::kRaised : AlarmChange::kCleared;
}

std::string event_cell(const std::vector<Crossing>& crossings) {
  std::string cell;
  for (const Crossing& c : crossings) {
    if (!cell.empty()) cell += " + ";
    cell += c.kind == Crossing::kTrigger ? "trigger "
            : c.kind == Crossing::kAlarm ? "alarm "
                                         : "clear ";
    cell += program_support::kInputLabels[c.input];
  }
  return cell;
}

namespace {

// `typed` without the spaces around it, a decimal comma read as a point.
bool read_number(std::string_view typed, double& value) {
  size_t from = typed.find_first_not_of(" \t");
  size_t to = typed.find_last_not_of(" \t");
  std::string text =
      from == std::string_view::npos ? "" : std::string(typed.substr(from, to - from + 1));
  std::replace(text.begin(), text.end(), ',', '.');
  return static_cast<bool>(program_support::read_double(text, value));
}

}  // namespace

bool read_level(std::string_view typed, const InputScale& scale, double& volts) {
  double value = 0;
  if (!read_number(typed, value)) return false;
  // Undoes value = a * volts + b: with a = -2 and b = 1, a typed 5 is -2 volts. volts is written
  // only on success.
  const double v = scale.scaled() ? (value - scale.b) / scale.a : value;
  if (!std::isfinite(v)) return false;
  volts = v;
  return true;
}

double level_in_unit(double volts, const InputScale& scale) { return scale.value_of(volts); }

// A negative a reverses the order of values, so rising in the unit is falling in volts.
Direction volts_direction(Direction in_unit, const InputScale& scale) {
  if (!scale.scaled() || scale.a > 0) return in_unit;
  return in_unit == Direction::kRising ? Direction::kFalling : Direction::kRising;
}

bool volts_above(bool above_in_unit, const InputScale& scale) {
  return !scale.scaled() || scale.a > 0 ? above_in_unit : !above_in_unit;
}

bool read_before(std::string_view typed, double& seconds) {
  double value = 0;
  if (!read_number(typed, value) || value < 0 || value > kLongestBefore) return false;
  seconds = value;
  return true;
}

}  // namespace esao::panel
