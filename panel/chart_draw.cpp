#include "panel/chart_draw.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "panel/chart_axes.h"
#include "panel/xy.h"

namespace esao::panel {

const COLORREF kTraceColours[program_support::kInputCount] = {
    RGB(0x1f, 0x77, 0xb4), RGB(0xd6, 0x27, 0x28), RGB(0x2c, 0xa0, 0x2c), RGB(0xff, 0x7f, 0x0e),
    RGB(0x94, 0x67, 0xbd), RGB(0x8c, 0x56, 0x4b), RGB(0xe3, 0x77, 0xc2), RGB(0x17, 0xbe, 0xcf),
};

namespace {

void text_at(HDC dc, int x, int y, const std::string& text, UINT align) {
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

void text_at(HDC dc, int x, int y, const std::wstring& text, UINT align) {
  SetTextAlign(dc, align);
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

// A tick's label with the decimal sign given.
std::string with_decimal(std::string label, char decimal) {
  std::replace(label.begin(), label.end(), '.', decimal);
  return label;
}

// Where the axes stand: the first at the plot's left edge, the others in turn right and left
// of the plot, each `width` pixels out from the one inside it on its side.
int axis_x(const RECT& plot, size_t axis, int width) {
  const int k = static_cast<int>(axis);
  return k % 2 == 1 ? plot.right + (k - 1) / 2 * width : plot.left - k / 2 * width;
}

// The time grid, ticks and labels, the first axis' grid, and each value axis with its ticks,
// labels and unit, through GDI; an axis that holds one trace in that trace's colour.
void draw_axes(HDC dc, const std::vector<Scale>& scales, const std::vector<AxisView>& axes,
               const std::vector<COLORREF>& axis_colours, const TEXTMETRICW& metrics,
               const RECT& bounds, int axis_width, const std::wstring& x_label, char decimal) {
  const Scale& scale = scales[0];
  const RECT& plot = scale.plot;
  const int line = metrics.tmHeight;
  const int width = plot.right - plot.left, height = plot.bottom - plot.top;
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(0xe0, 0xe0, 0xe0));
  HPEN axis = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
  HGDIOBJ old_pen = SelectObject(dc, grid);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x30, 0x30, 0x30));
  Ticks time_ticks = ticks_for({scale.from, scale.to}, width / (8 * metrics.tmAveCharWidth));
  for (double t : time_ticks.values) {
    int x = scale.x_of(t);
    MoveToEx(dc, x, plot.top, nullptr);
    LineTo(dc, x, plot.bottom);
    text_at(dc, x, plot.bottom + 2, with_decimal(tick_label(t, time_ticks.decimals), decimal),
            TA_CENTER | TA_TOP);
  }
  text_at(dc, plot.right, plot.bottom + 2 + line, x_label, TA_RIGHT | TA_TOP);
  for (size_t k = 0; k < scales.size(); ++k) {
    const int x = axis_x(plot, k, axis_width);
    const bool right = k % 2 == 1;
    const COLORREF colour = axis_colours[k];
    SetTextColor(dc, colour == RGB(0x60, 0x60, 0x60) ? RGB(0x30, 0x30, 0x30) : colour);
    Ticks ticks = ticks_for(scales[k].volts, height / (2 * line));
    for (double v : ticks.values) {
      int y = scales[k].y_of(v);
      if (k == 0) {
        SelectObject(dc, grid);
        MoveToEx(dc, plot.left, y, nullptr);
        LineTo(dc, plot.right, y);
      } else {
        SelectObject(dc, axis);
        MoveToEx(dc, x, y, nullptr);
        LineTo(dc, right ? x + 4 : x - 4, y);
      }
      std::string label = with_decimal(tick_label(v, ticks.decimals), decimal);
      if (right) {
        text_at(dc, x + 6, y - line / 2, label, TA_LEFT | TA_TOP);
      } else {
        text_at(dc, x - 4, y - line / 2, label, TA_RIGHT | TA_TOP);
      }
    }
    // The unit at the top-left corner when there is one axis; above each axis when there
    // are several, over its labels.
    const std::wstring& unit = axes[k].unit;
    if (scales.size() == 1) {
      text_at(dc, bounds.left + 2, plot.top - line / 2, unit, TA_LEFT | TA_TOP);
    } else if (right) {
      text_at(dc, x + 6, plot.top - line - line / 2, unit, TA_LEFT | TA_TOP);
    } else {
      text_at(dc, x - 4, plot.top - line - line / 2, unit, TA_RIGHT | TA_TOP);
    }
  }
  SelectObject(dc, axis);
  MoveToEx(dc, plot.left, plot.top, nullptr);
  LineTo(dc, plot.left, plot.bottom);
  LineTo(dc, plot.right, plot.bottom);
  for (size_t k = 1; k < scales.size(); ++k) {
    HPEN own = CreatePen(PS_SOLID, 1, axis_colours[k]);
    SelectObject(dc, own);
    const int x = axis_x(plot, k, axis_width);
    MoveToEx(dc, x, plot.top, nullptr);
    LineTo(dc, x, plot.bottom);
    SelectObject(dc, axis);
    DeleteObject(own);
  }
  SelectObject(dc, old_pen);
  DeleteObject(grid);
  DeleteObject(axis);
}

// A point of a trace against another channel: a dot of 3 by 3 pixels around it.
void dot(const Pixels& pixels, const RECT& plot, int x, int y, uint32_t pixel) {
  for (int dy = -1; dy <= 1; ++dy) {
    const int row_y = y + dy;
    if (row_y < plot.top || row_y > plot.bottom || row_y >= pixels.height) continue;
    uint32_t* row =
        pixels.bits +
        static_cast<ptrdiff_t>(pixels.top_down ? row_y : pixels.height - 1 - row_y) * pixels.width;
    for (int dx = -1; dx <= 1; ++dx) {
      if (x + dx >= plot.left && x + dx <= plot.right && x + dx < pixels.width) {
        row[x + dx] = pixel;
      }
    }
  }
}

uint32_t pixel_of(COLORREF colour) {
  return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
}

// The traces against view.x: the axes' ranges from the points of the readings shown, then a
// dot a reading.
void draw_xy(HDC dc, const RECT& bounds, const ChartView& view, const std::vector<AxisView>& axes,
             const TEXTMETRICW& metrics, int axis_width, const Pixels& pixels, ChartFrame& frame) {
  std::vector<std::vector<double>> extremes(axes.size());
  std::vector<double> x_extremes;
  std::vector<int> traces_on(axes.size(), 0);
  std::vector<COLORREF> axis_colours(axes.size(), RGB(0x60, 0x60, 0x60));
  for (const TraceView& trace : view.traces) {
    const size_t k = static_cast<size_t>(trace.axis) < axes.size() ? trace.axis : 0;
    double low[2] = {INFINITY, INFINITY}, high[2] = {-INFINITY, -INFINITY};
    xy_points(view.x, {trace.seconds, trace.volts, trace.count}, view.from, view.to,
              [&](double x, double y) {
                x = view.x_a * x + view.x_b;
                y = trace.a * y + trace.b;
                low[0] = std::min(low[0], x), high[0] = std::max(high[0], x);
                low[1] = std::min(low[1], y), high[1] = std::max(high[1], y);
              });
    x_extremes.insert(x_extremes.end(), {low[0], high[0]});
    extremes[k].insert(extremes[k].end(), {low[1], high[1]});
    axis_colours[k] = ++traces_on[k] == 1 ? kTraceColours[trace.input & 7] : RGB(0x60, 0x60, 0x60);
  }
  axis_colours[0] = RGB(0x60, 0x60, 0x60);
  const Range x_range = axis_range({"", view.x_fixed, {}}, view.fitted, x_extremes);
  std::vector<Scale> scales;
  for (size_t k = 0; k < axes.size(); ++k) {
    Range range = axis_range({"", axes[k].fixed, {}}, view.fitted, extremes[k]);
    frame.ranges.push_back(range);
    scales.push_back({frame.plot, range, x_range.low, x_range.high});
  }
  frame.volts = frame.ranges[0];
  frame.x = x_range;
  draw_axes(dc, scales, axes, axis_colours, metrics, bounds, axis_width, view.x_label,
            view.decimal);
  GdiFlush();
  for (const TraceView& trace : view.traces) {
    const Scale& scale = scales[static_cast<size_t>(trace.axis) < axes.size() ? trace.axis : 0];
    const uint32_t pixel = pixel_of(kTraceColours[trace.input & 7]);
    xy_points(view.x, {trace.seconds, trace.volts, trace.count}, view.from, view.to,
              [&](double x, double y) {
                x = view.x_a * x + view.x_b;
                if (!(x >= x_range.low && x <= x_range.high)) return;
                dot(pixels, frame.plot, scale.x_of(x), scale.y_of(trace.a * y + trace.b), pixel);
              });
  }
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
  const std::vector<AxisView> axes =
      view.axes.empty() ? std::vector<AxisView>{{L"V", kFixedVolts}} : view.axes;
  // Room for the axes beyond the first: odd ones on the right, even ones on the left.
  const int axis_width = 7 * metrics.tmAveCharWidth;
  const int right_axes = static_cast<int>(axes.size() / 2);
  const int left_axes = static_cast<int>((axes.size() - 1) / 2);
  ChartFrame frame;
  frame.plot = {bounds.left + 6 * metrics.tmAveCharWidth + left_axes * axis_width,
                bounds.top + line / 2 + (axes.size() > 1 ? line : 0),
                bounds.right - 2 * metrics.tmAveCharWidth - right_axes * axis_width,
                bounds.bottom - 2 * line};
  frame.volts = axes[0].fixed;
  const int width = frame.plot.right - frame.plot.left;
  if (width <= 2 || frame.plot.bottom - frame.plot.top <= 2) {
    SelectObject(dc, old_font);
    return frame;
  }
  if (view.xy) {
    draw_xy(dc, bounds, view, axes, metrics, axis_width, pixels, frame);
    SelectObject(dc, old_font);
    return frame;
  }
  frame.x = {view.from, view.to};
  std::vector<std::vector<Column>> columns;
  std::vector<std::vector<double>> extremes(axes.size());
  std::vector<int> traces_on(axes.size(), 0);
  std::vector<COLORREF> axis_colours(axes.size(), RGB(0x60, 0x60, 0x60));
  for (const TraceView& trace : view.traces) {
    const size_t k = static_cast<size_t>(trace.axis) < axes.size() ? trace.axis : 0;
    columns.push_back(decimate(trace.seconds, trace.volts, trace.count, view.from, view.to, width));
    for (Column& c : columns.back()) {
      if (trace.a != 1 || trace.b != 0) c = scaled_column(c, trace.a, trace.b);
      if (!c.empty) {
        extremes[k].push_back(c.low);
        extremes[k].push_back(c.high);
      }
    }
    axis_colours[k] = ++traces_on[k] == 1 ? kTraceColours[trace.input & 7] : RGB(0x60, 0x60, 0x60);
  }
  // The first axis, with the grid, stays grey, as do axes of several traces or none.
  axis_colours[0] = RGB(0x60, 0x60, 0x60);
  std::vector<Scale> scales;
  for (size_t k = 0; k < axes.size(); ++k) {
    Range range = axis_range({"", axes[k].fixed, {}}, view.fitted, extremes[k]);
    frame.ranges.push_back(range);
    scales.push_back({frame.plot, range, view.from, view.to});
  }
  frame.volts = frame.ranges[0];
  draw_axes(dc, scales, axes, axis_colours, metrics, bounds, axis_width, L"s", view.decimal);
  // The pixels are written after what GDI drew is in them.
  GdiFlush();
  for (size_t k = 0; k < view.traces.size(); ++k) {
    const TraceView& trace = view.traces[k];
    const size_t axis = static_cast<size_t>(trace.axis) < axes.size() ? trace.axis : 0;
    draw_trace(pixels, scales[axis], columns[k], kTraceColours[trace.input & 7]);
  }
  SelectObject(dc, old_font);
  return frame;
}

}  // namespace esao::panel
