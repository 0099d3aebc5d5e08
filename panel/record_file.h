// Records the panel opens to look at: the probe's `watch --csv` output (any separator,
// volts or points) or a record of the simulator's driver calls, read through the
// simulator's own replay reader so that what the chart shows is what a replay plays.
// Plain C++.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace esao::panel {

struct Trace {
  int input = 0;  // 0..7
  std::vector<double> seconds;
  // As the library converts the points (volts_of_points); NaN where the interface did not
  // answer (a cell "unplugged").
  std::vector<double> volts;
};

// Every input the file has readings of, in input order; an empty text, or why nothing
// could be read (the reader's message for the first input when no input could be read).
std::string read_record(std::string_view text, std::vector<Trace>& traces);

// The time the traces cover, for fitting the chart on opening.
struct TimeSpan {
  double from = 0, to = 0;
};
TimeSpan time_span(const std::vector<Trace>& traces);

// The latest time a record may reach, in seconds (about 31 years): the chart tells times
// apart to its pixels and writes them to the millisecond, which times far beyond would not
// allow (near 5e15 s a double's step is a second). read_record refuses a record past it.
inline constexpr double kLatestRecordSeconds = 1e9;
// Why a record of that span is refused, or empty.
std::string span_problem(const TimeSpan& span);

// The chart's span on opening a record: all of it, with room at each end (2 % of the span,
// at least 0.05 s), so that a record of one instant still shows.
TimeSpan opening_view(const TimeSpan& span);

// The volts the library gives for a driver's result: its low 16 bits as converter points,
// converted as the library converts them, to the last bit.
double volts_of_points(uint32_t points);

}  // namespace esao::panel
