// Timed and slow records, worked out without a window: a plan (when a record starts, how
// long it lasts, how often it takes a row, when it goes on in a new file) as the user types
// it, the schedule that applies it to the readings as they come, and the record's own
// columns after the inputs' (the outputs' read-backs, the relays' recorded states, and what
// happened at a row: the interface unplugged and plugged again). Plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program_support/inputs.h"
#include "program_support/watch_csv.h"

namespace esao::panel {

// Local times as Windows counts them: 100 ns ticks since 1601-01-01 in the local zone.
inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;

// The ticks of a local calendar time (proleptic Gregorian), or -1 for a date that does not
// exist (2031-02-29, month 13, 24:00).
int64_t ticks_of(int year, int month, int day, int hour, int minute, int second);

// The intervals between rows offered, in seconds (0: every reading, at the panel's rate).
inline constexpr double kRowIntervals[] = {0, 1, 2, 5, 10, 30, 60, 120, 300, 600};
inline constexpr size_t kRowIntervalCount = sizeof kRowIntervals / sizeof kRowIntervals[0];

struct RecordPlan {
  bool at_time = false;  // starts at `start`, else at once
  int64_t start = 0;     // local ticks
  enum class Stop { kNever, kAfterSeconds, kAfterRows } stop = Stop::kNever;
  double seconds = 0;   // kAfterSeconds: rows from the start for that long
  uint64_t rows = 0;    // kAfterRows: that many rows
  double interval = 0;  // seconds between rows; 0: every reading
  enum class Split { kNever, kEachDay, kEachSize } split = Split::kNever;
  uint64_t size_limit = 0;  // kEachSize: bytes a file holds at most (header and rows)
};

// What a plan as typed gets wrong, and in which box.
enum class PlanField { kNone, kStart, kStop, kSize };
enum class PlanProblem {
  kNone,
  kStartNotATime,   // neither "14:30", "14:30:15" nor "2031-01-31 14:30[:15]"
  kStartPast,       // a date and time that has passed
  kStopNotANumber,  // a duration or a count that is not a number above 0
  kStopTooLong,     // past kLongestRecordSeconds, or more rows than a count holds
  kSizeNotANumber,  // megabytes that are not a number above 0
  kSizeTooSmall,    // under kSmallestSplitBytes
};
struct PlanCheck {
  PlanProblem problem = PlanProblem::kNone;
  PlanField field = PlanField::kNone;
  bool ok() const { return problem == PlanProblem::kNone; }
};

// The longest a timed record may be asked to last (a year), and the smallest file a size
// limit may ask for (room for a header and a few rows).
inline constexpr double kLongestRecordSeconds = 366.0 * 86'400;
inline constexpr uint64_t kSmallestSplitBytes = 2'000;

// The boxes of the plan as typed. `start_text` is read only when `at_time`: a time of day
// (the next one to come: today, or tomorrow once it has passed) or a date and time, hours
// and minutes with seconds or not. `stop_text` is a duration in `stop_unit_seconds` (decimal
// point or comma) or a whole count of rows; `size_text` megabytes (10^6 bytes). `now` is the
// local time. `plan` is set only when the check is ok.
struct PlanTexts {
  bool at_time = false;
  std::string start_text;
  RecordPlan::Stop stop = RecordPlan::Stop::kNever;
  std::string stop_text;
  double stop_unit_seconds = 1;
  double interval = 0;
  RecordPlan::Split split = RecordPlan::Split::kNever;
  std::string size_text;
};
PlanCheck read_plan(const PlanTexts& typed, int64_t now, RecordPlan& plan);

// The plan applied to the readings one at a time, in their order: whether the record has
// begun, whether a reading makes a row, in the file of now or in a new one, and when the
// record is over. Times are the panel's seconds (its readings' own clock) and the local
// ticks of the same moment.
class RecordSchedule {
 public:
  enum class Action {
    kWait,     // before the start: nothing written yet
    kSkip,     // between rows (a slow record): nothing written
    kWrite,    // a row in the file of now (the first row goes to the first file)
    kNewFile,  // a row, in a new file (with its own header)
    kEnd,      // the record is over: this reading and those after are not written
  };
  explicit RecordSchedule(const RecordPlan& plan) : plan_(plan) {}

  // The time now, readings or not: a record begins at its start (at once: the first time
  // given), so that its duration counts from there however late its readings come.
  void on_time(double seconds, int64_t ticks);
  // What to do with a reading at `seconds` and `ticks`, whose row takes `row_bytes` in a
  // file that holds `file_bytes` now (its header and the rows written). A row said to be
  // written must be; each counts.
  Action on_reading(double seconds, int64_t ticks, uint64_t row_bytes, uint64_t file_bytes);
  // Whether the record is over at `seconds`: its count of rows written, or past its
  // duration (checked between readings too, which a slow interface may not give).
  bool over(double seconds) const;
  // The time in the record (its time_s) of a reading at `seconds` and `ticks`: from the
  // record's start, or from the start it would have if that moment began it.
  double record_seconds(double seconds, int64_t ticks) const;
  // The panel's seconds the record began at (its rows' time_s count from there): the start
  // asked for, or the first time given when it starts at once.
  bool begun() const { return begun_; }
  double start_seconds() const { return start_seconds_; }
  uint64_t rows() const { return rows_; }
  const RecordPlan& plan() const { return plan_; }

 private:
  RecordPlan plan_;
  bool begun_ = false;
  bool ended_ = false;
  double start_seconds_ = 0;
  double next_row_ = 0;  // seconds of the record at which the next row is due
  int64_t day_ = 0;      // the local day of the last row
  uint64_t rows_ = 0;
};

// The file of a record's `number`th file (1 the first): the path chosen, then "_2", "_3"...
// before its extension ("run.csv", "run_2.csv"). Paths as wide or narrow text alike.
std::wstring numbered_path(const std::wstring& path, int number);

// A record's own columns, after every column of the inputs (their volts, then their units),
// so that each column a reader knew keeps its place: the local date and time of the row
// ("timestamp", as the probe's watch names it), the outputs' read-backs in volts, the
// relays' recorded states, and the row's events.
inline constexpr int kRecordOutputs = program_support::kOutputCount;
inline constexpr int kRecordRelays = 4;
std::string log_header_cells(const program_support::CsvLayout& layout);

// What a row records beside the inputs.
struct LogRow {
  std::string timestamp;  // record_timestamp's
  double output_volts[kRecordOutputs] = {};
  int32_t relays[kRecordRelays] = {};
  std::vector<std::string> events;  // joined with " + "; none of them holds a separator
};
std::string log_row_cells(const program_support::CsvLayout& layout, const LogRow& row);

// Events of the interface, from which inputs answer at each row: "unplugged" when every
// input stops answering, "plugged again" when every one answers again; otherwise the inputs
// named ("unplugged A0 B1", "plugged again A0"). The first row tells what it finds unplugged.
class PlugEvents {
 public:
  void on_row(const bool (&answered)[program_support::kInputCount],
              std::vector<std::string>& events);

 private:
  bool first_ = true;
  bool answered_[program_support::kInputCount] = {};
};

// The local time of `ticks` as a record writes it, ISO 8601 with milliseconds and the
// offset from UTC given ("2031-01-31T14:30:00.250+01:00").
std::string record_timestamp(int64_t ticks, int offset_minutes);

// Reads "YYYY-MM-DDTHH:MM:SS[.fff]" (or with a space) as local ticks; false when it is not.
bool read_local_time(std::string_view text, int64_t& ticks);

// A record being made: its schedule, which of its files is open and how much it holds, the
// header each file begins with, and which inputs answered at its last row.
struct RecordRun {
  RecordSchedule schedule{RecordPlan{}};
  int file_number = 1;
  uint64_t file_bytes = 0;
  std::string header;
  PlugEvents plugs;
};

}  // namespace esao::panel
