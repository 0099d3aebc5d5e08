/*
 * Snaps two requested times to readings, then looks up each trace at those snapped times and
 * gathers statistics between them, giving one row a trace. A binary search finds the readings, so
 * times must ascend. The numbers stay unrounded until a row is turned into text, where a missing
 * value becomes the caller's placeholder.
 */
#include "panel/cursors.h"

#include <algorithm>
#include <cmath>

#include "program_support/inputs.h"

namespace esao::panel {

size_t nearest_reading(const double* seconds, size_t count, double t) {
  if (count == 0 || !std::isfinite(t)) return count;
  const double* after = std::lower_bound(seconds, seconds + count, t);
  if (after == seconds) return 0;
  // From here `after` has a reading on both sides. With times 0, 1, 2 and t = 0.5 it points at 1;
  // both distances are 0.5, so index 0 wins.
  if (after == seconds + count) return count - 1;
  // The earlier of the two around t when it is as near.
  return t - after[-1] <= *after - t ? static_cast<size_t>(after - seconds) - 1
                                     : static_cast<size_t>(after - seconds);
}

double cursor_time(const std::vector<CursorTrace>& traces, double t) {
  for (const CursorTrace& trace : traces) {
    size_t i = nearest_reading(trace.seconds, trace.count, t);
    // An index equal to the count means no reading was found, so the next trace is tried.
    if (i < trace.count) return trace.seconds[i];
  }
  return t;
}

Statistics statistics_between(const CursorTrace& trace, double from, double to) {
  if (from > to) std::swap(from, to);
  Statistics s;
  const double* begin = std::lower_bound(trace.seconds, trace.seconds + trace.count, from);
  // upper_bound passes readings equal to `to`, which keeps that end included.
  const double* end = std::upper_bound(begin, trace.seconds + trace.count, to);
  double sum = 0, squares = 0;
  for (const double* t = begin; t != end; ++t) {
    double v = trace.volts[t - trace.seconds];
    if (!std::isfinite(v)) continue;
    v = trace.a * v + trace.b;
    // The first value seeds both extremes; otherwise the initial zeros would count as readings.
    if (s.count == 0) s.min = s.max = v;
    s.min = std::min(s.min, v);
    s.max = std::max(s.max, v);
    sum += v;
    squares += v * v;
    ++s.count;
  }
  if (s.count > 0) {
    s.mean = sum / static_cast<double>(s.count);
    s.rms = std::sqrt(squares / static_cast<double>(s.count));
  }
  return s;
}

CursorReadout read_cursors(const std::vector<CursorTrace>& traces, double t1, double t2) {
  CursorReadout readout;
  readout.time[0] = cursor_time(traces, t1);
  readout.time[1] = cursor_time(traces, t2);
  for (const CursorTrace& trace : traces) {
    CursorRow row;
    row.input = trace.input;
    for (int k = 0; k < 2; ++k) {
      // Traces with other times use their own reading nearest to the snapped time.
      size_t i = nearest_reading(trace.seconds, trace.count, readout.time[k]);
      row.at[k] = i < trace.count ? trace.a * trace.volts[i] + trace.b : NAN;
    }
    // NaN at either cursor makes the difference NaN too.
    row.difference = row.at[1] - row.at[0];
    row.statistics = statistics_between(trace, readout.time[0], readout.time[1]);
    readout.rows.push_back(row);
  }
  return readout;
}

std::string readout_row(const CursorRow& row, const InputScale& scale, const std::string& none,
                        char decimal) {
  const int decimals = value_decimals(scale);
  auto cell = [&](double v, bool is_value) {
    if (!is_value || !std::isfinite(v)) return "\t" + none;
    std::string number = signed_number(v, decimals);
    std::replace(number.begin(), number.end(), '.', decimal);
    return "\t" + number;
  };
  const Statistics& s = row.statistics;
  // Without values the statistics are zeros, which would pass for measurements.
  const bool any = s.count > 0;
  return std::string(program_support::kInputLabels[row.input & 7]) + " " + scale.unit_shown() +
         cell(row.at[0], true) + cell(row.at[1], true) + cell(row.difference, true) +
         cell(s.min, any) + cell(s.max, any) + cell(s.mean, any) + cell(s.rms, any);
}

}  // namespace esao::panel
