/*
 * Turns what the user typed into a record plan, applies that plan to readings as they arrive, and
 * builds the cells a record adds after the inputs' own. Checking a plan reports the first problem
 * found, in the order start, stop, size. The schedule then answers for each reading whether it is
 * written, skipped or ends the record, and it counts a row as soon as it says to write it. Times
 * of day and dates are handled as 100 ns ticks, while a record that has begun runs on the panel's
 * seconds alone. A result of -1 stands for a time that cannot be read.
 */
#include "panel/timed_record.h"

#include <algorithm>
#include <cmath>

#include "program_support/numbers.h"
#include "program_support/text_layout.h"

namespace esao::panel {
namespace {

using program_support::format;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A number as typed in a box: a decimal point or comma.
bool read_typed(std::string_view text, double& value) {
  // The comma is a decimal sign here, not a thousands separator: "1,5" becomes "1.5".
  std::string number(trimmed(text));
  std::replace(number.begin(), number.end(), ',', '.');
  return static_cast<bool>(program_support::read_double(number, value));
}

// `digits` decimal digits exactly, as a number.
bool read_digits(std::string_view text, size_t digits, int& value) {
  if (text.size() != digits) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// "14:30" or "14:30:15" (the hour with one digit or two), as seconds into a day; -1 if not.
int64_t time_of_day(std::string_view text) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return -1;
  int hour = 0, minute = 0, second = 0;
  std::string_view rest = text.substr(colon + 1);
  if (!read_digits(text.substr(0, colon), colon, hour) || colon == 0 || colon > 2) return -1;
  size_t second_colon = rest.find(':');
  // Without a second colon the whole rest must be the two minute digits, and the seconds stay 0.
  if (!read_digits(rest.substr(0, second_colon), 2, minute)) return -1;
  if (second_colon != std::string_view::npos &&
      !read_digits(rest.substr(second_colon + 1), 2, second)) {
    return -1;
  }
  if (hour > 23 || minute > 59 || second > 59) return -1;
  // "14:30:15" gives (14 * 60 + 30) * 60 + 15 = 52215.
  return (hour * 60 + minute) * 60 + second;
}

// "2031-01-31" as the ticks of its midnight; -1 if not a date.
int64_t date_of(std::string_view text) {
  int year = 0, month = 0, day = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-' ||
      !read_digits(text.substr(0, 4), 4, year) || !read_digits(text.substr(5, 2), 2, month) ||
      !read_digits(text.substr(8, 2), 2, day)) {
    return -1;
  }
  // Only the shape has been checked so far; ticks_of refuses days that do not exist, with the same
  // -1.
  return ticks_of(year, month, day, 0, 0, 0);
}

}  // namespace

int64_t ticks_of(int year, int month, int day, int hour, int minute, int second) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1601 || year > 9999 || month < 1 || month > 12 || day < 1) return -1;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return -1;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return -1;
  // Days from 0000-03-01 in 400-year eras, years from March to February.
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = y / 400, year_of_era = y - era * 400;
  // Five months from March hold 153 days, hence the factor: March starts at day 0, April at (153 +
  // 2) / 5 = 31, May at (306 + 2) / 5 = 61.
  const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  // An era of 400 years has 146097 days. 1601-01-01 is era 4, day 306 of its first year: 4 *
  // 146097 + 306 = 584694, so the subtraction makes that date day 0.
  const int64_t from_1601 = era * 146097 + day_of_era - 584694;
  return from_1601 * kTicksPerDay + ((hour * 60 + minute) * 60 + second) * kTicksPerSecond;
}

PlanCheck read_plan(const PlanTexts& typed, int64_t now, RecordPlan& plan) {
  // Filled apart and copied out at the end, so that a refused plan leaves the caller's untouched.
  RecordPlan read;
  read.at_time = typed.at_time;
  if (typed.at_time) {
    std::string_view text = trimmed(typed.start_text);
    size_t space = text.find_first_of(" T");
    int64_t start = -1;
    if (space == std::string_view::npos) {
      // A time of day: the next one to come.
      int64_t in_day = time_of_day(text);
      if (in_day >= 0) {
        // The division drops the time of day and leaves today's midnight. At 15:00, "14:30" falls
        // before now and moves to tomorrow; a time equal to now moves as well.
        start = (now / kTicksPerDay) * kTicksPerDay + in_day * kTicksPerSecond;
        if (start <= now) start += kTicksPerDay;
      }
    } else {
      int64_t day = date_of(text.substr(0, space));
      int64_t in_day = time_of_day(trimmed(text.substr(space + 1)));
      if (day >= 0 && in_day >= 0) start = day + in_day * kTicksPerSecond;
      // A start with a date is refused rather than moved on, since the user named the day.
      if (start >= 0 && start <= now) return {PlanProblem::kStartPast, PlanField::kStart};
    }
    if (start < 0) return {PlanProblem::kStartNotATime, PlanField::kStart};
    read.start = start;
  }
  read.stop = typed.stop;
  if (typed.stop == RecordPlan::Stop::kAfterSeconds) {
    double amount = 0;
    // Written as a negation so that a NaN, which compares false with everything, is refused too.
    if (!read_typed(typed.stop_text, amount) || !(amount > 0)) {
      return {PlanProblem::kStopNotANumber, PlanField::kStop};
    }
    read.seconds = amount * typed.stop_unit_seconds;
    if (!(read.seconds <= kLongestRecordSeconds)) {
      return {PlanProblem::kStopTooLong, PlanField::kStop};
    }
  } else if (typed.stop == RecordPlan::Stop::kAfterRows) {
    uint64_t rows = 0;
    std::string_view text = trimmed(typed.stop_text);
    program_support::NumberRead got = program_support::read_uint64(text, rows);
    // A count too large for 64 bits is reported as too long; a negative one that is out of range
    // falls through to "not a number" below.
    if (got.out_of_range() && text.front() != '-') {
      return {PlanProblem::kStopTooLong, PlanField::kStop};
    }
    if (!got || rows == 0) return {PlanProblem::kStopNotANumber, PlanField::kStop};
    read.rows = rows;
  }
  read.interval = typed.interval;
  read.split = typed.split;
  if (typed.split == RecordPlan::Split::kEachSize) {
    double megabytes = 0;
    if (!read_typed(typed.size_text, megabytes) || !(megabytes > 0)) {
      return {PlanProblem::kSizeNotANumber, PlanField::kSize};
    }
    // Past what any disk holds is as good as no limit.
    double bytes = std::min(megabytes * 1e6, 9e18);
    if (bytes < static_cast<double>(kSmallestSplitBytes)) {
      return {PlanProblem::kSizeTooSmall, PlanField::kSize};
    }
    // The cap at 9e18 keeps this conversion within 64 bits; a larger double would make it
    // undefined.
    read.size_limit = static_cast<uint64_t>(bytes);
  }
  plan = read;
  return {};
}

RecordSchedule::Action RecordSchedule::on_reading(double seconds, int64_t ticks, uint64_t row_bytes,
                                                  uint64_t file_bytes) {
  if (ended_) return Action::kEnd;
  // A reading can itself begin the record, so this must come before begun_ is tested.
  on_time(seconds, ticks);
  if (!begun_) return Action::kWait;
  const double at = record_seconds(seconds, ticks);
  // A reading taken before the record began is not the record's: readings reach the window
  // in batches, after the moment that began it may have come.
  if (at < 0) return Action::kSkip;
  // The end is exclusive: a 10 s record with a row each second, read exactly on time, has rows at
  // 0 to 9. For a count of rows, the end comes with the reading after the last row.
  if ((plan_.stop == RecordPlan::Stop::kAfterSeconds && at >= plan_.seconds) ||
      (plan_.stop == RecordPlan::Stop::kAfterRows && rows_ >= plan_.rows)) {
    ended_ = true;
    return Action::kEnd;
  }
  // A reading a hair before its row's time (the sum of its periods, rounded) takes it.
  constexpr double kEarly = 1e-3;
  if (at + kEarly < next_row_) return Action::kSkip;
  // The next row at the next interval to come; one missed (a slow reading) is not made up.
  if (plan_.interval > 0) {
    // With an interval of 10, a reading at 9.9995 takes the row due at 10 and sets the next to 20.
    // If the next reading comes only at 34, it takes that row and the one after is due at 40. With
    // an interval of 0, next_row_ stays 0 and no reading is held back.
    next_row_ = (std::floor((at + kEarly) / plan_.interval) + 1) * plan_.interval;
  }
  const int64_t day = ticks / kTicksPerDay;
  bool new_file = false;
  // The first row never asks for a new file, as day_ has no row behind it yet. The size test
  // includes the row about to be written, so a file may reach its limit exactly but not pass it.
  if (rows_ > 0) {
    new_file =
        (plan_.split == RecordPlan::Split::kEachDay && day != day_) ||
        (plan_.split == RecordPlan::Split::kEachSize && file_bytes + row_bytes > plan_.size_limit);
  }
  day_ = day;
  ++rows_;
  return new_file ? Action::kNewFile : Action::kWrite;
}

void RecordSchedule::on_time(double seconds, int64_t ticks) {
  if (begun_ || (plan_.at_time && ticks < plan_.start)) return;
  // The record's clock starts at the time asked for, which this moment may come after.
  start_seconds_ = seconds - record_seconds(seconds, ticks);
  begun_ = true;
}

double RecordSchedule::record_seconds(double seconds, int64_t ticks) const {
  // From here on `ticks` is ignored, so a change of the local clock, such as summer time, does not
  // shift the record's times.
  if (begun_) return seconds - start_seconds_;
  // Negative while the start asked for is still to come.
  return plan_.at_time ? static_cast<double>(ticks - plan_.start) / kTicksPerSecond : 0.0;
}

bool RecordSchedule::over(double seconds) const {
  if (ended_) return true;
  if (plan_.stop == RecordPlan::Stop::kAfterRows) return rows_ >= plan_.rows;
  // begun_ is needed because start_seconds_ means nothing before the start, and a record still
  // waiting cannot be over.
  return begun_ && plan_.stop == RecordPlan::Stop::kAfterSeconds &&
         seconds - start_seconds_ >= plan_.seconds;
}

std::wstring numbered_path(const std::wstring& path, int number) {
  if (number <= 1) return path;
  // The extension: after the last dot of the file's name, not of a folder's.
  size_t name = path.find_last_of(L"\\/");
  size_t dot = path.rfind(L'.');
  // In "C:\a.b\run" the dot is a folder's, and in ".csv" it begins the name. Neither marks an
  // extension, so the number goes at the end: "run_2", ".csv_2".
  if (dot == std::wstring::npos || (name != std::wstring::npos && dot < name) ||
      dot == (name == std::wstring::npos ? 0 : name + 1)) {
    dot = path.size();
  }
  return path.substr(0, dot) + L"_" + std::to_wstring(number) + path.substr(dot);
}

std::string log_header_cells(const program_support::CsvLayout& layout) {
  const std::string separator(1, layout.separator);
  // Starts with a separator because these cells continue a line that already holds the inputs'
  // columns. The order here must match log_row_cells, or values land under the wrong heading.
  std::string cells = separator + "timestamp";
  for (int o = 0; o < kRecordOutputs; ++o) cells += separator + format("output%d_V", o);
  for (int r = 0; r < kRecordRelays; ++r) cells += separator + format("relay%d", r);
  return cells + separator + "event";
}

std::string log_row_cells(const program_support::CsvLayout& layout, const LogRow& row) {
  const std::string separator(1, layout.separator);
  std::string cells = separator + row.timestamp;
  for (double volts : row.output_volts) {
    std::string text = program_support::exact(volts);
    // A decimal comma is used only where semicolons separate the cells; between commas it would
    // split the number in two.
    cells +=
        separator + (layout.separator == ';' ? program_support::with_decimal_comma(text) : text);
  }
  for (int32_t state : row.relays) cells += separator + std::to_string(state);
  // Written even when there are no events, so that each row has as many cells as the header.
  cells += separator;
  for (size_t e = 0; e < row.events.size(); ++e) {
    std::string event = row.events[e];
    // An event never splits its cell, whatever it names.
    std::replace_if(
        event.begin(), event.end(),
        [&](char c) { return c == layout.separator || c == '\n' || c == '\r' || c == '"'; }, ' ');
    cells += (e == 0 ? "" : " + ") + event;
  }
  return cells;
}

void PlugEvents::on_row(const bool (&answered)[program_support::kInputCount],
                        std::vector<std::string>& events) {
  constexpr int kInputs = program_support::kInputCount;
  std::string gone, back;
  int gone_count = 0, back_count = 0, answering = 0;
  for (int i = 0; i < kInputs; ++i) {
    // Before the first row every input is taken as answering, so those silent at the start are
    // reported as unplugged and none as plugged again.
    const bool was = first_ ? true : answered_[i];
    if (was && !answered[i])
      gone += std::string(" ") + program_support::kInputLabels[i], ++gone_count;
    if (!was && answered[i])
      back += std::string(" ") + program_support::kInputLabels[i], ++back_count;
    answering += answered[i] ? 1 : 0;
    answered_[i] = answered[i];
  }
  first_ = false;
  // The whole interface when every input goes or comes back together.
  if (gone_count > 0)
    events.push_back(answering == 0 && gone_count == kInputs ? "unplugged" : "unplugged" + gone);
  // The bare wording needs all inputs to change in the same row. If some were already back, only
  // the ones returning now are named.
  if (back_count > 0) {
    events.push_back(answering == kInputs && back_count == kInputs ? "plugged again"
                                                                   : "plugged again" + back);
  }
}

std::string record_timestamp(int64_t ticks, int offset_minutes) {
  // Local time is UTC plus the offset: 14:30 with an offset of 60 minutes is 13:30 UTC.
  const int64_t utc = ticks - int64_t{offset_minutes} * 60 * kTicksPerSecond;
  return program_support::iso8601(program_support::local_time_of(utc, ticks));
}

bool read_local_time(std::string_view text, int64_t& ticks) {
  text = trimmed(text);
  if (text.size() < 19 || (text[10] != 'T' && text[10] != ' ')) return false;
  int64_t day = date_of(text.substr(0, 10));
  int64_t in_day = time_of_day(text.substr(11, 8));
  if (day < 0 || in_day < 0 || text[13] != ':') return false;
  int64_t fraction = 0;
  std::string_view rest = text.substr(19);
  if (!rest.empty()) {
    // A point and one to seven digits: the seventh digit is worth one tick, and an eighth would be
    // worth less than a tick.
    if (rest.front() != '.' || rest.size() < 2 || rest.size() > 8) return false;
    int64_t scale = kTicksPerSecond;
    for (char c : rest.substr(1)) {
      if (c < '0' || c > '9') return false;
      scale /= 10;
      // ".25" adds 2 * 1,000,000 and 5 * 100,000, which is 2,500,000 ticks or a quarter of a
      // second.
      fraction += (c - '0') * scale;
    }
  }
  // Set only once the whole text has been accepted; on false the caller's value stays as it was.
  ticks = day + in_day * kTicksPerSecond + fraction;
  return true;
}

}  // namespace esao::panel
