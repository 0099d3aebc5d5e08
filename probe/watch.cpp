// Watching the inputs: readings at a steady rate, as an aligned table or as CSV.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "probe/commands.h"
#include "probe/console.h"
#include "program_support/inputs.h"
#include "program_support/pace.h"
#include "program_support/text_layout.h"
#include "program_support/watch_csv.h"

namespace esao::probe {
namespace {

using esao::program_support::allowed_lag;
using esao::program_support::csv_header;
using esao::program_support::csv_row;
using esao::program_support::CsvLayout;
using esao::program_support::exact;
using esao::program_support::format;
using esao::program_support::iso8601;
using esao::program_support::kInputLabels;
using esao::program_support::local_time_of;
using esao::program_support::pad_left;
using esao::program_support::pad_right;

class Clock {
 public:
  Clock() {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    frequency_ = static_cast<double>(frequency.QuadPart);
    QueryPerformanceCounter(&start_);
  }
  double seconds() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<double>(now.QuadPart - start_.QuadPart) / frequency_;
  }
  // Sleeps until `deadline` seconds after the start, or an interruption.
  void wait_until(double deadline) const {
    for (double left = deadline - seconds(); left > 0 && !interrupted();
         left = deadline - seconds()) {
      Sleep(static_cast<DWORD>(std::min(left * 1000.0, 50.0)));
    }
  }

 private:
  double frequency_;
  LARGE_INTEGER start_;
};

// The local time now, with its offset from UTC.
std::string timestamp() {
  FILETIME utc, local;
  GetSystemTimeAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  auto ticks = [](const FILETIME& f) {
    return static_cast<int64_t>((uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime);
  };
  return iso8601(local_time_of(ticks(utc), ticks(local)));
}

// Whether a reading of `input` that looks like no answer (65535 points, or their volts) is
// one: the library names the input's sensor too, by code 65535, when the interface does not
// answer. The name is asked only then, so a watch of a plugged interface makes no more
// calls. Without a name export the code cannot be told: the reading stays a number.
bool unanswered(const Exports& e, int input, bool looks_so) {
  if (!looks_so) return false;
  auto name = e.stdnea ? e.stdnea : e.stdnead;
  return name != nullptr && esao::program_support::names_unplugged_code(name(input));
}

// The readings due in a watch of `options.seconds` (a reading is due at each period from 0,
// before the end), and no more than `options.count` when a count is given too.
uint64_t readings_due(const WatchOptions& options, double period) {
  const double end = options.seconds - 1e-9;
  uint64_t due = static_cast<uint64_t>(std::ceil(end / period));
  while (due > 0 && static_cast<double>(due - 1) * period >= end) --due;
  while (static_cast<double>(due) * period < end) ++due;
  return options.count > 0 ? std::min(due, options.count) : due;
}

// What a watch writes before its readings: the CSV's header, or the table's heading (what is
// watched, for how long, each input's name and the columns).
void write_heading(const Exports& e, const WatchOptions& options, const CsvLayout& csv) {
  if (options.csv) {
    out().write(csv_header(csv));
    return;
  }
  std::string duration = options.seconds > 0 ? format("for %g s", options.seconds)
                         : options.count > 0 ? ""
                                             : "until Ctrl+C";
  if (options.count > 0) {
    duration =
        format("%s%s%llu reading%s", duration.c_str(), duration.empty() ? "" : " or ",
               static_cast<unsigned long long>(options.count), options.count == 1 ? "" : "s");
  }
  out().write(format("Watching %u input%s in %s, %g readings a second, %s\n",
                     static_cast<unsigned>(options.inputs.size()),
                     options.inputs.size() == 1 ? "" : "s", options.points ? "raw points" : "volts",
                     options.rate, duration.c_str()));
  auto names = options.points ? e.stdnea : e.stdnead;
  if (names != nullptr) {
    for (int input : options.inputs) {
      out().write(format("  %s  ", kInputLabels[input]) + utf8_of_cp850(names(input)) + "\n");
    }
  }
  const char* unit = options.points ? "points" : "V";
  std::string header = pad_left("time s", 9);
  if (options.timestamps) header += "  " + pad_right("local time", 29);
  for (int input : options.inputs) {
    header += pad_left(format("%s %s", kInputLabels[input], unit), 10);
  }
  out().write(header + "\n");
}

// One reading of every input watched, taken at `at` seconds and written as a CSV row or a
// table row. A reading the converter cannot give is warned of once an input (`said_beyond`).
void write_reading(const Exports& e, const WatchOptions& options, const CsvLayout& csv, double at,
                   std::vector<bool>& said_beyond) {
  std::vector<double> values;  // the CSV row's
  std::string row;             // the table's
  if (!options.csv) row = format("%9.3f", at) + (options.timestamps ? "  " + timestamp() : "");
  for (int input : options.inputs) {
    std::string beyond;  // the reading, when the converter cannot give it
    // In the CSV, a reading the interface did not answer is the word "unplugged" (NaN).
    using esao::program_support::kUnpluggedPoints;
    using esao::program_support::kUnpluggedVolts;
    if (options.points) {
      int value = static_cast<int>(e.stdea(input));
      bool none = options.csv && unanswered(e, input, value == kUnpluggedPoints);
      values.push_back(none ? NAN : value);
      if (!options.csv) row += format("%10d", value);
      if (beyond_converter(value)) beyond = format("%d points", value);
    } else {
      double value = e.stdead(input);
      bool none = options.csv && unanswered(e, input, value == kUnpluggedVolts);
      values.push_back(none ? NAN : value);
      if (!options.csv) row += format("%+10.4f", value);
      if (beyond_converter(value)) beyond = exact(value) + " V";
    }
    if (!beyond.empty() && !said_beyond[input]) {
      warn_beyond_converter(input, beyond);  // once an input, not once a row
      said_beyond[input] = true;
    }
  }
  if (options.csv) {
    out().write(csv_row(csv, at, options.timestamps ? timestamp() : std::string(), values));
  } else {
    out().write(row + "\n");
  }
}

}  // namespace

int run_watch(const Library& library, const WatchOptions& options) {
  const Exports& e = library.exports;
  if (options.points ? !require("watch --points", {{"stdea", e.stdea != nullptr}})
                     : !require("watch", {{"stdead", e.stdead != nullptr}})) {
    return kMissingExport;
  }
  const CsvLayout csv{options.separator, options.points, options.timestamps, options.inputs};
  write_heading(e, options, csv);

  Clock clock;
  const double period = 1.0 / options.rate;
  bool said_behind = false;
  std::vector<bool> said_beyond(esao::program_support::kInputCount, false);
  uint64_t taken = 0;
  bool out_of_time = false;
  for (uint64_t sample = 0; !interrupted(); ++sample) {
    if (options.count > 0 && sample >= options.count) break;
    double due = static_cast<double>(sample) * period;
    if (options.seconds > 0 && due >= options.seconds - 1e-9) break;
    clock.wait_until(due);
    if (interrupted()) break;
    double at = clock.seconds();
    // A watch of S seconds ends at S seconds, however few readings a slow library gave by
    // then (the first is always taken).
    if (options.seconds > 0 && sample > 0 && at >= options.seconds) {
      out_of_time = true;
      break;
    }
    ++taken;
    if (!said_behind && at - due > allowed_lag(period)) {
      // Once: the readings go on as fast as the library gives them, behind their times.
      warn(
          format("the watch cannot keep %g readings a second: reading %llu came %.1f s after "
                 "its time; the readings go on as fast as the library gives them",
                 options.rate, static_cast<unsigned long long>(sample + 1), at - due));
      said_behind = true;
    }
    write_reading(e, options, csv, at, said_beyond);
  }
  if (out_of_time) {
    uint64_t due = readings_due(options, period);
    warn(
        format("the watch's %g s are over: it took %llu of the %llu readings due, %llu were "
               "missed (the library gave them no faster)",
               options.seconds, static_cast<unsigned long long>(taken),
               static_cast<unsigned long long>(due), static_cast<unsigned long long>(due - taken)));
  }
  return interrupted() ? kInterrupted : kDone;
}

}  // namespace esao::probe
