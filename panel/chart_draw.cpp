#include "panel/chart_draw.h"

#include <algorithm>
#include <string>

namespace esao::panel {

const COLORREF kTraceColours[8] = {
    RGB(0x1f, 0x77, 0xb4), RGB(0xd6, 0x27, 0x28), RGB(0x2c, 0xa0, 0x2c), RGB(0xff, 0x7f, 0x0e),
    RGB(0x94, 0x67, 0xbd), RGB(0x8c, 0x56, 0x4b), RGB(0xe3, 0x77, 0xc2), RGB(0x17, 0xbe, 0xcf),
};

namespace {

void text_at(HDC dc, int x, int y, const std::string& text, UINT align) {
  SetTextAlign(dc, align);
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

}  // namespace

ChartFrame draw_chart(HDC dc, const RECT& bounds, const ChartView& view, HFONT font) {
  HGDIOBJ old_font = SelectObject(dc, font);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  const int line = metrics.tmHeight;
  FillRect(dc, &bounds, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ChartFrame frame;
  frame.plot = {bounds.left + 6 * metrics.tmAveCharWidth, bounds.top + line / 2,
                bounds.right - 2 * metrics.tmAveCharWidth, bounds.bottom - 2 * line};
  RECT& plot = frame.plot;
  const int width = plot.right - plot.left, height = plot.bottom - plot.top;
  if (width <= 2 || height <= 2) {
    SelectObject(dc, old_font);
    frame.volts = kFixedVolts;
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
  Range volts = view.fitted ? fitted_range(extremes) : kFixedVolts;
  frame.volts = volts;
  // Values beyond the axis are drawn at its edge: cheaper than clipping every line.
  auto y_of = [&](double v) {
    double share = (v - volts.low) / (volts.high - volts.low);
    double y = plot.bottom - share * height;
    return static_cast<int>(std::clamp(y, double(plot.top), double(plot.bottom)));
  };
  auto x_of = [&](double t) {
    return plot.left + static_cast<int>((t - view.from) / (view.to - view.from) * width);
  };

  HPEN grid = CreatePen(PS_SOLID, 1, RGB(0xe0, 0xe0, 0xe0));
  HPEN axis = CreatePen(PS_SOLID, 1, RGB(0x60, 0x60, 0x60));
  HGDIOBJ old_pen = SelectObject(dc, grid);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x30, 0x30, 0x30));
  Ticks volt_ticks = ticks_for(volts, std::max<int>(2, height / (2 * line)));
  for (double v : volt_ticks.values) {
    int y = y_of(v);
    MoveToEx(dc, plot.left, y, nullptr);
    LineTo(dc, plot.right, y);
    text_at(dc, plot.left - 4, y - line / 2, tick_label(v, volt_ticks.decimals), TA_RIGHT | TA_TOP);
  }
  Ticks time_ticks =
      ticks_for({view.from, view.to}, std::max<int>(2, width / (8 * metrics.tmAveCharWidth)));
  for (double t : time_ticks.values) {
    int x = x_of(t);
    MoveToEx(dc, x, plot.top, nullptr);
    LineTo(dc, x, plot.bottom);
    text_at(dc, x, plot.bottom + 2, tick_label(t, time_ticks.decimals), TA_CENTER | TA_TOP);
  }
  text_at(dc, plot.right, plot.bottom + 2 + line, "s", TA_RIGHT | TA_TOP);
  text_at(dc, bounds.left + 2, plot.top - line / 2, "V", TA_LEFT | TA_TOP);
  SelectObject(dc, axis);
  MoveToEx(dc, plot.left, plot.top, nullptr);
  LineTo(dc, plot.left, plot.bottom);
  LineTo(dc, plot.right, plot.bottom);

  std::vector<POINT> points;
  for (size_t k = 0; k < view.traces.size(); ++k) {
    HPEN pen = CreatePen(PS_SOLID, 1, kTraceColours[view.traces[k].input & 7]);
    SelectObject(dc, pen);
    points.clear();
    auto flush = [&] {
      if (points.size() == 1) points.push_back({points[0].x + 1, points[0].y});
      if (points.size() > 1) Polyline(dc, points.data(), static_cast<int>(points.size()));
      points.clear();
    };
    for (int c = 0; c < width; ++c) {
      const Column& column = columns[k][c];
      if (column.empty) continue;
      // Low and high of each column: the whole spread is drawn, so a glitch stays in sight.
      points.push_back({plot.left + c, y_of(column.low)});
      if (column.high != column.low) points.push_back({plot.left + c, y_of(column.high)});
    }
    flush();
    SelectObject(dc, axis);
    DeleteObject(pen);
  }
  SelectObject(dc, old_pen);
  DeleteObject(grid);
  DeleteObject(axis);
  SelectObject(dc, old_font);
  return frame;
}

}  // namespace esao::panel
