// Watching the inputs: readings at a steady rate, as an aligned table or as CSV.
#include <algorithm>
#include <atomic>

#include "host_common/inputs.h"
#include "host_common/windows_text.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/text_layout.h"

namespace probe {
namespace {

using esao::host::kInputLabels;

std::atomic<bool> stop_requested{false};

BOOL WINAPI on_console_signal(DWORD signal) {
  if (signal == CTRL_C_EVENT || signal == CTRL_BREAK_EVENT) {
    stop_requested = true;
    return TRUE;
  }
  return FALSE;
}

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
  // Sleeps until `deadline` seconds after the start, or a stop request.
  void wait_until(double deadline) const {
    for (double left = deadline - seconds(); left > 0 && !stop_requested;
         left = deadline - seconds()) {
      Sleep(static_cast<DWORD>(std::min(left * 1000.0, 50.0)));
    }
  }

 private:
  double frequency_;
  LARGE_INTEGER start_;
};

}  // namespace

int run_watch(const Library& library, const WatchOptions& options) {
  const Exports& e = library.exports;
  if (options.points ? !require("watch --points", {{"stdea", e.stdea != nullptr}})
                     : !require("watch", {{"stdead", e.stdead != nullptr}})) {
    return kMissingExport;
  }
  SetConsoleCtrlHandler(on_console_signal, TRUE);
  const char* unit = options.points ? "points" : "V";

  if (options.csv) {
    std::string header = "time_s";
    for (int input : options.inputs) {
      header += format(",%s_%s", kInputLabels[input], options.points ? "points" : "V");
    }
    out().write(header + "\n");
  } else {
    std::string duration =
        options.seconds > 0 ? format("for %g s", options.seconds) : "until Ctrl+C";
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
    for (int input : options.inputs) {
      header += pad_left(format("%s %s", kInputLabels[input], unit), 10);
    }
    out().write(header + "\n");
  }

  Clock clock;
  const double period = 1.0 / options.rate;
  for (long sample = 0; !stop_requested; ++sample) {
    double due = sample * period;
    if (options.seconds > 0 && due >= options.seconds - 1e-9) break;
    clock.wait_until(due);
    if (stop_requested) break;
    double at = clock.seconds();
    std::string row = options.csv ? format("%.3f", at) : format("%9.3f", at);
    for (int input : options.inputs) {
      if (options.points) {
        int value = static_cast<int>(e.stdea(input));
        row += options.csv ? format(",%d", value) : format("%10d", value);
      } else {
        double value = e.stdead(input);
        if (options.csv) row += ',';
        row += options.csv ? exact(value) : format("%+10.4f", value);
      }
    }
    out().write(row + "\n");
  }
  SetConsoleCtrlHandler(on_console_signal, FALSE);
  return kDone;
}

}  // namespace probe
