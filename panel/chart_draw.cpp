#include "panel/chart_draw.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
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

  // Into a 32-bit DIB section the traces are written as pixels: a pen through GDI costs
  // more than everything else of a frame (under Wine, many times more).
  DIBSECTION dib{};
  HGDIOBJ target = GetCurrentObject(dc, OBJ_BITMAP);
  bool direct = GetObjectW(target, sizeof dib, &dib) == sizeof dib && dib.dsBm.bmBits != nullptr &&
                dib.dsBm.bmBitsPixel == 32;
  if (direct) GdiFlush();
  auto* pixels = static_cast<uint32_t*>(dib.dsBm.bmBits);
  const int stride = dib.dsBm.bmWidthBytes / 4, rows = dib.dsBm.bmHeight;
  // Which way the rows run, from the bits themselves: the time axis just drawn through GDI
  // lies on row plot.bottom counted from the top. (The header's height sign cannot be
  // trusted to tell: under Wine it comes back positive for a top-down bitmap.)
  bool top_down = dib.dsBmih.biHeight < 0;
  if (direct && plot.bottom < rows) {
    auto axis_pixels = [&](int row) {
      const uint32_t* at = pixels + static_cast<ptrdiff_t>(row) * stride;
      int n = 0;
      for (int x = plot.left + 1; x < plot.right && x < stride; ++x) {
        n += (at[x] & 0xffffff) == 0x606060;
      }
      return n;
    };
    top_down = axis_pixels(plot.bottom) >= axis_pixels(rows - 1 - plot.bottom);
  }
  std::vector<POINT> points;
  for (size_t k = 0; k < view.traces.size(); ++k) {
    COLORREF colour = kTraceColours[view.traces[k].input & 7];
    if (direct) {
      const uint32_t pixel =
          (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour);
      // A column from y0 to y1, two pixels wide.
      auto span = [&](int x, int y0, int y1) {
        if (y0 > y1) std::swap(y0, y1);
        for (int y = y0; y <= y1; ++y) {
          if (y < 0 || y >= rows) continue;
          uint32_t* row = pixels + static_cast<ptrdiff_t>(top_down ? y : rows - 1 - y) * stride;
          if (x >= 0 && x < stride) row[x] = pixel;
          if (x + 1 <= plot.right && x + 1 < stride) row[x + 1] = pixel;
        }
      };
      int last_x = -1, last_y = 0;
      for (int c = 0; c < width; ++c) {
        const Column& column = columns[k][c];
        if (column.empty) continue;
        int x = plot.left + c, top = y_of(column.high), bottom = y_of(column.low);
        // Across columns without samples, a straight line from the last one.
        const int from_y = last_y, to_y = (top + bottom) / 2;
        for (int between = last_x + 1; last_x >= 0 && between < x; ++between) {
          int y = from_y + (to_y - from_y) * (between - last_x) / (x - last_x);
          span(between, last_y, y);
          last_y = y;
        }
        // Low and high of each column: the whole spread is drawn, so a glitch stays in
        // sight; and joined to the column before.
        if (last_x >= 0) {
          top = std::min(top, last_y);
          bottom = std::max(bottom, last_y);
        }
        span(x, top, bottom);
        last_x = x;
        last_y = (y_of(column.high) + y_of(column.low)) / 2;
      }
      continue;
    }
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    SelectObject(dc, pen);
    points.clear();
    for (int c = 0; c < width; ++c) {
      const Column& column = columns[k][c];
      if (column.empty) continue;
      points.push_back({plot.left + c, y_of(column.low)});
      if (column.high != column.low) points.push_back({plot.left + c, y_of(column.high)});
    }
    if (points.size() == 1) points.push_back({points[0].x + 1, points[0].y});
    if (points.size() > 1) Polyline(dc, points.data(), static_cast<int>(points.size()));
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
