#include "simulator/runtime_clock.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "program_support/numbers.h"
#include "program_support/windows_text.h"
#include "simulator/runtime_log.h"
#include "simulator/scenario_reader.h"

namespace esao::sim::runtime {
namespace {

using program_support::environment_variable;
using program_support::utf8_of_wide;

struct RunningClock {
  double frequency = 0.0;  // counts a second, read once
  // The counter at time 0; 0 until the clock starts (it then reads 0). Atomic: a restart
  // (SimReset) may come while another thread's call reads the clock.
  std::atomic<int64_t> origin{0};
} running;

int64_t counter() {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return now.QuadPart;
}

double frequency() {
  if (running.frequency == 0.0) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    running.frequency = static_cast<double>(frequency.QuadPart);
  }
  return running.frequency;
}

}  // namespace

Simulation::ClockSettings clock_settings() {
  Simulation::ClockSettings settings;
  // `value` is set only when the variable is accepted: a number of seconds above `low` (or
  // at `low`, when `low_taken`) and at most `high`, which `range` says in words.
  auto number = [](const wchar_t* name, double low, bool low_taken, double high,
                   const std::string& range, double& value) {
    std::string text = utf8_of_wide(environment_variable(name));
    if (text.empty()) return false;
    double read_value = 0.0;
    program_support::NumberRead read = program_support::read_double(text, read_value);
    if (read && (read_value > low || (low_taken && read_value == low)) && read_value <= high) {
      value = read_value;
      return true;
    }
    std::string why = read.out_of_range()
                          ? program_support::decimal_problem(read) + ", not seconds "
                          : std::string("is not a number of seconds ");
    say(utf8_of_wide(name) + " " + program_support::quoted(text) + " " + why + range +
        "; it is ignored and the clock runs");
    return false;
  };
  const std::string latest = std::to_string(static_cast<long long>(kLatestSeconds));
  if (number(L"ESAOUSB_SIM_TIME", 0, true, kLatestSeconds, "0.." + latest, settings.seconds)) {
    settings.fixed = true;
  }
  if (number(L"ESAOUSB_SIM_TICK", 0, false, 1000, "above 0 and at most 1000", settings.tick)) {
    settings.fixed = true;
  }
  return settings;
}

// Time 0 is when the simulator is ready, its scenario read: a replay of a large file, read
// at load, would otherwise begin seconds into its track.
void start_clock() {
  frequency();
  int64_t origin = counter();
  // The 64-bit library gives every server it starts the first one's origin, so that the
  // clock (and the scenario's schedule) goes on across a restarted server.
  uint64_t given = 0;
  if (program_support::read_uint64(utf8_of_wide(environment_variable(L"ESAOUSB_SIM_CLOCK_ORIGIN")),
                                   given) &&
      given > 0 && given <= static_cast<uint64_t>(origin)) {
    origin = static_cast<int64_t>(given);
  }
  running.origin.store(origin, std::memory_order_relaxed);
}

double real_seconds() {
  int64_t origin = running.origin.load(std::memory_order_relaxed);
  return origin == 0 ? 0.0 : static_cast<double>(counter() - origin) / frequency();
}

void restart_clock() { running.origin.store(counter(), std::memory_order_relaxed); }

double counter_seconds() { return static_cast<double>(counter()) / frequency(); }

void wait_milliseconds(double ms) {
  if (!(ms > 0)) return;
  double until = counter_seconds() + ms / 1000.0;
  // Sleep for the bulk, then spin the last millisecond: Sleep's granularity is coarse.
  for (double left = until - counter_seconds(); left > 0.0015; left = until - counter_seconds()) {
    Sleep(static_cast<DWORD>((left - 0.001) * 1000.0));
  }
  while (counter_seconds() < until) {
  }
}

}  // namespace esao::sim::runtime
