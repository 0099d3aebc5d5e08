// An input against another input or an output (a characteristic curve): each reading of the
// input drawn at the other channel's value at the same time, live from the history (the
// outputs' read-backs kept beside it) or from a record. Plain C++.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "panel/chart_scale.h"
#include "program_support/inputs.h"

namespace esao::panel {

// What the chart's X axis shows: time, an input 0..7, or an output (kXOutput + 0..1).
inline constexpr int kXTime = -1;
inline constexpr int kXOutput = program_support::kInputCount;

// Readings of one channel, sorted by time.
struct Series {
  const double* seconds = nullptr;
  const double* values = nullptr;
  size_t count = 0;
};

// Each reading of `y` from `from` to `to` seconds (ends included) with `x`'s value at its
// time, `point(x, y)` for those where both are numbers: `x`'s reading at that time, else the
// straight line between its two readings around it (none before its first or after its
// last). When both series are readings of one history (the same times), `x`'s reading is
// taken by its index.
template <typename Point>
void xy_points(const Series& x, const Series& y, double from, double to, Point point);

// The outputs' volts as the library read them back at each reading, kept as the inputs'
// history keeps theirs (the same readings, the same times).
class OutputHistory {
 public:
  static constexpr int kOutputs = program_support::kOutputCount;
  explicit OutputHistory(size_t keep);
  void add(double seconds, const double (&volts)[kOutputs]);
  void clear();
  Series series(int output) const {
    return {seconds_.data(), volts_[output].data(), seconds_.size()};
  }

 private:
  size_t keep_;
  std::vector<double> seconds_;
  std::vector<double> volts_[kOutputs];
};

// ---- template ----------------------------------------------------------------------

template <typename Point>
void xy_points(const Series& x, const Series& y, double from, double to, Point point) {
  if (from > to) return;
  const double* first = std::lower_bound(y.seconds, y.seconds + y.count, from);
  const bool same_times = x.seconds == y.seconds && x.count == y.count;
  size_t k = 0;  // x's reading at or after the time looked at, moving forward with it
  for (const double* t = first; t != y.seconds + y.count && *t <= to; ++t) {
    const size_t i = static_cast<size_t>(t - y.seconds);
    const double value = y.values[i];
    double at;
    if (same_times) {
      at = x.values[i];
    } else {
      while (k < x.count && x.seconds[k] < *t) ++k;
      if (k == x.count) break;  // past x's last reading
      if (x.seconds[k] == *t) {
        at = x.values[k];
      } else if (k == 0) {
        continue;  // before x's first reading
      } else {
        const double share = (*t - x.seconds[k - 1]) / (x.seconds[k] - x.seconds[k - 1]);
        at = x.values[k - 1] + share * (x.values[k] - x.values[k - 1]);
      }
    }
    if (at - at == 0 && value - value == 0) point(at, value);
  }
}

}  // namespace esao::panel
