#include "panel/cursors_window.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "panel/chart_window.h"
#include "panel/cursors.h"
#include "panel/panel_state.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

constexpr int kMostReadoutLines = 11;  // the times, the headings and nine traces

// The readout: a read-only box, a child of the chart, made the first time it shows.
HWND readout_box(Panel& p) {
  if (p.readout != nullptr) return p.readout;
  // Lines as long as they are (scrolled sideways in a narrow chart), never wrapped.
  p.readout = CreateWindowExW(
      WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | ES_MULTILINE | ES_READONLY | ES_AUTOHSCROLL, 0, 0,
      10, 10, p.chart, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_CURSOR_READOUT)),
      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(p.readout, WM_SETFONT, reinterpret_cast<WPARAM>(p.font), FALSE);
  return p.readout;
}

// The readout's columns spread over its width: the input and its unit, then seven numbers,
// each at least ten characters wide. Tab stops are in dialog units, quarters of the dialog
// base unit.
void set_columns(Panel& p, int width) {
  const int base = std::max(1, static_cast<int>(LOWORD(GetDialogBaseUnits())));
  const int quarters = (width - p.px(12)) * 4 / base;
  const int first = 36, column = std::max(36, (quarters - first) / 7);
  INT stops[7];
  for (int k = 0; k < 7; ++k) stops[k] = first + k * column;
  SendMessageW(p.readout, EM_SETTABSTOPS, 7, reinterpret_cast<LPARAM>(stops));
}

int line_height(Panel& p) {
  HDC dc = GetDC(p.chart);
  HGDIOBJ old = SelectObject(dc, p.font);
  TEXTMETRICW metrics;
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(p.chart, dc);
  return metrics.tmHeight;
}

int readout_height(Panel& p) {
  if (!p.cursors) return 0;
  int lines = std::min<int>(2 + static_cast<int>(chart_view(p).traces.size()), kMostReadoutLines);
  return lines * line_height(p) + p.px(10);
}

void set_box_text(HWND box, const std::wstring& text) {
  // Only a change is written: the readout is written at every frame of the chart.
  int length = GetWindowTextLengthW(box);
  std::wstring now(length + 1, L'\0');
  GetWindowTextW(box, now.data(), length + 1);
  now.resize(length);
  if (now != text) SetWindowTextW(box, text.c_str());
}

std::vector<CursorTrace> cursor_traces(const ChartView& view) {
  std::vector<CursorTrace> traces;
  for (const TraceView& t : view.traces) {
    traces.push_back({t.input, t.seconds, t.volts, t.count, t.a, t.b});
  }
  return traces;
}

}  // namespace

void toggle_cursors(Panel& p) {
  p.cursors = !p.cursors;
  HWND box = readout_box(p);
  if (p.cursors) {
    // Measured on a still view: the live chart is held where it is, as a zoom holds it.
    hold_view(p);
    // In the middle third of the readings shown (of the view, before the first reading).
    ChartView view = chart_view(p);
    double from = view.to, to = view.from;
    for (const TraceView& t : view.traces) {
      if (t.count == 0) continue;
      from = std::min(from, std::max(view.from, t.seconds[0]));
      to = std::max(to, std::min(view.to, t.seconds[t.count - 1]));
    }
    if (!(from < to)) from = view.from, to = view.to;
    p.cursor_at[0] = from + (to - from) / 3;
    p.cursor_at[1] = from + (to - from) * 2 / 3;
    set_text(p, IDC_STATUS, p.text(IDS_STATUS_CURSORS));
  }
  ShowWindow(box, p.cursors ? SW_SHOWNA : SW_HIDE);
  CheckMenuItem(GetMenu(p.window), IDM_CURSORS, p.cursors ? MF_CHECKED : MF_UNCHECKED);
  InvalidateRect(p.chart, nullptr, FALSE);
}

RECT chart_area(Panel& p) {
  RECT client;
  GetClientRect(p.chart, &client);
  const int height = readout_height(p);
  if (height > 0) {
    client.bottom = std::max<LONG>(client.top + 10, client.bottom - height);
    RECT now;
    GetWindowRect(readout_box(p), &now);
    MapWindowPoints(HWND_DESKTOP, p.chart, reinterpret_cast<POINT*>(&now), 2);
    if (now.left != 0 || now.top != client.bottom || now.right != client.right ||
        now.bottom - now.top != height) {
      set_columns(p, client.right);
      MoveWindow(p.readout, 0, client.bottom, client.right, height, TRUE);
    }
  }
  return client;
}

void draw_cursors(Panel& p, HDC dc, const ChartFrame& frame, const ChartView& view) {
  p.cursor_x[0] = p.cursor_x[1] = -1000;
  if (!p.cursors) return;
  const bool lines = !view.xy;  // against another channel, no line stands for a time
  std::vector<CursorTrace> traces = cursor_traces(view);
  CursorReadout readout = read_cursors(traces, p.cursor_at[0], p.cursor_at[1]);
  const RECT& plot = frame.plot;
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_CENTER | TA_TOP);
  for (int k = 0; k < 2; ++k) {
    const double t = readout.time[k];
    if (!lines || !(t >= view.from && t <= view.to) || !(view.to > view.from)) continue;
    const int x = plot.left + static_cast<int>((t - view.from) / (view.to - view.from) *
                                               (plot.right - plot.left));
    p.cursor_x[k] = x;
    HPEN pen = CreatePen(PS_SOLID, 1, kCursorColours[k]);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x, plot.top, nullptr);
    LineTo(dc, x, plot.bottom);
    SelectObject(dc, old);
    DeleteObject(pen);
    SetTextColor(dc, kCursorColours[k]);
    const wchar_t* label = k == 0 ? L"1" : L"2";
    TextOutW(dc, x + (k == 0 ? -6 : 6), plot.top + 2, label, 1);
  }
  // The readout: the times, the headings, a row a trace.
  std::wstring text = format_text(p.text(IDS_CURSOR_TIMES),
                                  {number(readout.time[0], "%.3f"), number(readout.time[1], "%.3f"),
                                   number(readout.time[1] - readout.time[0], "%+.3f")});
  text += L"\r\n" + p.text(IDS_CURSOR_HEADER);
  const std::string none = program_support::utf8_of_wide(p.text(IDS_CURSOR_NONE));
  const wchar_t sign = decimal_sign();
  const char decimal = sign < 0x80 ? static_cast<char>(sign) : '.';
  const InputScales& scales = p.viewing_record ? p.record_scales : p.scales;
  for (const CursorRow& row : readout.rows) {
    text += L"\r\n" + wide(readout_row(row, scales[row.input & 7], none, decimal));
  }
  set_box_text(readout_box(p), text);
}

int cursor_near(const Panel& p, int x) {
  if (!p.cursors) return -1;
  int best = -1;
  for (int k = 0; k < 2; ++k) {
    if (std::abs(p.cursor_x[k] - x) <= p.px(4) &&
        (best < 0 || std::abs(p.cursor_x[k] - x) < std::abs(p.cursor_x[best] - x))) {
      best = k;
    }
  }
  return best;
}

void drag_cursor(Panel& p, int x) {
  if (p.cursor_dragged < 0) return;
  p.cursor_at[p.cursor_dragged] = seconds_at(p, x);
  InvalidateRect(p.chart, nullptr, FALSE);
}

}  // namespace esao::panel
