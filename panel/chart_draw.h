// Drawing the strip chart into a device context (an off-screen bitmap): the axes and their
// ticks from chart_scale, each trace as the low and high of every pixel column.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "panel/chart_scale.h"
#include "panel/xy.h"
#include "program_support/inputs.h"

namespace esao::panel {

// The rows' colours, one per input; the chart draws each input in its row's colour.
extern const COLORREF kTraceColours[program_support::kInputCount];

struct TraceView {
  int input;
  const double* seconds;
  const double* volts;
  size_t count;
  int axis = 0;         // of ChartView::axes
  double a = 1, b = 0;  // its values in the axis' unit: a × volts + b
};

// A value axis: its unit's label and its range when not fitted.
struct AxisView {
  std::wstring unit;
  Range fixed;
};

struct ChartView {
  double from = 0, to = 10;  // seconds
  bool fitted = false;       // the value axes fitted to what is shown, else their fixed range
  char decimal = '.';        // the decimal sign of the ticks' labels
  std::vector<TraceView> traces;
  // The first on the left, with the grid; the others in turn right and left of the plot.
  // None: one axis of volts, -5..+5 V.
  std::vector<AxisView> axes;
  // XY: each trace's readings from `from` to `to` seconds drawn as dots against `x`'s values
  // at their times (a characteristic curve), rather than against time.
  bool xy = false;
  Series x;                     // in volts
  double x_a = 1, x_b = 0;      // x's values in its unit: a × volts + b
  Range x_fixed = kFixedVolts;  // x's axis when not fitted
  std::wstring x_label;         // "A0 (V)", "output 1 (V)"
  std::wstring x_unit;          // "V"
};

// Where the plot area lies inside `bounds`, and the range drawn of each axis (`volts`, the
// first's, and the horizontal one), for the value under the pointer.
struct ChartFrame {
  RECT plot;
  Range volts;
  std::vector<Range> ranges;
  Range x;  // the horizontal axis: the seconds shown, or x's range in XY
};

// The 32-bit pixels (0x00RRGGBB) of the bitmap selected into the device context, which the
// traces are written into; its rows from the top (`top_down`) or from the bottom, as the
// caller made it.
struct Pixels {
  uint32_t* bits;
  int width, height;
  bool top_down;
};

// The axes and their ticks through GDI, then each trace as the low and high of every pixel
// column of the plot.
ChartFrame draw_chart(HDC dc, const RECT& bounds, const ChartView& view, HFONT font,
                      const Pixels& pixels);

}  // namespace esao::panel
