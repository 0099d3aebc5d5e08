// The panel's triggers and alarms without a window: crossings of a level over readings
// (unanswered ones among them), the readings a triggered record keeps from before, the
// alarm's state and changes, the event cells, and levels typed in an input's unit.
#include "panel/trigger.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace esao::panel {
namespace {

// A detector or alarm remembers which side of its level the last answered reading lay on, so the
// tests feed readings in order and compare what each one reports. The crossing, alarm and forget
// tables build a new object for each row, which keeps one row's side from leaking into the next.
// The remaining tests check pure conversions, where refused input must leave the caller's value as
// it was.
constexpr double kNone = NAN;  // a reading the interface did not answer

struct CrossingCase {
  const char* what;
  Direction direction;
  std::vector<double> readings;
  std::vector<size_t> crossings;  // the readings that cross a level of 1
};

// A rise needs a reading strictly below the level followed directly by one at or above it, and a
// fall is the mirror of that. In {2, 0, 2, 0.999, 1} the pairs 0 to 2 and 0.999 to 1 qualify,
// giving indices 2 and 4. An unanswered reading breaks the pair: {0, kNone, kNone, 2} crosses
// nothing although its ends lie on both sides. The nextafter rows rule out a tolerance around the
// level.
TEST(Trigger, CrossingsOfALevel) {
  using D = Direction;
  const CrossingCase cases[] = {
      {"rising through", D::kRising, {0, 0.5, 1.5, 2}, {2}},
      {"rising to the level exactly", D::kRising, {0, 1, 1, 2}, {1}},
      {"rising from the level is no crossing", D::kRising, {1, 2}, {}},
      {"a first reading above crosses nothing", D::kRising, {2, 3, 2}, {}},
      {"down and up again", D::kRising, {2, 0, 2, 0.999, 1}, {2, 4}},
      {"falling through", D::kFalling, {2, 1.5, 0.5, 0}, {2}},
      {"falling to the level exactly", D::kFalling, {2, 1, 1, 0}, {1}},
      {"falling from the level is no crossing", D::kFalling, {1, 0}, {}},
      {"a rise crosses no falling level", D::kFalling, {0, 2}, {}},
      {"a fall crosses no rising level", D::kRising, {2, 0}, {}},
      {"unanswered readings never cross", D::kRising, {0, kNone, kNone, 2}, {}},
      {"after one, the side again", D::kRising, {0, kNone, 0, 2}, {3}},
      {"unanswered readings never cross falling", D::kFalling, {2, kNone, 0, 2, 0}, {4}},
      {"unanswered only", D::kRising, {kNone, kNone}, {}},
      {"below the level by the least", D::kRising, {std::nextafter(1.0, 0.0), 1}, {1}},
      {"above the level by the least", D::kFalling, {std::nextafter(1.0, 2.0), 1}, {1}},
  };
  for (const CrossingCase& c : cases) {
    CrossingDetector detector(1.0, c.direction);
    std::vector<size_t> crossed;
    for (size_t i = 0; i < c.readings.size(); ++i) {
      if (detector.feed(c.readings[i])) crossed.push_back(i);
    }
    EXPECT_EQ(crossed, c.crossings) << c.what;
  }
}

// Without the reset, 0 followed by 2 would be a crossing. After it, the 2 merely sets the side,
// and a new 0 is needed before the next 2 counts.
TEST(Trigger, AResetForgetsTheSide) {
  CrossingDetector detector(1.0, Direction::kRising);
  EXPECT_FALSE(detector.feed(0));
  detector.reset();
  EXPECT_FALSE(detector.feed(2));
  EXPECT_FALSE(detector.feed(0));
  EXPECT_TRUE(detector.feed(2));
}

// The result is the index of the earliest reading no older than crossing minus before. The uneven
// times show that it goes by time, not by a count of readings. In the last row 0.3 - 0.1 comes out
// just under 0.2 in doubles, so the reading at 0.2 is kept and the index is 2.
TEST(Trigger, TheReadingsKeptFromBeforeACrossing) {
  const std::vector<double> times = {0, 0.1, 0.2, 0.3, 0.5, 1.0, 1.1};
  struct Case {
    double crossing, before;
    size_t first;
  } cases[] = {
      {1.0, 0.5, 4},                  // exactly 0.5 s before: kept
      {1.0, 0.49, 5},                 // just after 0.5
      {1.0, 0.51, 4},                 // 0.49 s: the next reading, at 0.5
      {1.0, 0, 5},                    // the crossing alone
      {1.1, 0, 6},    {1.0, 1.0, 0},  // from the very first
      {1.0, 600, 0},                  // more than the history holds: all of it
      {0.3, 0.1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(first_kept(times.data(), times.size(), c.crossing, c.before), c.first)
        << c.crossing << " " << c.before;
  }
  // With a count of zero the result equals the count, so there is no reading to keep.
  EXPECT_EQ(first_kept(times.data(), 0, 1.0, 1.0), 0u);
}

// The two strings are compared whole, so each needs exactly one character per reading.
struct AlarmCase {
  const char* what;
  bool above;
  std::vector<double> readings;
  const char* changes;  // per reading: '-' none, 'R' raised, 'C' cleared
  const char* beyond;   // per reading: '1' beyond the level after it, '0' not
};

// The state and the changes are separate: a first reading of 2 is beyond at once but raises
// nothing, since no side was known before it. An unanswered reading drops the state without
// reporting a clear. The level itself counts as beyond, so {0, 1, 0.5} clears at 0.5, whereas a
// falling CrossingDetector sees no crossing when it starts from the level.
TEST(Trigger, AnAlarmRaisedAndCleared) {
  const AlarmCase cases[] = {
      {"above and back", true, {0, 2, 2, 0}, "-R-C", "0110"},
      {"at the level is beyond", true, {0, 1, 0.5}, "-RC", "010"},
      {"below and back", false, {2, 0, 1, 1.5}, "-R-C", "0110"},
      {"at the level is beyond, below", false, {2, 1, 3}, "-RC", "010"},
      {"beyond from the first reading: no crossing", true, {2, 3, 0}, "--C", "110"},
      {"unanswered: not beyond, no crossing", true, {2, kNone, 2, 0}, "---C", "1010"},
      {"after an unanswered reading, the side again", true, {0, kNone, 2, 0, 2}, "---CR", "00101"},
  };
  for (const AlarmCase& c : cases) {
    Alarm alarm;
    alarm.set({true, 1.0, c.above});
    std::string changes, beyond;
    for (double r : c.readings) {
      AlarmChange change = alarm.feed(r);
      changes += change == AlarmChange::kRaised ? 'R' : change == AlarmChange::kCleared ? 'C' : '-';
      // Read after feed, so the character already takes this reading into account.
      beyond += alarm.beyond() ? '1' : '0';
    }
    EXPECT_EQ(changes, c.changes) << c.what;
    EXPECT_EQ(beyond, c.beyond) << c.what;
  }
}

struct ForgetCase {
  const char* what;
  bool above;
  std::vector<double> before, after;  // the readings before the alarm forgets, and after
  const char* changes;                // per reading after: '-' none, 'R' raised, 'C' cleared
  const char* beyond;                 // per reading after: '1' beyond after it, '0' not
};

// In the first row the 0 before and the 2 after would make a raise if the side survived.
// Forgotten, the 2 gives '-', the next 0 clears and the last 2 raises: "-CR".
TEST(Trigger, AnAlarmThatForgetsItsReadingsStartsAgain) {
  const ForgetCase cases[] = {
      {"within, then beyond: no raise", true, {0}, {2, 0, 2}, "-CR", "101"},
      {"beyond, then within: no clear", true, {2}, {0, 2}, "-R", "01"},
      {"below: beyond, then within", false, {0}, {2, 0}, "-R", "01"},
      {"nothing read before", true, {}, {2, 0}, "-C", "10"},
      {"unanswered after", true, {0}, {kNone, 2, 0}, "--C", "010"},
  };
  for (const ForgetCase& c : cases) {
    Alarm alarm;
    alarm.set({true, 1.0, c.above});
    for (double r : c.before) alarm.feed(r);
    alarm.forget();
    EXPECT_FALSE(alarm.beyond()) << c.what;  // until a reading says so
    std::string changes, beyond;
    for (double r : c.after) {
      AlarmChange change = alarm.feed(r);
      changes += change == AlarmChange::kRaised ? 'R' : change == AlarmChange::kCleared ? 'C' : '-';
      beyond += alarm.beyond() ? '1' : '0';
    }
    EXPECT_EQ(changes, c.changes) << c.what;
    EXPECT_EQ(beyond, c.beyond) << c.what;
    // Forgetting drops the readings but keeps the level, unlike setting an empty one.
    EXPECT_EQ(alarm.level(), (AlarmLevel{true, 1.0, c.above})) << c.what;
  }
}

TEST(Trigger, AnAlarmNotSetNeverRaisesAndANewLevelStartsAgain) {
  Alarm alarm;
  EXPECT_EQ(alarm.feed(100), AlarmChange::kNone);
  EXPECT_FALSE(alarm.beyond());
  alarm.set({true, 1.0, true});
  EXPECT_EQ(alarm.feed(0), AlarmChange::kNone);
  EXPECT_EQ(alarm.feed(2), AlarmChange::kRaised);
  // Another level: the state starts again from its first reading.
  alarm.set({true, 5.0, true});
  // The 2 that raised the alarm at level 1 must not carry its state over to level 5.
  EXPECT_FALSE(alarm.beyond());
  // Had the side been kept, the earlier 2, below 5, would make this 6 a raise.
  EXPECT_EQ(alarm.feed(6), AlarmChange::kNone);
  EXPECT_TRUE(alarm.beyond());
  alarm.set({});
  EXPECT_EQ(alarm.feed(6), AlarmChange::kNone);
  EXPECT_FALSE(alarm.beyond());
}

// Inputs count from 0, two to a letter: 7 is D1 and 2 is B0. Events keep the order they are given
// in, here D1 before B0.
TEST(Trigger, EventCells) {
  EXPECT_EQ(event_cell({}), "");
  EXPECT_EQ(event_cell({{Crossing::kTrigger, 0}}), "trigger A0");
  EXPECT_EQ(event_cell({{Crossing::kAlarm, 7}, {Crossing::kClear, 2}}), "alarm D1 + clear B0");
}

// A typed level is turned back into volts as (level - b) / a: 25 C gives (25 + 50) / 100 = 0.75.
// With the tiny scale 1e300 / 1e-10 overflows a double and is refused, while 1e-5 gives 1e5. A
// comma serves as the decimal point and outer spaces are ignored, but a trailing unit is refused.
TEST(Trigger, LevelsTypedInAnInputsUnit) {
  InputScale celsius;  // °C = 100 × volts - 50
  celsius.a = 100, celsius.b = -50, celsius.quantity = "temperature", celsius.unit = "C";
  InputScale tiny;  // a scale whose volts of a large level are beyond a double
  tiny.a = 1e-10, tiny.b = 0, tiny.quantity = "charge", tiny.unit = "pC";
  InputScale falling;  // a scale that falls as the volts rise
  falling.a = -2, falling.b = 0, falling.quantity = "depth", falling.unit = "m";
  // A null scale stands for a default InputScale, under which the typed number is already in
  // volts.
  struct Case {
    const char* typed;
    const InputScale* scale;
    bool ok;
    double volts;
  } cases[] = {
      {"1.5", nullptr, true, 1.5},  {" -2,25 ", nullptr, true, -2.25},
      {"25", &celsius, true, 0.75}, {"-50", &celsius, true, 0},
      {"3", &falling, true, -1.5},  {"", nullptr, false, 0},
      {"abc", nullptr, false, 0},   {"1.5 V", nullptr, false, 0},
      {"1e999", nullptr, false, 0}, {"1e308", &celsius, true, 1e306},
      {"nan", nullptr, false, 0},   {"1,5,5", nullptr, false, 0},
      {"1e300", &tiny, false, 0},   {"1e-5", &tiny, true, 1e5},
  };
  for (const Case& c : cases) {
    const InputScale volts;
    const InputScale& scale = c.scale ? *c.scale : volts;
    // A value that no row expects, so a refused level that still wrote its result would show.
    double got = 123;
    EXPECT_EQ(read_level(c.typed, scale, got), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(got, c.volts) << c.typed;
      EXPECT_DOUBLE_EQ(level_in_unit(got, scale), scale.value_of(c.volts)) << c.typed;
    } else {
      EXPECT_EQ(got, 123) << c.typed;
    }
  }
  EXPECT_DOUBLE_EQ(level_in_unit(0.75, celsius), 25);
  const InputScale volts;
  InputScale half;  // a scale that rises slower than the volts
  half.a = 0.5, half.b = 0, half.quantity = "pressure", half.unit = "bar";
  EXPECT_EQ(volts_direction(Direction::kRising, half), Direction::kRising);
  EXPECT_TRUE(volts_above(true, half));
  EXPECT_EQ(volts_direction(Direction::kRising, volts), Direction::kRising);
  EXPECT_EQ(volts_direction(Direction::kFalling, celsius), Direction::kFalling);
  // Depth is -2 × volts, so depth rising through 3 m is volts falling through -1.5. The sign of a
  // decides this, not its size, and "above" turns into "below" for the same reason.
  EXPECT_EQ(volts_direction(Direction::kRising, falling), Direction::kFalling);
  EXPECT_EQ(volts_direction(Direction::kFalling, falling), Direction::kRising);
  EXPECT_TRUE(volts_above(true, volts));
  EXPECT_FALSE(volts_above(false, celsius));
  EXPECT_FALSE(volts_above(true, falling));
  EXPECT_TRUE(volts_above(false, falling));
}

// The range is 0 to 600 s with both ends included.
TEST(Trigger, SecondsBeforeACrossing) {
  struct Case {
    const char* typed;
    bool ok;
    double seconds;
  } cases[] = {{"0", true, 0},        {"2", true, 2},   {"2,5", true, 2.5}, {" 600 ", true, 600},
               {"600.001", false, 0}, {"-1", false, 0}, {"", false, 0},     {"two", false, 0}};
  for (const Case& c : cases) {
    // Negative, hence outside the accepted range, so it cannot be mistaken for a result.
    double got = -7;
    EXPECT_EQ(read_before(c.typed, got), c.ok) << c.typed;
    EXPECT_EQ(got, c.ok ? c.seconds : -7) << c.typed;
  }
}

}  // namespace
}  // namespace esao::panel
