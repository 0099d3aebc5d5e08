// What the strip chart draws, worked out without a window: the volts axis and its ticks,
// the time windows a user may choose, and the points kept per pixel column. Plain C++.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace esao::panel {

struct Range {
  double low = 0, high = 0;
};

// The fixed volts axis: the converter's span.
inline constexpr Range kFixedVolts{-5.0, 5.0};

// A volts axis that holds every value with a little room above and below, at least 0.1 V
// high so that a constant input shows as a line in the middle; the fixed axis when there
// are no finite values.
Range fitted_range(const std::vector<double>& values);

// Readable ticks over `range`: steps of 1, 2 or 5 times a power of ten, at most `max_ticks`
// of them (at least 2), each a multiple of the step, inside the range; and the decimals
// their labels need.
struct Ticks {
  std::vector<double> values;
  double step = 0;
  int decimals = 0;
};
Ticks ticks_for(Range range, int max_ticks);

// A tick's label: "-2.5", "0", "10" (a minus sign for negative values, no "-0").
std::string tick_label(double value, int decimals);

// The time windows offered, in seconds: 10 s to 10 minutes.
inline constexpr double kTimeWindows[] = {10, 20, 30, 60, 120, 300, 600};
inline constexpr size_t kTimeWindowCount = sizeof kTimeWindows / sizeof kTimeWindows[0];
// The offered window nearest to `seconds` (at or above 10 s, at or below 600 s).
double nearest_time_window(double seconds);

// The live chart's seconds: the `window` seconds up to the newest reading, or the first
// `window` seconds until the readings reach past them.
Range live_time_span(double newest_seconds, double window);

// One pixel column of a trace: the lowest and the highest value of the samples whose times
// fall in it, so that one sample that stands out (a glitch) is still drawn, however many
// samples share the column.
struct Column {
  double low = 0, high = 0;
  bool empty = true;
};
// Columns of equal width from `from` to `to` seconds over samples sorted by time; samples
// outside are left out.
std::vector<Column> decimate(const double* seconds, const double* values, size_t count, double from,
                             double to, int columns);

}  // namespace esao::panel
