/*
 * Fixes a local start time and a steady-clock start together at first use, then derives every
 * later time from the steady clock's advance. The first call to any of its functions therefore
 * decides where zero seconds lies.
 */
#include "panel/panel_clock.h"

#include <windows.h>

#include <chrono>

#include "panel/timed_record.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

using Clock = std::chrono::steady_clock;

struct PanelClock {
  Clock::time_point start;
  int64_t origin = 0;  // local ticks at `start`
  int offset_minutes = 0;
};

int64_t ticks_of(const FILETIME& f) {
  return static_cast<int64_t>((uint64_t{f.dwHighDateTime} << 32) | f.dwLowDateTime);
}

// Made once, at the first use, by whichever thread comes first.
const PanelClock& panel_clock() {
  static const PanelClock clock = [] {
    PanelClock c;
    FILETIME utc, local;
    GetSystemTimeAsFileTime(&utc);
    FileTimeToLocalFileTime(&utc, &local);
    c.start = Clock::now();
    c.origin = ticks_of(local);
    const int64_t minute = 60 * kTicksPerSecond, offset = ticks_of(local) - ticks_of(utc);
    // Integer division drops the fraction, so half a minute is added away from zero first: 119.99
    // minutes gives 120, and -119.99 gives -120.
    c.offset_minutes =
        static_cast<int>((offset >= 0 ? offset + minute / 2 : offset - minute / 2) / minute);
    int64_t asked = 0;
    std::string named =
        program_support::utf8_of_wide(program_support::environment_variable(L"ESAO_PANEL_CLOCK"));
    // Moves only the starting time; offset_minutes stays that of the real zone.
    if (read_local_time(named, asked)) c.origin = asked;
    return c;
  }();
  return clock;
}

}  // namespace

int64_t local_ticks_now() {
  const PanelClock& c = panel_clock();
  return c.origin +
         std::chrono::duration_cast<std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>>(
             Clock::now() - c.start)
             .count();
}

int local_offset_minutes() { return panel_clock().offset_minutes; }

// Subtracts while both are whole ticks, since counts from 1601 are too large for a double to hold
// exactly.
double clock_seconds(int64_t local_ticks) {
  return static_cast<double>(local_ticks - panel_clock().origin) / kTicksPerSecond;
}

}  // namespace esao::panel
