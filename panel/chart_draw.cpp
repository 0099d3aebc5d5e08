#include "panel/chart_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace esao::panel {

const COLORREF kTraceColours[program_support::kInputCount] = {
    RGB(0x1f, 0x77, 0xb4), RGB(0xd6, 0x27, 0x28), RGB(0x2c, 0xa0, 0x2c), RGB(0xff, 0x7f, 0x0e),
    RGB(0x94, 0x67, 0xbd), RGB(0x8c, 0x56, 0x4b), RGB(0xe3, 0x77, 0xc2), RGB(0x17, 0xbe, 0xcf),
};

namespace {

void text_at(HDC dc, int x, int y, std::string text, UINT align, char decimal = '.') {
  std::replace(text.begin(), text.end(), '.', decimal);
  SetTextAlign(dc, align);
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// Where values and times land in the plot area; values beyond the axis at its edge, which
// is cheaper than clipping every line.
struct Scale {
  RECT plot;
  Range volts;
  double from, to;
  int y_of(double v) const {
    double share = (v - volts.low) / (volts.high - volts.low);
    double y = plot.bottom - share * (plot.bottom - plot.top);
    return static_cast<int>(std::clamp(y, double(plot.top), double(plot.bottom)));
  }
  int x_of(double t) const {
    return plot.left + static_cast<int>((t - from) / (to - from) * (plot.right - plot.left));
  }
};

// The grid, the ticks and their labels, the units and the two axes, through GDI.
void draw_axes(HDC dc, const Scale& scale, const TEXTMETRICW& metrics, const RECT& bounds,
               char decimal) {
  const RECT& plot = scale.plot;
  const int line = metrics.tmHeight;
  const int width = plot.right - plot.left, height = plot.bottom - plot.top;
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(0xe0, 0xe0, 0xe0));
  HPEN axis = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
  HGDIOBJ old_pen = SelectObject(dc, grid);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x30, 0x30, 0x30));
  Ticks volt_ticks = ticks_for(scale.volts, height / (2 * line));
  for (double v : volt_ticks.values) {
    int y = scale.y_of(v);
    MoveToEx(dc, plot.left, y, nullptr);
    LineTo(dc, plot.right, y);
    text_at(dc, plot.left - 4, y - line / 2, tick_label(v, volt_ticks.decimals), TA_RIGHT | TA_TOP,
            decimal);
  }
  Ticks time_ticks = ticks_for({scale.from, scale.to}, width / (8 * metrics.tmAveCharWidth));
  for (double t : time_ticks.values) {
    int x = scale.x_of(t);
    MoveToEx(dc, x, plot.top, nullptr);
    LineTo(dc, x, plot.bottom);
    text_at(dc, x, plot.bottom + 2, tick_label(t, time_ticks.decimals), TA_CENTER | TA_TOP,
            decimal);
  }
  text_at(dc, plot.right, plot.bottom + 2 + line, "s", TA_RIGHT | TA_TOP);
  text_at(dc, bounds.left + 2, plot.top - line / 2, "V", TA_LEFT | TA_TOP);
  SelectObject(dc, axis);
  MoveToEx(dc, plot.left, plot.top, nullptr);
  LineTo(dc, plot.left, plot.bottom);
  LineTo(dc, plot.right, plot.bottom);
  SelectObject(dc, old_pen);
  DeleteObject(grid);
  DeleteObject(axis);
}

// One trace written as pixels (a pen through GDI costs more than everything else of a
// frame, under Wine many times more): the low and high of each column, so a glitch stays in
// sight, joined to the column before, and a straight line across columns without samples.
void draw_trace(const Pixels& pixels, const Scale& scale, const std::vector<Column>& columns,
                COLORREF colour) {
  const uint32_t pixel = (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
  const RECT& plot = scale.plot;
  // A column from y0 to y1, two pixels wide.
  auto span = [&](int x, int y0, int y1) {
    if (y0 > y1) std::swap(y0, y1);
    for (int y = std::max(y0, 0); y <= y1 && y < pixels.height; ++y) {
      uint32_t* row =
          pixels.bits +
          static_cast<ptrdiff_t>(pixels.top_down ? y : pixels.height - 1 - y) * pixels.width;
      if (x < pixels.width) row[x] = pixel;
      if (x + 1 <= plot.right && x + 1 < pixels.width) row[x + 1] = pixel;
    }
  };
  int last_x = -1, last_y = 0;
  for (size_t c = 0; c < columns.size(); ++c) {
    const Column& column = columns[c];
    if (column.empty) continue;
    int x = plot.left + static_cast<int>(c), top = scale.y_of(column.high),
        bottom = scale.y_of(column.low);
    const int from_y = last_y, to_y = (top + bottom) / 2;
    for (int between = last_x + 1; last_x >= 0 && between < x; ++between) {
      int y = from_y + (to_y - from_y) * (between - last_x) / (x - last_x);
      span(between, last_y, y);
      last_y = y;
    }
    if (last_x >= 0) {
      top = std::min(top, last_y);
      bottom = std::max(bottom, last_y);
    }
    span(x, top, bottom);
    last_x = x;
    last_y = (scale.y_of(column.high) + scale.y_of(column.low)) / 2;
  }
}

}  // namespace

ChartFrame draw_chart(HDC dc, const RECT& bounds, const ChartView& view, HFONT font,
                      const Pixels& pixels) {
  HGDIOBJ old_font = SelectObject(dc, font);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  const int line = metrics.tmHeight;
  FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ChartFrame frame;
  frame.plot = {bounds.left + 6 * metrics.tmAveCharWidth, bounds.top + line / 2,
                bounds.right - 2 * metrics.tmAveCharWidth, bounds.bottom - 2 * line};
  frame.volts = kFixedVolts;
  const int width = frame.plot.right - frame.plot.left;
  if (width <= 2 || frame.plot.bottom - frame.plot.top <= 2) {
    SelectObject(dc, old_font);
    return frame;
  }
  std::vector<std::vector<Column>> columns;
  std::vector<double> extremes;
  for (const TraceView& trace : view.traces) {
    columns.push_back(decimate(trace.seconds, trace.volts, trace.count, view.from, view.to, width));
    for (const Column& c : columns.back()) {
      if (!c.empty) {
        extremes.push_back(c.low);
        extremes.push_back(c.high);
      }
    }
  }
  if (view.fitted) frame.volts = fitted_range(extremes);
  const Scale scale{frame.plot, frame.volts, view.from, view.to};
  draw_axes(dc, scale, metrics, bounds, view.decimal);
  // The pixels are written after what GDI drew is in them.
  GdiFlush();
  for (size_t k = 0; k < view.traces.size(); ++k) {
    draw_trace(pixels, scale, columns[k], kTraceColours[view.traces[k].input & 7]);
  }
  SelectObject(dc, old_font);
  return frame;
}

}  // namespace esao::panel
