#include "panel/chart_window.h"

#include <windowsx.h>

#include <algorithm>

#include "panel/chart_axes.h"
#include "panel/chart_draw.h"
#include "panel/cursors_window.h"
#include "panel/panel_state.h"
#include "panel/record_opening.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "panel/xy_window.h"
#include "program_support/inputs.h"

namespace esao::panel {

namespace {

// Each trace against the axis of its unit, in its unit: the inputs' scales live, the
// record's own when a record is shown.
void put_on_axes(const InputScales& scales, ChartView& view) {
  std::vector<int> inputs, axis_of;
  for (const TraceView& trace : view.traces) inputs.push_back(trace.input);
  std::vector<Axis> axes = axes_for(inputs, scales, axis_of);
  for (size_t k = 0; k < view.traces.size(); ++k) {
    TraceView& trace = view.traces[k];
    const InputScale& scale = scales[trace.input];
    trace.axis = axis_of[k];
    trace.a = scale.scaled() ? scale.a : 1;
    trace.b = scale.scaled() ? scale.b : 0;
  }
  for (const Axis& axis : axes) view.axes.push_back({wide(axis.unit), axis.fixed});
}

}  // namespace

ChartView chart_view(const Panel& p) {
  ChartView view;
  view.fitted = p.fitted;
  const wchar_t decimal = decimal_sign();
  view.decimal = decimal < 0x80 ? static_cast<char>(decimal) : '.';
  if (p.viewing_record) {
    view.from = p.view_from;
    view.to = p.view_to;
    for (const Trace& trace : shown_record(p)) {
      if (!ticked(p, IDC_INPUT_SHOW + trace.input)) continue;
      view.traces.push_back(
          {trace.input, trace.seconds.data(), trace.volts.data(), trace.seconds.size()});
    }
    put_x(p, view);
    put_on_axes(p.record_scales, view);
    return view;
  }
  if (p.paused) {
    view.from = p.view_from;
    view.to = p.view_to;
  } else {
    Range live = live_time_span(p.history.latest_seconds(), p.window_seconds);
    view.from = live.low;
    view.to = live.high;
  }
  for (int i = 0; i < kInputCount; ++i) {
    if (!ticked(p, IDC_INPUT_SHOW + i)) continue;
    view.traces.push_back({i, p.history.seconds(), p.history.volts(i), p.history.size()});
  }
  put_x(p, view);
  put_on_axes(p.scales, view);
  return view;
}

HBITMAP pixel_bitmap(HDC dc, int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  *bits = nullptr;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

namespace {

// The chart drawn into `dc`, whose bitmap of `width` by `height` has `bits`.
void draw_chart_into(Panel& p, HDC dc, void* bits, int width, int height, const RECT& bounds) {
  ChartView view = chart_view(p);
  // Without its pixels (a bitmap that could not be made), the chart draws its axes alone.
  const Pixels pixels{static_cast<uint32_t*>(bits), bits ? width : 0, bits ? height : 0, true};
  const int saved = SaveDC(dc);
  p.frame = draw_chart(dc, bounds, view, p.font, pixels);
  draw_cursors(p, dc, p.frame, view);
  RestoreDC(dc, saved);
  // The chart's name tells a screen reader (and anyone reading the window) the time range
  // drawn; it changes only when that range does.
  const std::wstring from = number(view.from, "%.3f"), to = number(view.to, "%.3f");
  set_text(p, IDC_CHART,
           view.xy ? format_text(p.text(IDS_CHART_SHOWN_XY), {view.x_label, from, to})
                   : format_text(p.text(IDS_CHART_SHOWN), {from, to}));
}

void free_chart_picture(Panel& p) {
  Panel::ChartPicture& picture = p.chart_picture;
  if (picture.dc != nullptr) {
    SelectObject(picture.dc, picture.old);
    DeleteDC(picture.dc);
  }
  if (picture.bitmap != nullptr) DeleteObject(picture.bitmap);
  picture = {};
}

}  // namespace

// The chart drawn into a bitmap of its size, for saving and copying.
HBITMAP chart_bitmap(Panel& p, HDC reference, const RECT& bounds) {
  HDC dc = CreateCompatibleDC(reference);
  const int width = std::max<int>(bounds.right, 1), height = std::max<int>(bounds.bottom, 1);
  void* bits = nullptr;
  HBITMAP bitmap = pixel_bitmap(dc, width, height, &bits);
  HGDIOBJ old = SelectObject(dc, bitmap);
  draw_chart_into(p, dc, bits, width, height, bounds);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// Pan and zoom act on a still view: a record, or the live chart paused.
void hold_view(Panel& p) {
  if (p.viewing_record || p.paused) return;
  ChartView view = chart_view(p);
  p.view_from = view.from;
  p.view_to = view.to;
  p.paused = true;
  set_text(p, IDC_PAUSE, p.text(IDS_GO_ON));
}

void zoom(Panel& p, double factor, double around) {
  hold_view(p);
  double span = std::clamp((p.view_to - p.view_from) * factor, 0.01, 1e7);
  double share = (around - p.view_from) / (p.view_to - p.view_from);
  p.view_from = around - share * span;
  p.view_to = p.view_from + span;
  want_detail(p);
  InvalidateRect(p.chart, nullptr, FALSE);
}

void pan(Panel& p, double seconds) {
  hold_view(p);
  p.view_from += seconds;
  p.view_to += seconds;
  want_detail(p);
  InvalidateRect(p.chart, nullptr, FALSE);
}

double seconds_at(const Panel& p, int x) {
  const RECT& plot = p.frame.plot;
  double share = double(x - plot.left) / std::max<LONG>(1, plot.right - plot.left);
  ChartView view = chart_view(p);
  // Against another channel no place stands for a time: the middle of the readings shown.
  if (view.xy) share = 0.5;
  return view.from + share * (view.to - view.from);
}

namespace {

void chart_on_paint(Panel& p, HWND chart) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(chart, &paint);
  RECT bounds = chart_area(p);
  const int width = std::max<int>(bounds.right, 1), height = std::max<int>(bounds.bottom, 1);
  // The picture of the last paint is drawn over whole; made again when the size changes.
  Panel::ChartPicture& picture = p.chart_picture;
  if (picture.bitmap == nullptr || picture.width != width || picture.height != height) {
    free_chart_picture(p);
    picture.dc = CreateCompatibleDC(dc);
    picture.bitmap = pixel_bitmap(picture.dc, width, height, &picture.bits);
    picture.old = SelectObject(picture.dc, picture.bitmap);
    picture.width = width;
    picture.height = height;
  }
  draw_chart_into(p, picture.dc, picture.bits, width, height, bounds);
  BitBlt(dc, 0, 0, bounds.right, bounds.bottom, picture.dc, 0, 0, SRCCOPY);
  if (p.chart_focused) DrawFocusRect(dc, &bounds);
  EndPaint(chart, &paint);
}

void chart_on_mouse_move(Panel& p, int x, int y) {
  drag_cursor(p, x);
  if (p.drag_x >= 0) {
    const RECT& plot = p.frame.plot;
    double per_pixel = (p.view_to - p.view_from) / std::max<LONG>(1, plot.right - plot.left);
    pan(p, (p.drag_x - x) * per_pixel);
    p.drag_x = x;
  }
  const RECT& plot = p.frame.plot;
  if (x < plot.left || x > plot.right || y < plot.top || y > plot.bottom) return;
  double volts = p.frame.volts.high - double(y - plot.top) /
                                          std::max<LONG>(1, plot.bottom - plot.top) *
                                          (p.frame.volts.high - p.frame.volts.low);
  // In the first axis' unit, which the grid is drawn for.
  ChartView view = chart_view(p);
  std::wstring unit = view.axes.empty() ? L"V" : view.axes[0].unit;
  if (view.xy) {
    double at = p.frame.x.low + double(x - plot.left) / std::max<LONG>(1, plot.right - plot.left) *
                                    (p.frame.x.high - p.frame.x.low);
    set_text(p, IDC_POINTER,
             format_text(p.text(IDS_STATUS_POINTER_XY),
                         {number(at, "%+.3f"), view.x_unit, number(volts, "%+.3f"), unit}));
    return;
  }
  set_text(p, IDC_POINTER,
           format_text(p.text(IDS_STATUS_POINTER),
                       {number(seconds_at(p, x), "%.2f"), number(volts, "%+.3f"), unit}));
}

}  // namespace

LRESULT CALLBACK chart_procedure(HWND chart, UINT message, WPARAM w, LPARAM l) {
  Panel* p = panel_of(GetParent(chart));
  if (p == nullptr) return DefWindowProcW(chart, message, w, l);
  switch (message) {
    case WM_PAINT:
      chart_on_paint(*p, chart);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_DESTROY:
      free_chart_picture(*p);
      break;
    case WM_MOUSEMOVE:
      chart_on_mouse_move(*p, GET_X_LPARAM(l), GET_Y_LPARAM(l));
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(chart);
      SetCapture(chart);
      // On a cursor's line the drag moves the cursor; elsewhere it pans.
      p->cursor_dragged = cursor_near(*p, GET_X_LPARAM(l));
      if (p->cursor_dragged >= 0) return 0;
      hold_view(*p);
      p->drag_x = GET_X_LPARAM(l);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      p->drag_x = -1;
      p->cursor_dragged = -1;
      return 0;
    case WM_MOUSEWHEEL: {
      POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      ScreenToClient(chart, &at);
      zoom(*p, GET_WHEEL_DELTA_WPARAM(w) > 0 ? 0.8 : 1.25, seconds_at(*p, at.x));
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      if (w != VK_LEFT && w != VK_RIGHT && w != VK_UP && w != VK_DOWN) break;
      // The keys act on a still view, as the wheel and a drag do: a live chart is held at
      // what it shows first, and the keys then pan and zoom around what is held.
      hold_view(*p);
      double span = p->view_to - p->view_from, middle = (p->view_from + p->view_to) / 2;
      if (w == VK_LEFT) pan(*p, -span / 10);
      if (w == VK_RIGHT) pan(*p, span / 10);
      if (w == VK_UP) zoom(*p, 0.8, middle);
      if (w == VK_DOWN) zoom(*p, 1.25, middle);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // Kept here: GetFocus at every paint would ask Wine's server.
      p->chart_focused = message == WM_SETFOCUS;
      InvalidateRect(chart, nullptr, FALSE);
      return 0;
  }
  return DefWindowProcW(chart, message, w, l);
}

}  // namespace esao::panel
