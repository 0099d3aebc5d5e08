// Drawing the strip chart into a device context (an off-screen bitmap): the axes and their
// ticks from chart_scale, each trace as the low and high of every pixel column.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "panel/chart_scale.h"
#include "program_support/inputs.h"

namespace esao::panel {

// The rows' colours, one per input; the chart draws each input in its row's colour.
extern const COLORREF kTraceColours[program_support::kInputCount];

struct TraceView {
  int input;
  const double* seconds;
  const double* volts;
  size_t count;
};

struct ChartView {
  double from = 0, to = 10;  // seconds
  bool fitted = false;       // the volts axis fitted to what is shown, else -5..+5 V
  char decimal = '.';        // the decimal sign of the ticks' labels
  std::vector<TraceView> traces;
};

// Where the plot area lies inside `bounds`, and the volts range drawn (for the value under
// the pointer).
struct ChartFrame {
  RECT plot;
  Range volts;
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
