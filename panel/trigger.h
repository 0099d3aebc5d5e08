// Triggers and alarms over the readings: a crossing of a level (rising or falling) that
// starts a record holding the seconds before it, and an alarm level per input whose row is
// coloured while the input is beyond it, each crossing of it logged. Plain C++.
//
// A crossing is two answered readings in a row, the first on the side before the level and
// the second at or past it: rising, from below the level to the level or above; falling,
// from above it to it or below. A reading the interface did not answer (NaN) never crosses,
// and the reading after it only tells the side again (what the input did meanwhile is not
// known). No hysteresis: a noisy input at the level crosses as often as its readings do,
// and each crossing is logged, as the readings have it.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "panel/units.h"
#include "program_support/inputs.h"

namespace esao::panel {

enum class Direction { kRising, kFalling };

class CrossingDetector {
 public:
  CrossingDetector() = default;
  CrossingDetector(double level, Direction direction) : level_(level), direction_(direction) {}
  // The next reading (NaN: no answer); true when it crossed the level.
  bool feed(double value);
  // Forgets the readings seen: the next one only tells the side.
  void reset() { known_ = false; }
  double level() const { return level_; }
  Direction direction() const { return direction_; }

 private:
  double level_ = 0;
  Direction direction_ = Direction::kRising;
  bool known_ = false;    // a reading seen since the last reset or unanswered one
  bool waiting_ = false;  // that reading was on the side before the level
};

// The first of `count` readings (times non-decreasing) that a record triggered at
// `crossing` keeps when it holds the `before` seconds before it: the first at or after
// crossing - before.
size_t first_kept(const double* seconds, size_t count, double crossing, double before);

// The longest time before a crossing a triggered record may hold, in seconds: the live
// chart's longest window, which the history keeps at every rate.
inline constexpr double kLongestBefore = 600;

// An input's alarm: a level in volts and which side of it is the alarm (above: at the level
// or over it; below: at it or under it).
struct AlarmLevel {
  bool set = false;
  double volts = 0;
  bool above = true;
  bool operator==(const AlarmLevel& o) const {
    return set == o.set && volts == o.volts && above == o.above;
  }
};

enum class AlarmChange { kNone, kRaised, kCleared };

class Alarm {
 public:
  void set(const AlarmLevel& level);
  const AlarmLevel& level() const { return level_; }
  // The next reading (NaN: no answer): whether it crossed into the alarm or out of it.
  // A first reading, or one after an unanswered one, only sets the state.
  AlarmChange feed(double volts);
  // Forgets the readings seen (they start again, of another library): until the next one
  // the input is not beyond, and that one only sets the state, as a first reading does.
  void forget() {
    known_ = false;
    beyond_ = false;
  }
  // The latest reading was beyond the level (never for one not answered).
  bool beyond() const { return beyond_; }

 private:
  AlarmLevel level_;
  bool known_ = false;
  bool beyond_ = false;
};

using Alarms = std::array<Alarm, program_support::kInputCount>;

// What a record's event cell says of a reading's crossings, in words a spreadsheet reads in
// any language ("trigger A0", "alarm B1", "clear B1"), joined with " + " as the cell joins
// its events; empty for none.
struct Crossing {
  enum Kind { kTrigger, kAlarm, kClear } kind;
  int input;
};
std::string event_cell(const std::vector<Crossing>& crossings);

// A level as typed in the input's unit (spaces around it ignored, a decimal point or
// comma), in volts; false when it is not a number or its volts are not finite.
bool read_level(std::string_view typed, const InputScale& scale, double& volts);
// A level in volts, in the input's unit.
double level_in_unit(double volts, const InputScale& scale);
// A direction in the input's unit as it is in volts (a scale that falls as the volts rise
// turns rising into falling); `above` the same way.
Direction volts_direction(Direction in_unit, const InputScale& scale);
bool volts_above(bool above_in_unit, const InputScale& scale);
// Seconds before a crossing as typed: 0..kLongestBefore, a decimal point or comma.
bool read_before(std::string_view typed, double& seconds);

}  // namespace esao::panel
