// The strip chart's value axes: one per unit among the traces shown (volts, °C, pH...), each
// with the range its traces need, and a trace's pixel columns taken from volts into its
// unit. Plain C++.
#pragma once

#include <string>
#include <vector>

#include "panel/chart_scale.h"
#include "panel/units.h"

namespace esao::panel {

struct Axis {
  std::string unit;         // UTF-8: "V", "°C"
  Range fixed;              // the converter's span, -5..+5 V, through its inputs' scales
  std::vector<int> inputs;  // the inputs drawn against it
};

// The axes of the traces of `inputs` (in the order given), one per unit, in the order the
// units first come; `axis_of[k]` the axis of inputs[k].
std::vector<Axis> axes_for(const std::vector<int>& inputs, const InputScales& scales,
                           std::vector<int>& axis_of);

// The range an axis is drawn over: its fixed one, or fitted to the values shown (the
// fixed one when none is a number).
Range axis_range(const Axis& axis, bool fitted, const std::vector<double>& extremes);

// A pixel column of volts in a trace's unit: a × volts + b, low and high swapped for a
// falling scale.
Column scaled_column(Column column, double a, double b);

}  // namespace esao::panel
