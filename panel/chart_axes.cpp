/*
 * Groups inputs by unit onto shared axes, then chooses the span each axis covers. The fixed range
 * axes_for builds serves axis_range twice: as its fallback and as the measure of its smallest
 * fitted span. Nothing is kept between calls.
 */
#include "panel/chart_axes.h"

#include <algorithm>
#include <cmath>

namespace esao::panel {

std::vector<Axis> axes_for(const std::vector<int>& inputs, const InputScales& scales,
                           std::vector<int>& axis_of) {
  std::vector<Axis> axes;
  axis_of.clear();
  for (int input : inputs) {
    const InputScale& scale = scales[input];
    const std::string unit = scale.unit_shown();
    double low = scale.value_of(kFixedVolts.low), high = scale.value_of(kFixedVolts.high);
    if (low > high) std::swap(low, high);
    auto found =
        std::find_if(axes.begin(), axes.end(), [&](const Axis& a) { return a.unit == unit; });
    if (found == axes.end()) {
      axes.push_back({unit, {low, high}, {}});
      // push_back may reallocate and invalidate `found`, so it is taken again before use.
      found = axes.end() - 1;
    } else {
      found->fixed = {std::min(found->fixed.low, low), std::max(found->fixed.high, high)};
    }
    found->inputs.push_back(input);
    axis_of.push_back(static_cast<int>(found - axes.begin()));
  }
  return axes;
}

Range axis_range(const Axis& axis, bool fitted, const std::vector<double>& extremes) {
  if (!fitted) return axis.fixed;
  double low = INFINITY, high = -INFINITY;
  for (double v : extremes) {
    if (!std::isfinite(v)) continue;
    low = std::min(low, v);
    high = std::max(high, v);
  }
  // Without a finite value, low stays +INFINITY and high -INFINITY, so this test fails.
  if (!(low <= high)) return axis.fixed;
  // A little room above and below; a constant input a line in the middle of an axis at
  // least a two-hundredth of its fixed span high (0.1 V for volts).
  double middle = (low + high) / 2;
  // Extremes 1 and 3 give middle 2 and half 1.1, so 0.9..3.1.
  double half = std::max((high - low) / 2 * 1.1, (axis.fixed.high - axis.fixed.low) * 0.005);
  return {middle - half, middle + half};
}

Column scaled_column(Column column, double a, double b) {
  // An empty column stays empty, its bounds unscaled.
  if (column.empty) return column;
  double low = a * column.low + b, high = a * column.high + b;
  if (low > high) std::swap(low, high);
  return {low, high, false};
}

}  // namespace esao::panel
