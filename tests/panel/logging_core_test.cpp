// The plain C++ of the panel's records over time: timed and slow records (the plan as typed,
// the schedule over the readings, the files of a long run) and the record's own columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel/record_file.h"
#include "panel/timed_record.h"
#include "program_support/inputs.h"
#include "program_support/watch_csv.h"
#include "simulator/replay.h"

namespace esao::panel {
namespace {

using Action = RecordSchedule::Action;
using Stop = RecordPlan::Stop;
using Split = RecordPlan::Split;

// ---- local times ---------------------------------------------------------------------

TEST(TimedRecord, CalendarTimesBecomeTicksAndBack) {
  EXPECT_EQ(ticks_of(1601, 1, 1, 0, 0, 0), 0);
  EXPECT_EQ(ticks_of(1970, 1, 1, 0, 0, 0), 116444736000000000);  // the Unix epoch
  EXPECT_EQ(ticks_of(2000, 3, 1, 0, 0, 0) - ticks_of(2000, 2, 28, 0, 0, 0), 2 * kTicksPerDay);
  EXPECT_EQ(ticks_of(2100, 3, 1, 0, 0, 0) - ticks_of(2100, 2, 28, 0, 0, 0), kTicksPerDay);
  struct Bad {
    int year, month, day, hour, minute, second;
  };
  for (const Bad& b :
       {Bad{2031, 2, 29, 0, 0, 0}, Bad{2100, 2, 29, 0, 0, 0}, Bad{2000, 2, 30, 0, 0, 0},
        Bad{2031, 13, 1, 0, 0, 0}, Bad{2031, 0, 1, 0, 0, 0}, Bad{2031, 4, 31, 0, 0, 0},
        Bad{2031, 1, 0, 0, 0, 0}, Bad{2031, 1, 1, 24, 0, 0}, Bad{2031, 1, 1, 0, 60, 0},
        Bad{2031, 1, 1, 0, 0, 60}, Bad{1600, 12, 31, 0, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << b.year << "-" << b.month << "-" << b.day << " " << b.hour
                                    << ":" << b.minute << ":" << b.second);
    EXPECT_EQ(ticks_of(b.year, b.month, b.day, b.hour, b.minute, b.second), -1);
  }
  // Every day of four centuries and more, through the calendar the timestamps are written with.
  int64_t day = ticks_of(1999, 12, 31, 0, 0, 0);
  for (int year = 2000; year <= 2404; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int d = 1; d <= 31; ++d) {
        int64_t ticks = ticks_of(year, month, d, 23, 59, 58);
        if (ticks < 0) continue;
        ASSERT_EQ(ticks - 86'398 * kTicksPerSecond, day + kTicksPerDay) << year << "-" << month;
        day += kTicksPerDay;
        char want[32];
        std::snprintf(want, sizeof want, "%04d-%02d-%02dT23:59:58.000+00:00", year, month, d);
        ASSERT_EQ(record_timestamp(ticks, 0), want);
      }
    }
  }
}

TEST(TimedRecord, TimestampsCarryTheirOffsetAndMilliseconds) {
  const int64_t at = ticks_of(2031, 1, 31, 14, 30, 0) + 2'509'999;  // 250.9999 ms
  EXPECT_EQ(record_timestamp(at, 60), "2031-01-31T14:30:00.250+01:00");
  EXPECT_EQ(record_timestamp(at, -330), "2031-01-31T14:30:00.250-05:30");
  EXPECT_EQ(record_timestamp(ticks_of(2031, 12, 31, 23, 59, 59) + 9'990'000, 0),
            "2031-12-31T23:59:59.999+00:00");
}

TEST(TimedRecord, LocalTimesAreReadAsTheyAreWritten) {
  struct Case {
    const char* text;
    bool read;
    int64_t ticks;
  };
  const int64_t base = ticks_of(2030, 1, 1, 23, 59, 58);
  const Case cases[] = {
      {"2030-01-01T23:59:58", true, base},
      {"2030-01-01 23:59:58", true, base},
      {" 2030-01-01T23:59:58.5 ", true, base + 5'000'000},
      {"2030-01-01T23:59:58.1234567", true, base + 1'234'567},
      {"2030-01-02T00:00:00", true, base + 2 * kTicksPerSecond},
      {"1601-01-01T00:00:00", true, 0},
      {"2030-01-01T23:59:58.", false, 0},
      {"2030-01-01T23:59:58.12345678", false, 0},
      {"2030-01-01T23:59", false, 0},
      {"2030-01-01T3:59:58x", false, 0},
      {"2030-02-30T10:00:00", false, 0},
      {"2030-01-01T24:00:00", false, 0},
      {"2030-01-01X23:59:58", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int64_t ticks = -7;
    EXPECT_EQ(read_local_time(c.text, ticks), c.read);
    EXPECT_EQ(ticks, c.read ? c.ticks : -7);
  }
}

// ---- the plan as typed -----------------------------------------------------------------

struct PlanCase {
  PlanTexts typed;
  PlanProblem problem;
  PlanField field;
  RecordPlan want;  // when read
};

TEST(TimedRecord, APlanIsReadAsTypedOrSaysWhichBoxIsWrong) {
  using P = PlanProblem;
  using F = PlanField;
  const int64_t now = ticks_of(2031, 1, 31, 14, 0, 0) + 5'000'000;  // 14:00:00.5
  const int64_t today = ticks_of(2031, 1, 31, 0, 0, 0), s = kTicksPerSecond;
  auto at = [](const char* text) {
    PlanTexts t;
    t.at_time = true;
    t.start_text = text;
    return t;
  };
  auto starting = [](int64_t start) {
    RecordPlan plan;
    plan.at_time = true;
    plan.start = start;
    return plan;
  };
  auto stop = [](Stop kind, const char* text, double unit = 1) {
    PlanTexts t;
    t.stop = kind;
    t.stop_text = text;
    t.stop_unit_seconds = unit;
    return t;
  };
  auto lasting = [](Stop kind, double seconds, uint64_t rows) {
    RecordPlan plan;
    plan.stop = kind;
    plan.seconds = seconds;
    plan.rows = rows;
    return plan;
  };
  auto split = [](const char* text) {
    PlanTexts t;
    t.split = Split::kEachSize;
    t.size_text = text;
    return t;
  };
  auto limit = [](uint64_t bytes) {
    RecordPlan plan;
    plan.split = Split::kEachSize;
    plan.size_limit = bytes;
    return plan;
  };
  PlanTexts slow;
  slow.interval = 60;
  slow.split = Split::kEachDay;
  slow.start_text = "not read";  // starting at once, the time box is not read
  RecordPlan slow_plan;
  slow_plan.interval = 60;
  slow_plan.split = Split::kEachDay;
  const PlanCase cases[] = {
      {PlanTexts{}, P::kNone, F::kNone, RecordPlan{}},
      {slow, P::kNone, F::kNone, slow_plan},
      // A time of day: the next to come, today or tomorrow.
      {at("14:30"), P::kNone, F::kNone, starting(today + 52'200 * s)},
      {at(" 9:05:30 "), P::kNone, F::kNone, starting(today + kTicksPerDay + 32'730 * s)},
      {at("14:00"), P::kNone, F::kNone, starting(today + kTicksPerDay + 50'400 * s)},
      {at("14:00:01"), P::kNone, F::kNone, starting(today + 50'401 * s)},
      {at("00:00"), P::kNone, F::kNone, starting(today + kTicksPerDay)},
      {at("2031-02-01 08:00"), P::kNone, F::kNone, starting(today + kTicksPerDay + 28'800 * s)},
      {at("2031-02-01T08:00:05"), P::kNone, F::kNone, starting(today + kTicksPerDay + 28'805 * s)},
      {at("2031-02-01 00:00"), P::kNone, F::kNone, starting(today + kTicksPerDay)},
      {at("1601-01-01 00:00"), P::kStartPast, F::kStart, {}},
      {at("2031-01-31 13:00"), P::kStartPast, F::kStart, {}},
      {at("2031-01-31 14:00"), P::kStartPast, F::kStart, {}},
      {at("2030-06-01 10:00"), P::kStartPast, F::kStart, {}},
      {at("25:00"), P::kStartNotATime, F::kStart, {}},
      {at("14:3"), P::kStartNotATime, F::kStart, {}},
      {at("14:60"), P::kStartNotATime, F::kStart, {}},
      {at("123:00"), P::kStartNotATime, F::kStart, {}},
      {at(":30"), P::kStartNotATime, F::kStart, {}},
      {at("14h30"), P::kStartNotATime, F::kStart, {}},
      {at("2031-02-30 10:00"), P::kStartNotATime, F::kStart, {}},
      {at("31/01/2031 10:00"), P::kStartNotATime, F::kStart, {}},
      {at(""), P::kStartNotATime, F::kStart, {}},
      // A duration in its unit, a count of rows.
      {stop(Stop::kAfterSeconds, "1,5", 60), P::kNone, F::kNone,
       lasting(Stop::kAfterSeconds, 90, 0)},
      {stop(Stop::kAfterSeconds, " 7 ", 86'400), P::kNone, F::kNone,
       lasting(Stop::kAfterSeconds, 604'800, 0)},
      {stop(Stop::kAfterSeconds, "366", 86'400), P::kNone, F::kNone,
       lasting(Stop::kAfterSeconds, 366 * 86'400.0, 0)},
      {stop(Stop::kAfterSeconds, "367", 86'400), P::kStopTooLong, F::kStop, {}},
      {stop(Stop::kAfterSeconds, "1e300", 3600), P::kStopTooLong, F::kStop, {}},
      {stop(Stop::kAfterSeconds, "0"), P::kStopNotANumber, F::kStop, {}},
      {stop(Stop::kAfterSeconds, "-5"), P::kStopNotANumber, F::kStop, {}},
      {stop(Stop::kAfterSeconds, "abc"), P::kStopNotANumber, F::kStop, {}},
      {stop(Stop::kAfterSeconds, ""), P::kStopNotANumber, F::kStop, {}},
      {stop(Stop::kAfterRows, "100"), P::kNone, F::kNone, lasting(Stop::kAfterRows, 0, 100)},
      {stop(Stop::kAfterRows, "0"), P::kStopNotANumber, F::kStop, {}},
      {stop(Stop::kAfterRows, "1.5"), P::kStopNotANumber, F::kStop, {}},
      {stop(Stop::kAfterRows, "-3"), P::kStopNotANumber, F::kStop, {}},
      {stop(Stop::kAfterRows, "99999999999999999999"), P::kStopTooLong, F::kStop, {}},
      // A file's size limit in megabytes.
      {split("0,5"), P::kNone, F::kNone, limit(500'000)},
      {split("0.002"), P::kNone, F::kNone, limit(2'000)},
      {split("1e30"), P::kNone, F::kNone, limit(9'000'000'000'000'000'000u)},
      {split("0.0019"), P::kSizeTooSmall, F::kSize, {}},
      {split("0"), P::kSizeNotANumber, F::kSize, {}},
      {split("abc"), P::kSizeNotANumber, F::kSize, {}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "start '" << c.typed.start_text << "' stop '"
                                    << c.typed.stop_text << "' size '" << c.typed.size_text << "'");
    RecordPlan plan;
    plan.interval = -1;  // untouched unless read
    PlanCheck check = read_plan(c.typed, now, plan);
    EXPECT_EQ(check.problem, c.problem);
    EXPECT_EQ(check.field, c.field);
    if (c.problem != P::kNone) {
      EXPECT_EQ(plan.interval, -1);
      continue;
    }
    EXPECT_EQ(plan.at_time, c.want.at_time);
    EXPECT_EQ(plan.start, c.want.start);
    EXPECT_EQ(plan.stop, c.want.stop);
    EXPECT_EQ(plan.seconds, c.want.seconds);
    EXPECT_EQ(plan.rows, c.want.rows);
    EXPECT_EQ(plan.interval, c.want.interval);
    EXPECT_EQ(plan.split, c.want.split);
    EXPECT_EQ(plan.size_limit, c.want.size_limit);
  }
  // A time of day that is now, to the tick, has come: the next is tomorrow's.
  RecordPlan plan;
  ASSERT_TRUE(read_plan(at("14:00"), today + 50'400 * s, plan).ok());
  EXPECT_EQ(plan.start, today + kTicksPerDay + 50'400 * s);
}

// ---- the schedule over the readings ---------------------------------------------------

// A reading: the panel's seconds and what it does to the record.
struct Step {
  double seconds;
  Action action;
};

// Feeds readings whose local time is `origin` + their seconds, rows of `row_bytes` in files
// with a header of `header_bytes`, as the panel writes them.
void run_steps(RecordSchedule& schedule, int64_t origin, const std::vector<Step>& steps,
               uint64_t row_bytes = 50, uint64_t header_bytes = 100) {
  uint64_t file = header_bytes;
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "reading at " << step.seconds << " s");
    const int64_t ticks = origin + static_cast<int64_t>(step.seconds * kTicksPerSecond);
    Action action = schedule.on_reading(step.seconds, ticks, row_bytes, file);
    ASSERT_EQ(static_cast<int>(action), static_cast<int>(step.action));
    if (action == Action::kNewFile) file = header_bytes;
    if (action == Action::kWrite || action == Action::kNewFile) file += row_bytes;
  }
}

TEST(TimedRecord, AtOnceEveryReadingUntilStopped) {
  RecordSchedule schedule{RecordPlan{}};
  EXPECT_FALSE(schedule.begun());
  EXPECT_EQ(schedule.record_seconds(2.5, 12345), 0.0);  // the reading that begins it
  run_steps(schedule, 0,
            {{2.5, Action::kWrite},
             {2.6, Action::kWrite},
             {2.6, Action::kWrite},
             {100000, Action::kWrite}});
  EXPECT_TRUE(schedule.begun());
  EXPECT_EQ(schedule.start_seconds(), 2.5);
  EXPECT_EQ(schedule.rows(), 4u);
  EXPECT_FALSE(schedule.over(1e9));
  // Begun by the time given, before any reading: rows count from then.
  RecordSchedule now{RecordPlan{}};
  now.on_time(2.0, 0);
  now.on_time(2.2, 0);
  EXPECT_TRUE(now.begun());
  EXPECT_EQ(now.start_seconds(), 2.0);
  // A reading taken a moment before that, which reached the window after it, is not written
  // (its row would say -0.000 s).
  run_steps(now, 0, {{1.9995, Action::kSkip}, {2.5, Action::kWrite}});
  EXPECT_DOUBLE_EQ(now.record_seconds(2.5, 0), 0.5);
  EXPECT_EQ(now.rows(), 1u);
}

TEST(TimedRecord, AtATimeItsClockStartsThere) {
  RecordPlan plan;
  plan.at_time = true;
  const int64_t origin = ticks_of(2031, 1, 31, 14, 29, 55);  // the panel's 0 s
  plan.start = ticks_of(2031, 1, 31, 14, 30, 0);
  RecordSchedule schedule(plan);
  EXPECT_DOUBLE_EQ(schedule.record_seconds(4.0, origin + 4 * kTicksPerSecond), -1.0);
  run_steps(
      schedule, origin,
      {{4.0, Action::kWait}, {4.9, Action::kWait}, {5.3, Action::kWrite}, {5.4, Action::kWrite}});
  EXPECT_DOUBLE_EQ(schedule.record_seconds(7.5, 0), 2.5);
  // Rows count from 14:30:00, not from the first reading after it.
  EXPECT_DOUBLE_EQ(schedule.start_seconds(), 5.0);
  EXPECT_EQ(schedule.rows(), 2u);
  // One reading exactly at the start begins the record.
  RecordSchedule exact(plan);
  run_steps(exact, origin, {{5.0, Action::kWrite}});
  // So does the time passing it, without a reading.
  RecordSchedule timed(plan);
  timed.on_time(4.99, origin + 49'900'000);
  EXPECT_FALSE(timed.begun());
  timed.on_time(5.02, origin + 50'200'000);
  EXPECT_TRUE(timed.begun());
  EXPECT_DOUBLE_EQ(timed.start_seconds(), 5.0);
  run_steps(timed, origin, {{4.9995, Action::kSkip}, {5.3, Action::kWrite}});
  EXPECT_DOUBLE_EQ(timed.record_seconds(5.3, 0), 0.3);
}

TEST(TimedRecord, SlowRowsAtTheirIntervalsAndNoneMadeUp) {
  RecordPlan plan;
  plan.interval = 1;
  RecordSchedule schedule(plan);
  // At ten readings a second, from 0.05 s; then a reading late (a slow interface).
  std::vector<Step> steps;
  for (int i = 0; i < 25; ++i) {
    double t = 0.05 + i * 0.1;
    // Due at 0, 1 and 2 s of the record, whose clock starts at its first reading.
    steps.push_back({t, i % 10 == 0 ? Action::kWrite : Action::kSkip});
  }
  steps.push_back({5.55, Action::kWrite});  // 5.5 s: the rows due at 3, 4 and 5 s not made up
  steps.push_back({6.0, Action::kSkip});    // 5.95 s
  steps.push_back({6.06, Action::kWrite});  // 6.01 s
  run_steps(schedule, 0, steps);
  EXPECT_EQ(schedule.rows(), 5u);

  // A minute between rows.
  plan.interval = 60;
  RecordSchedule minutes(plan);
  run_steps(minutes, 0,
            {{0, Action::kWrite},
             {59.9, Action::kSkip},
             {60, Action::kWrite},
             {119.99, Action::kSkip},
             {121, Action::kWrite},
             {180, Action::kWrite}});
}

TEST(TimedRecord, ADurationEndsItEvenWithoutReadings) {
  RecordPlan plan;
  plan.stop = Stop::kAfterSeconds;
  plan.seconds = 3;
  RecordSchedule schedule(plan);
  EXPECT_FALSE(schedule.over(100));  // not begun
  run_steps(schedule, 0, {{10, Action::kWrite}, {12.99, Action::kWrite}});
  // Begun at its time, it is over at its duration though no reading came.
  RecordSchedule idle(plan);
  idle.on_time(10, 0);
  EXPECT_FALSE(idle.over(12.99));
  EXPECT_TRUE(idle.over(13));
  EXPECT_EQ(idle.rows(), 0u);
  EXPECT_FALSE(schedule.over(12.999));
  EXPECT_TRUE(schedule.over(13));  // no reading needed
  run_steps(schedule, 0, {{13, Action::kEnd}, {13.1, Action::kEnd}});
  EXPECT_EQ(schedule.rows(), 2u);
  EXPECT_TRUE(schedule.over(0));  // over once ended
}

TEST(TimedRecord, ACountEndsItAtItsLastRow) {
  RecordPlan plan;
  plan.stop = Stop::kAfterRows;
  plan.rows = 3;
  plan.interval = 2;
  RecordSchedule schedule(plan);
  run_steps(schedule, 0, {{0, Action::kWrite}, {1, Action::kSkip}, {2, Action::kWrite}});
  EXPECT_FALSE(schedule.over(2));
  run_steps(schedule, 0, {{3, Action::kSkip}, {4, Action::kWrite}});
  EXPECT_TRUE(schedule.over(4));  // at once, not a reading later
  run_steps(schedule, 0, {{6, Action::kEnd}});
  EXPECT_EQ(schedule.rows(), 3u);
}

TEST(TimedRecord, ANewFileEachDayAtLocalMidnight) {
  RecordPlan plan;
  plan.split = Split::kEachDay;
  RecordSchedule schedule(plan);
  const int64_t origin = ticks_of(2030, 12, 31, 23, 59, 58);
  run_steps(schedule, origin,
            {{0, Action::kWrite},
             {1.9, Action::kWrite},
             {1.99, Action::kWrite},
             {2.0, Action::kNewFile},
             {2.1, Action::kWrite},
             {86'401.9, Action::kWrite},
             {86'402.0, Action::kNewFile}});
  // A record that starts after midnight of its first reading's day starts in its first file.
  RecordSchedule later(plan);
  run_steps(later, origin, {{3, Action::kWrite}, {4, Action::kWrite}});
}

TEST(TimedRecord, ANewFileAtEachSizeLimit) {
  RecordPlan plan;
  plan.split = Split::kEachSize;
  plan.size_limit = 300;
  RecordSchedule schedule(plan);
  // Header 100, rows 50: four rows fill a file to 300 bytes, the fifth goes to a new file.
  run_steps(schedule, 0,
            {{0, Action::kWrite},
             {1, Action::kWrite},
             {2, Action::kWrite},
             {3, Action::kWrite},
             {4, Action::kNewFile},
             {5, Action::kWrite},
             {6, Action::kWrite},
             {7, Action::kWrite},
             {8, Action::kNewFile}});
  // A row larger than a file holds: one a file, never an empty file.
  RecordSchedule big(plan);
  run_steps(big, 0, {{0, Action::kWrite}, {1, Action::kNewFile}, {2, Action::kNewFile}}, 400);
}

TEST(TimedRecord, TheFilesOfALongRunAreNumbered) {
  struct Case {
    const wchar_t *path, *second;
  };
  const Case cases[] = {
      {L"C:\\data\\run.csv", L"C:\\data\\run_2.csv"},
      {L"C:\\data\\run", L"C:\\data\\run_2"},
      {L"C:\\data.2031\\run", L"C:\\data.2031\\run_2"},
      {L"C:\\data\\run.2031.csv", L"C:\\data\\run.2031_2.csv"},
      {L"C:\\data\\.csv", L"C:\\data\\.csv_2"},
      {L"Z:/tmp/run.csv", L"Z:/tmp/run_2.csv"},
      {L"run.csv", L"run_2.csv"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numbered_path(c.path, 1), c.path);
    EXPECT_EQ(numbered_path(c.path, 2), c.second);
  }
  EXPECT_EQ(numbered_path(L"run.csv", 12), L"run_12.csv");
}

// ---- the record's own columns ---------------------------------------------------------

TEST(TimedRecord, OutputsRelaysAndEventsInTheirColumns) {
  LogRow row;
  row.timestamp = "2031-01-31T14:30:00.250+01:00";
  row.output_volts[0] = 2.5;
  row.output_volts[1] = -0.1;
  row.relays[1] = 1;
  row.relays[3] = 7;
  row.events = {"unplugged", "alarm A0 above 2,5 V; or \"2.5\""};
  struct Case {
    char separator;
    const char *header, *cells;
  };
  const Case cases[] = {
      {',', ",timestamp,output0_V,output1_V,relay0,relay1,relay2,relay3,event",
       ",2031-01-31T14:30:00.250+01:00,2.5,-0.1,0,1,0,7,unplugged + alarm A0 above 2 5 V; or  "
       "2.5 "},
      {';', ";timestamp;output0_V;output1_V;relay0;relay1;relay2;relay3;event",
       ";2031-01-31T14:30:00.250+01:00;2,5;-0,1;0;1;0;7;unplugged + alarm A0 above 2,5 V  or  "
       "2.5 "},
      {'\t', "\ttimestamp\toutput0_V\toutput1_V\trelay0\trelay1\trelay2\trelay3\tevent",
       "\t2031-01-31T14:30:00.250+01:00\t2.5\t-0.1\t0\t1\t0\t7\tunplugged + alarm A0 above 2,5 V; "
       "or  2.5 "},
  };
  for (const Case& c : cases) {
    program_support::CsvLayout layout;
    layout.separator = c.separator;
    EXPECT_EQ(log_header_cells(layout), c.header);
    EXPECT_EQ(log_row_cells(layout, row), c.cells);
  }
  program_support::CsvLayout layout;
  EXPECT_EQ(log_row_cells(layout, LogRow{}), ",,0,0,0,0,0,0,");
}

TEST(TimedRecord, UnplugEventsAtTheRowsWhereInputsStopOrComeBack) {
  constexpr bool all = true, none = false;
  auto same = [](bool value) {
    std::vector<bool> v(program_support::kInputCount, value);
    return v;
  };
  struct Case {
    std::vector<bool> answered;
    std::vector<std::string> events;
  };
  std::vector<bool> some = same(all);
  some[0] = some[3] = false;
  std::vector<bool> fewer = same(none);
  fewer[3] = true;
  const Case cases[] = {
      {same(all), {}},
      {same(all), {}},
      {same(none), {"unplugged"}},
      {same(none), {}},
      {same(all), {"plugged again"}},
      {some, {"unplugged A0 B1"}},
      {same(none), {"unplugged A1 B0 C0 C1 D0 D1"}},
      {some, {"plugged again A1 B0 C0 C1 D0 D1"}},
      {fewer, {"unplugged A1 B0 C0 C1 D0 D1", "plugged again B1"}},
      {same(all), {"plugged again A0 A1 B0 C0 C1 D0 D1"}},
  };
  PlugEvents plugs;
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(row++);
    bool answered[program_support::kInputCount];
    for (int i = 0; i < program_support::kInputCount; ++i) answered[i] = c.answered[i];
    std::vector<std::string> events;
    plugs.on_row(answered, events);
    EXPECT_EQ(events, c.events);
  }
  // The first row says what it finds unplugged.
  PlugEvents first;
  bool answered[program_support::kInputCount] = {};
  std::vector<std::string> events;
  first.on_row(answered, events);
  EXPECT_EQ(events, std::vector<std::string>{"unplugged"});
}

TEST(TimedRecord, ARecordWithItsOwnColumnsReadsAsBefore) {
  // The columns a timed record adds (its local times, the outputs, relays, events) leave the
  // panel's reader and the simulator's replay reading the inputs as they did.
  for (char separator : {',', ';', '\t'}) {
    SCOPED_TRACE(separator);
    program_support::CsvLayout plain;
    plain.separator = separator;
    plain.inputs = {0, 2};
    std::string before = program_support::csv_header(plain);
    std::string after = before;
    after.insert(after.size() - 1, log_header_cells(plain));
    LogRow log;
    log.output_volts[0] = 1.25;
    log.events = {"unplugged"};
    for (int i = 0; i < 5; ++i) {
      std::vector<double> volts = {0.1 * i, -2.5 + i};
      std::string row = program_support::csv_row(plain, 0.5 * i, "", volts);
      before += row;
      log.timestamp = record_timestamp(ticks_of(2031, 1, 31, 23, 59, 59) + i * 5'000'000, 60);
      row.insert(row.size() - 1, log_row_cells(plain, log));
      after += row;
    }
    std::vector<Trace> want, got;
    ASSERT_EQ(read_record(before, want), "");
    ASSERT_EQ(read_record(after, got), "");
    ASSERT_EQ(got.size(), 2u);
    for (size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].input, want[k].input);
      EXPECT_EQ(got[k].seconds, want[k].seconds);
      EXPECT_EQ(got[k].volts, want[k].volts);
    }
    // An output's column replays as volts, as an input's does.
    sim::Track track;
    ASSERT_EQ(sim::read_track(after, "output0_V", 0, track), "");
    EXPECT_EQ(track.values, std::vector<uint32_t>(5, 2559));  // 1.25 V in converter points
  }
}

}  // namespace
}  // namespace esao::panel
