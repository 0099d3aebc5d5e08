// Watching the inputs: readings at a steady rate, as an aligned table or as CSV.
#include <windows.h>

#include <algorithm>

#include "host_common/inputs.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/text_layout.h"
#include "tools/watch_csv.h"

namespace probe {
namespace {

using esao::host::kInputLabels;

// Seconds since construction, taken from the performance counter, so a change of the system time
// doesn't disturb the pace.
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
      // Sleeps at most 50 ms at a time so that an interruption is noticed soon: 120 ms left takes
      // several rounds, with interrupted() asked before each. Under 1 ms the cast gives Sleep(0),
      // which only yields until the deadline has passed.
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
  SYSTEMTIME t;
  FileTimeToSystemTime(&local, &t);
  // Joins the two halves into a signed count, so that a zone west of UTC gives a negative
  // difference: five hours behind is -180000000000 ticks, or -300 minutes.
  auto ticks = [](const FILETIME& f) {
    return static_cast<int64_t>((uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime);
  };
  // 100 ns ticks; the offset is whole minutes.
  int64_t offset = (ticks(local) - ticks(utc)) / 600000000;
  return iso8601({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds,
                  static_cast<int>(offset)});
}

}  // namespace

int run_watch(const Library& library, const WatchOptions& options) {
  const Exports& e = library.exports;
  // Checks the one export that the loop will call, before anything is printed; the loop then calls
  // it without a test.
  if (options.points ? !require("watch --points", {{"stdea", e.stdea != nullptr}})
                     : !require("watch", {{"stdead", e.stdead != nullptr}})) {
    return kMissingExport;
  }
  const char* unit = options.points ? "points" : "V";
  const CsvLayout csv{options.separator, options.points, options.timestamps, options.inputs};

  if (options.csv) {
    out().write(csv_header(csv));
  } else {
    std::string duration = options.seconds > 0 ? format("for %g s", options.seconds)
                           : options.count > 0 ? ""
                                               : "until Ctrl+C";
    // With both limits set the texts are joined, as in "for 10 s or 5 readings", and the loop ends
    // at whichever comes first.
    if (options.count > 0) {
      duration =
          format("%s%s%llu reading%s", duration.c_str(), duration.empty() ? "" : " or ",
                 static_cast<unsigned long long>(options.count), options.count == 1 ? "" : "s");
    }
    out().write(format("Watching %u input%s in %s, %g readings a second, %s\n",
                       static_cast<unsigned>(options.inputs.size()),
                       options.inputs.size() == 1 ? "" : "s",
                       options.points ? "raw points" : "volts", options.rate, duration.c_str()));
    auto names = options.points ? e.stdnea : e.stdnead;
    if (names != nullptr) {
      for (int input : options.inputs) {
        out().write(format("  %s  ", kInputLabels[input]) + utf8_of_cp850(names(input)) + "\n");
      }
    }
    std::string header = pad_left("time s", 9);
    // 29 is the length of a timestamp: 23 characters to the milliseconds and 6 for the offset.
    if (options.timestamps) header += "  " + pad_right("local time", 29);
    for (int input : options.inputs) {
      header += pad_left(format("%s %s", kInputLabels[input], unit), 10);
    }
    out().write(header + "\n");
  }

  // Started after the header, so the time spent printing it doesn't count.
  Clock clock;
  const double period = 1.0 / options.rate;
  for (uint64_t sample = 0; !interrupted(); ++sample) {
    if (options.count > 0 && sample >= options.count) break;
    // Due times are counted from the start, not from the last reading, so delays don't add up.
    // After a late reading wait_until returns at once until the samples have caught up.
    double due = static_cast<double>(sample) * period;
    // The end itself is excluded: 2 s at 10 a second gives samples 0 to 19. The tolerance keeps
    // rounding in the product from letting one more through.
    if (options.seconds > 0 && due >= options.seconds - 1e-9) break;
    clock.wait_until(due);
    // wait_until also returns early on an interruption, and a reading taken then would come before
    // its time.
    if (interrupted()) break;
    double at = clock.seconds();
    if (options.csv) {
      std::vector<double> values;
      for (int input : options.inputs) {
        values.push_back(options.points ? static_cast<double>(e.stdea(input)) : e.stdead(input));
      }
      out().write(csv_row(csv, at, options.timestamps ? timestamp() : std::string(), values));
      continue;
    }
    std::string row = format("%9.3f", at);
    if (options.timestamps) row += "  " + timestamp();
    for (int input : options.inputs) {
      if (options.points) {
        row += format("%10d", static_cast<int>(e.stdea(input)));
      } else {
        row += format("%+10.4f", e.stdead(input));
      }
    }
    out().write(row + "\n");
  }
  return interrupted() ? kInterrupted : kDone;
}

}  // namespace probe
