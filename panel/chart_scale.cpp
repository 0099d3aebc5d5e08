#include "panel/chart_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace esao::panel {

Range fitted_range(const std::vector<double>& values) {
  double low = INFINITY, high = -INFINITY;
  for (double v : values) {
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (!(low <= high)) return kFixedVolts;
  double middle = (low + high) / 2;
  double half = std::max((high - low) / 2 * 1.1, 0.05);
  return {middle - half, middle + half};
}

Ticks ticks_for(Range range, int max_ticks) {
  Ticks ticks;
  max_ticks = std::max(max_ticks, 2);
  double span = range.high - range.low;
  if (!(span > 0) || !std::isfinite(span)) return ticks;
  double power = std::pow(10.0, std::floor(std::log10(span / (max_ticks - 1))));
  auto count = [&](double step) {
    return std::floor(range.high / step + 1e-9) - std::ceil(range.low / step - 1e-9) + 1;
  };
  // The finest step of the series that keeps to the count: the range's ends need not fall
  // on steps, so it can be finer than span / (max_ticks - 1) suggests.
  double step = 10 * power;
  for (double candidate : {power / 10, power / 5, power / 2, power, 2 * power, 5 * power}) {
    if (count(candidate) <= max_ticks) {
      step = candidate;
      break;
    }
  }
  ticks.step = step;
  // Steps are 1, 2 or 5 times a power of ten, so the power gives the decimals.
  ticks.decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
  long first = std::lround(std::ceil(range.low / step - 1e-9));
  long last = std::lround(std::floor(range.high / step + 1e-9));
  for (long i = first; i <= last; ++i) ticks.values.push_back(static_cast<double>(i) * step);
  return ticks;
}

std::string tick_label(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string label = text;
  // "-0", "-0.0": a tick at zero is written without a sign.
  if (label[0] == '-' && label.find_first_not_of("-0.") == std::string::npos) label.erase(0, 1);
  return label;
}

double nearest_time_window(double seconds) {
  double best = kTimeWindows[0];
  for (double window : kTimeWindows) {
    if (std::fabs(window - seconds) < std::fabs(best - seconds)) best = window;
  }
  return best;
}

Range live_time_span(double newest_seconds, double window) {
  double to = std::max(newest_seconds, window);
  return {to - window, to};
}

std::vector<Column> decimate(const double* seconds, const double* values, size_t count, double from,
                             double to, int columns) {
  std::vector<Column> out(columns > 0 ? columns : 0);
  if (columns <= 0 || !(to > from)) return out;
  const double step = (to - from) / columns;
  // Samples are sorted by time: start at the first one in the window, and walk the column
  // edges rather than work out each sample's column (a conversion to an integer per sample
  // costs more than the rest of the loop).
  size_t i = static_cast<size_t>(std::lower_bound(seconds, seconds + count, from) - seconds);
  for (int c = 0; c < columns && i < count; ++c) {
    const bool last = c + 1 == columns;
    const double edge = last ? to : from + (c + 1) * step;
    Column column;
    for (; i < count && (seconds[i] < edge || (last && seconds[i] <= to)); ++i) {
      double v = values[i];
      if (!(v - v == 0)) continue;  // NaN or infinite: nothing to draw
      if (column.empty) {
        column = {v, v, false};
      } else {
        column.low = v < column.low ? v : column.low;
        column.high = v > column.high ? v : column.high;
      }
    }
    out[c] = column;
  }
  return out;
}

}  // namespace esao::panel
