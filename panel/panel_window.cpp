#include "panel/panel_window.h"

#include <commctrl.h>
#include <commdlg.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "panel/chart_draw.h"
#include "panel/history.h"
#include "panel/png_file.h"
#include "panel/readings.h"
#include "panel/record_file.h"
#include "panel/resource.h"
#include "panel/worker.h"
#include "program_support/numbers.h"
#include "program_support/text_layout.h"
#include "program_support/watch_csv.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

constexpr wchar_t kWindowClass[] = L"EsaoPanelWindow";
constexpr wchar_t kChartClass[] = L"EsaoPanelChart";

// ---- texts ---------------------------------------------------------------------------

std::wstring format_text(const std::wstring& pattern, std::initializer_list<std::wstring> args) {
  // "%1", "%2"... replaced by the arguments, in any order the language needs.
  std::wstring out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] >= L'1' &&
        pattern[i + 1] <= L'9') {
      size_t k = pattern[i + 1] - L'1';
      if (k < args.size()) out += *(args.begin() + k);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::wstring wide(const std::string& utf8) { return program_support::wide_of_utf8(utf8); }

std::wstring number(double value, const char* pattern) {
  return wide(program_support::format(pattern, value));
}

// ---- the controls, one table ----------------------------------------------------------

// Where a control goes: a fixed place in the left column (DIP), or a rule that follows the
// window's size.
enum class Place { kFixed, kRight, kChart, kStatus, kPointer };

struct ControlEntry {
  int id;
  const wchar_t* window_class;
  UINT text;  // string id, or 0
  DWORD style;
  Place place;
  int x, y, w, h;  // DIP; for kRight, x counts from the right column's left edge
};

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kValue = WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX;
constexpr DWORD kTick = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr int kLeftWidth = 560;
constexpr int kRowTop = 150, kRowHeight = 24;

// In creation order, which is the tab order: each input's row, the outputs, the relays, the
// chart's controls, the chart. A slider, box or list comes right after the label that
// names it, which is how accessibility tools name it.
std::vector<ControlEntry> control_table() {
  std::vector<ControlEntry> t = {
      {IDC_TITLE, L"STATIC", 0, kLabel, Place::kFixed, 8, 6, 540, 20},
      {IDC_DETAIL, L"STATIC", 0, kLabel | SS_ENDELLIPSIS, Place::kFixed, 8, 26, 540, 20},
      {IDC_LIBRARY, L"STATIC", 0, kLabel | SS_PATHELLIPSIS, Place::kFixed, 8, 46, 540, 20},
      {IDC_DRIVER, L"STATIC", 0, kLabel | SS_PATHELLIPSIS, Place::kFixed, 8, 66, 540, 20},
      {IDC_SCENARIO, L"STATIC", 0, kLabel, Place::kFixed, 8, 86, 540, 40},
      {IDC_INPUTS_HEADING, L"STATIC", IDS_INPUTS, kLabel, Place::kFixed, 8, 128, 540, 20},
  };
  for (int i = 0; i < 8; ++i) {
    int y = kRowTop + i * kRowHeight;
    t.push_back({IDC_INPUT_SHOW + i, L"BUTTON", 0, kTick, Place::kFixed, 8, y, 50, 22});
    t.push_back({IDC_INPUT_SWATCH + i, L"STATIC", 0, kLabel, Place::kFixed, 60, y + 4, 14, 14});
    t.push_back({IDC_INPUT_NAME + i, L"STATIC", 0, kLabel | SS_ENDELLIPSIS, Place::kFixed, 80,
                 y + 3, 290, 20});
    t.push_back({IDC_INPUT_VOLTS + i, L"STATIC", 0, kValue, Place::kFixed, 372, y + 3, 96, 20});
    t.push_back({IDC_INPUT_POINTS + i, L"STATIC", 0, kValue, Place::kFixed, 470, y + 3, 82, 20});
  }
  int y = kRowTop + 8 * kRowHeight + 6;
  t.push_back({IDC_BINARY + 0, L"STATIC", 0, kLabel, Place::kFixed, 8, y, 270, 20});
  t.push_back({IDC_BINARY + 1, L"STATIC", 0, kLabel, Place::kFixed, 282, y, 270, 20});
  y += 26;
  t.push_back({IDC_OUTPUTS_HEADING, L"STATIC", IDS_OUTPUTS, kLabel, Place::kFixed, 8, y, 540, 20});
  y += 22;
  for (int o = 0; o < 2; ++o) {
    t.push_back({IDC_OUTPUT_NAME + o, L"STATIC", 0, kLabel, Place::kFixed, 8, y, 540, 20});
    t.push_back({IDC_OUTPUT_SLIDER + o, TRACKBAR_CLASSW, 0,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS, Place::kFixed, 8,
                 y + 20, 220, 26});
    t.push_back({IDC_OUTPUT_POINTS + o, L"STATIC", 0, kLabel, Place::kFixed, 232, y + 24, 90, 20});
    t.push_back({IDC_OUTPUT_VOLTS_LABEL + o, L"STATIC", IDS_OUTPUT_VOLTS_NAME, kValue,
                 Place::kFixed, 322, y + 24, 60, 20});
    t.push_back({IDC_OUTPUT_VOLTS + o, L"EDIT", 0,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, Place::kFixed,
                 386, y + 22, 80, 22});
    t.push_back(
        {IDC_OUTPUT_SET + o, L"BUTTON", IDS_SET, kPush, Place::kFixed, 470, y + 21, 82, 24});
    t.push_back({IDC_OUTPUT_BACK + o, L"STATIC", 0, kLabel, Place::kFixed, 8, y + 48, 260, 20});
    t.push_back(
        {IDC_OUTPUT_WARNING + o, L"STATIC", 0, kLabel, Place::kFixed, 272, y + 48, 280, 34});
    y += 86;
  }
  t.push_back({IDC_RELAYS_HEADING, L"STATIC", IDS_RELAYS, kLabel, Place::kFixed, 8, y, 540, 20});
  y += 22;
  for (int r = 0; r < 4; ++r) {
    t.push_back({IDC_RELAY + r, L"BUTTON", 0, kTick, Place::kFixed, 8 + r * 136, y, 132, 22});
  }
  for (int r = 0; r < 4; ++r) {
    t.push_back(
        {IDC_RELAY_BACK + r, L"STATIC", 0, kLabel, Place::kFixed, 8 + r * 136, y + 24, 132, 20});
  }
  t.push_back(
      {IDC_RELAY_NOTE, L"STATIC", IDS_RELAY_NOTE, kLabel, Place::kFixed, 8, y + 46, 540, 36});
  // The chart's controls, at the top of the right column.
  std::vector<ControlEntry> right = {
      {IDC_RATE_LABEL, L"STATIC", IDS_RATE, kValue, Place::kRight, 0, 10, 110, 20},
      {IDC_RATE, WC_COMBOBOXW, 0, kList, Place::kRight, 114, 6, 70, 200},
      {IDC_WINDOW_LABEL, L"STATIC", IDS_WINDOW, kValue, Place::kRight, 188, 10, 90, 20},
      {IDC_WINDOW, WC_COMBOBOXW, 0, kList, Place::kRight, 282, 6, 80, 200},
      {IDC_FIT, L"BUTTON", IDS_FIT, kTick, Place::kRight, 370, 6, 150, 24},
      {IDC_PAUSE, L"BUTTON", IDS_PAUSE, kPush, Place::kRight, 0, 36, 96, 26},
      {IDC_RECORD, L"BUTTON", IDS_RECORD, kPush, Place::kRight, 100, 36, 110, 26},
      {IDC_OPEN, L"BUTTON", IDS_OPEN, kPush, Place::kRight, 214, 36, 100, 26},
      {IDC_SAVE, L"BUTTON", IDS_SAVE_PNG, kPush, Place::kRight, 318, 36, 110, 26},
      {IDC_LIVE, L"BUTTON", IDS_LIVE, kPush, Place::kRight, 432, 36, 88, 26},
      {IDC_CHART, kChartClass, IDS_CHART_NAME, WS_CHILD | WS_VISIBLE | WS_TABSTOP, Place::kChart, 0,
       70, 0, 0},
      {IDC_STATUS, L"STATIC", IDS_STATUS_READY, kLabel | SS_ENDELLIPSIS, Place::kStatus, 0, 0, 0,
       20},
      {IDC_POINTER, L"STATIC", 0, kValue, Place::kPointer, 0, 0, 150, 20},
  };
  t.insert(t.end(), right.begin(), right.end());
  return t;
}

// ---- the state -------------------------------------------------------------------------

struct Panel {
  Options options;
  HWND window = nullptr;
  HWND chart = nullptr;
  HFONT font = nullptr;
  HBRUSH swatches[8] = {};
  HACCEL accelerators = nullptr;
  int dpi = 96;
  int exit_code = 0;
  std::unique_ptr<Worker> worker;
  std::vector<ControlEntry> controls;

  // The library: the file loaded, and while one chosen from the menu loads, the one to go
  // back to if it cannot be used (empty: none).
  std::wstring library_path;
  bool reloading = false;
  std::wstring fallback_path;

  // What the library said.
  bool loaded = false;
  Reading last;
  bool fresh = false;  // a reading not shown yet
  History history;
  bool paused = false;
  double window_seconds = 10;
  bool fitted = false;

  // A record opened, shown in place of the live readings.
  bool viewing_record = false;
  std::vector<Trace> record;
  double view_from = 0, view_to = 10;  // seconds shown, when paused or viewing a record
  ChartFrame frame{};
  int drag_x = -1;

  // Recording the live readings.
  FILE* recording = nullptr;
  std::wstring recording_path;
  program_support::CsvLayout recording_layout;
  double recording_start = 0;

  std::wstring text(UINT id) const { return text_of(id, options.language); }
  HWND control(int id) const { return GetDlgItem(window, id); }
  int px(int dip) const { return MulDiv(dip, dpi, 96); }
};

Panel* panel_of(HWND window) {
  return reinterpret_cast<Panel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void set_text(Panel& p, int id, const std::wstring& text) {
  HWND control = p.control(id);
  // Only a change is written, so that ten readings a second do not make the rows flicker.
  wchar_t now[512];
  GetWindowTextW(control, now, 512);
  if (text != now) SetWindowTextW(control, text.c_str());
}

bool ticked(const Panel& p, int id) {
  return SendMessageW(p.control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// ---- layout ---------------------------------------------------------------------------

void layout(Panel& p) {
  RECT client;
  GetClientRect(p.window, &client);
  int right_left = p.px(kLeftWidth + 10);
  for (const ControlEntry& c : p.controls) {
    int x = p.px(c.x), y = p.px(c.y), w = p.px(c.w), h = p.px(c.h);
    switch (c.place) {
      case Place::kFixed:
        break;
      case Place::kRight:
        x += right_left;
        break;
      case Place::kChart:
        x = right_left;
        w = std::max<int>(client.right - x - p.px(8), 10);
        h = std::max<int>(client.bottom - y - p.px(30), 10);
        break;
      case Place::kStatus:
        x = right_left;
        y = client.bottom - p.px(24);
        w = std::max<int>(client.right - x - p.px(166), 10);
        break;
      case Place::kPointer:
        x = client.right - p.px(158);
        y = client.bottom - p.px(24);
        break;
    }
    MoveWindow(p.control(c.id), x, y, w, h, FALSE);
  }
  InvalidateRect(p.window, nullptr, TRUE);
}

// ---- settings, in the user's own profile only ------------------------------------------

std::wstring settings_path() {
  std::wstring folder = program_support::environment_variable(L"APPDATA");
  if (folder.empty()) return {};
  folder += L"\\KELDOR_ESAOUSB_FP";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\panel.ini";
}

void save_settings(const Panel& p) {
  std::wstring path = settings_path();
  if (path.empty()) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(p.window, &placement);
  const RECT& r = placement.rcNormalPosition;
  wchar_t value[64];
  auto put = [&](const wchar_t* key, long v) {
    std::swprintf(value, 64, L"%ld", v);
    WritePrivateProfileStringW(L"panel", key, value, path.c_str());
  };
  put(L"left", r.left);
  put(L"top", r.top);
  put(L"width", r.right - r.left);
  put(L"height", r.bottom - r.top);
  put(L"rate",
      kReadingRates[std::max<LRESULT>(0, SendMessageW(p.control(IDC_RATE), CB_GETCURSEL, 0, 0))]);
}

// ---- the chart ---------------------------------------------------------------------------

ChartView chart_view(const Panel& p) {
  ChartView view;
  view.fitted = p.fitted;
  if (p.viewing_record) {
    view.from = p.view_from;
    view.to = p.view_to;
    for (const Trace& trace : p.record) {
      if (!ticked(p, IDC_INPUT_SHOW + trace.input)) continue;
      view.traces.push_back(
          {trace.input, trace.seconds.data(), trace.volts.data(), trace.seconds.size()});
    }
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
  for (int i = 0; i < 8; ++i) {
    if (!ticked(p, IDC_INPUT_SHOW + i)) continue;
    view.traces.push_back({i, p.history.seconds(), p.history.volts(i), p.history.size()});
  }
  return view;
}

// The chart drawn into a bitmap of its size, for painting and for saving.
HBITMAP chart_bitmap(Panel& p, HDC reference, const RECT& bounds) {
  HDC dc = CreateCompatibleDC(reference);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = std::max<LONG>(bounds.right, 1);
  info.bmiHeader.biHeight = -std::max<LONG>(bounds.bottom, 1);  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  ChartView view = chart_view(p);
  p.frame = draw_chart(dc, bounds, view, p.font);
  SelectObject(dc, old);
  DeleteDC(dc);
  // The chart's name tells a screen reader (and anyone reading the window) the time range
  // drawn; it changes only when that range does.
  set_text(
      p, IDC_CHART,
      format_text(p.text(IDS_CHART_SHOWN), {number(view.from, "%.3f"), number(view.to, "%.3f")}));
  return bitmap;
}

void chart_on_paint(Panel& p, HWND chart) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(chart, &paint);
  RECT bounds;
  GetClientRect(chart, &bounds);
  HBITMAP bitmap = chart_bitmap(p, dc, bounds);
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, bitmap);
  BitBlt(dc, 0, 0, bounds.right, bounds.bottom, source, 0, 0, SRCCOPY);
  if (GetFocus() == chart) DrawFocusRect(dc, &bounds);
  SelectObject(source, old);
  DeleteDC(source);
  DeleteObject(bitmap);
  EndPaint(chart, &paint);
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
  InvalidateRect(p.chart, nullptr, FALSE);
}

void pan(Panel& p, double seconds) {
  hold_view(p);
  p.view_from += seconds;
  p.view_to += seconds;
  InvalidateRect(p.chart, nullptr, FALSE);
}

double seconds_at(const Panel& p, int x) {
  const RECT& plot = p.frame.plot;
  double share = double(x - plot.left) / std::max<LONG>(1, plot.right - plot.left);
  ChartView view = chart_view(p);
  return view.from + share * (view.to - view.from);
}

void chart_on_mouse_move(Panel& p, int x, int y) {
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
  set_text(p, IDC_POINTER,
           format_text(p.text(IDS_STATUS_POINTER),
                       {number(seconds_at(p, x), "%.2f"), number(volts, "%+.3f")}));
}

LRESULT CALLBACK chart_procedure(HWND chart, UINT message, WPARAM w, LPARAM l) {
  Panel* p = panel_of(GetParent(chart));
  if (p == nullptr) return DefWindowProcW(chart, message, w, l);
  switch (message) {
    case WM_PAINT:
      chart_on_paint(*p, chart);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_MOUSEMOVE:
      chart_on_mouse_move(*p, GET_X_LPARAM(l), GET_Y_LPARAM(l));
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(chart);
      SetCapture(chart);
      hold_view(*p);
      p->drag_x = GET_X_LPARAM(l);
      return 0;
    case WM_LBUTTONUP:
      ReleaseCapture();
      p->drag_x = -1;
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
      double span = p->paused || p->viewing_record ? p->view_to - p->view_from : p->window_seconds;
      double middle = p->paused || p->viewing_record ? (p->view_from + p->view_to) / 2 : 0;
      if (w == VK_LEFT) pan(*p, -span / 10);
      if (w == VK_RIGHT) pan(*p, span / 10);
      if (w == VK_UP)
        zoom(*p, 0.8, p->paused || p->viewing_record ? middle : (p->view_from + p->view_to) / 2);
      if (w == VK_DOWN) zoom(*p, 1.25, (p->view_from + p->view_to) / 2);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(chart, nullptr, FALSE);
      return 0;
  }
  return DefWindowProcW(chart, message, w, l);
}

// ---- what the worker reports -------------------------------------------------------------

void load_library_file(Panel& p, const std::wstring& path, const std::wstring& fallback);

void on_loaded(Panel& p, std::unique_ptr<LoadReport> report) {
  if (report->exit_code != 0 && p.reloading) {
    // A library chosen from the menu: said as at start-up, and the panel goes on with the
    // one it had, or says it has none.
    std::wstring fallback = p.fallback_path;
    std::wstring then =
        fallback.empty() ? p.text(IDS_NO_LIBRARY) : format_text(p.text(IDS_GOES_ON), {fallback});
    MessageBoxW(p.window,
                format_text(p.text(IDS_LIBRARY_REFUSED), {wide(report->message), then}).c_str(),
                p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
    if (!fallback.empty()) {
      load_library_file(p, fallback, L"");
    } else {
      p.reloading = false;
      set_text(p, IDC_LIBRARY, p.text(IDS_NO_LIBRARY));
      for (int id : {IDC_TITLE, IDC_DETAIL, IDC_DRIVER, IDC_SCENARIO}) set_text(p, id, L"");
      set_text(p, IDC_STATUS, p.text(IDS_NO_LIBRARY));
    }
    return;
  }
  p.reloading = false;
  if (report->exit_code != 0) {
    p.exit_code = report->exit_code;
    std::wstring text = format_text(p.text(IDS_LOAD_FAILED),
                                    {wide(report->message), std::to_wstring(report->exit_code)});
    MessageBoxW(p.window, text.c_str(), p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
    DestroyWindow(p.window);
    return;
  }
  p.loaded = true;
  set_text(p, IDC_TITLE, report->title);
  set_text(p, IDC_DETAIL, report->detail);
  auto versioned = [&](const std::wstring& version) {
    return version.empty() ? p.text(IDS_NO_VERSION) : format_text(p.text(IDS_VERSION), {version});
  };
  set_text(
      p, IDC_LIBRARY,
      format_text(p.text(IDS_LIBRARY), {report->library_path, versioned(report->library_version)}));
  std::wstring kind = p.text(report->simulator ? IDS_DRIVER_SIMULATOR : IDS_DRIVER_VENDOR);
  set_text(p, IDC_DRIVER,
           format_text(p.text(IDS_DRIVER),
                       {kind, report->driver_path, versioned(report->driver_version)}));
  for (int o = 0; o < 2; ++o) set_text(p, IDC_OUTPUT_NAME + o, report->output_names[o]);
  for (int r = 0; r < 4; ++r) set_text(p, IDC_RELAY + r, report->relay_names[r]);
  for (int b = 0; b < 2; ++b) set_text(p, IDC_BINARY + b, report->binary_names[b]);
  if (!report->missing.empty()) {
    set_text(p, IDC_STATUS, format_text(p.text(IDS_MISSING_EXPORTS), {report->missing}));
  }
  if (!report->simulator) set_text(p, IDC_SCENARIO, L"");
}

void write_record_row(Panel& p, const Reading& reading) {
  if (p.recording == nullptr) return;
  std::vector<double> values;
  for (int input : p.recording_layout.inputs) values.push_back(reading.volts[input]);
  std::string row =
      program_support::csv_row(p.recording_layout, reading.seconds - p.recording_start, "", values);
  if (std::fwrite(row.data(), 1, row.size(), p.recording) != row.size() ||
      std::fflush(p.recording) != 0) {
    std::fclose(p.recording);
    p.recording = nullptr;
    set_text(p, IDC_RECORD, p.text(IDS_RECORD));
    MessageBoxW(p.window, format_text(p.text(IDS_CANNOT_WRITE), {p.recording_path}).c_str(),
                p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
  }
}

void show_output(Panel& p, int output, double back_volts, int32_t back_points) {
  set_text(p, IDC_OUTPUT_BACK + output,
           format_text(p.text(IDS_READ_BACK),
                       {wide(program_support::exact(back_volts)), std::to_wstring(back_points)}));
}

// The rows as the latest reading has them.
void show_reading(Panel& p, const Reading* reading) {
  for (int i = 0; i < 8; ++i) {
    bool unplugged = looks_unplugged(reading->points[i], reading->codes[i]);
    std::wstring code = reading->codes[i] >= 0 ? std::to_wstring(reading->codes[i]) : L"?";
    set_text(p, IDC_INPUT_NAME + i,
             unplugged ? p.text(IDS_UNPLUGGED_ROW)
                       : format_text(p.text(IDS_CODE), {code, reading->names[i]}));
    set_text(p, IDC_INPUT_VOLTS + i,
             unplugged ? p.text(IDS_UNPLUGGED) : number(reading->volts[i], "%+.4f V"));
    set_text(p, IDC_INPUT_POINTS + i,
             format_text(p.text(IDS_POINTS), {std::to_wstring(reading->points[i])}));
  }
  for (int b = 0; b < 2; ++b) {
    HWND label = p.control(IDC_BINARY + b);
    wchar_t name[128];
    GetWindowTextW(label, name, 128);
    std::wstring base = name;
    base = base.substr(0, base.find(L": "));
    set_text(p, IDC_BINARY + b, base + L": " + std::to_wstring(reading->binary[b]));
  }
  for (int o = 0; o < 2; ++o) {
    show_output(p, o, reading->output_volts[o], reading->output_points[o]);
  }
  for (int r = 0; r < 4; ++r) {
    int32_t state = reading->relays[r];
    std::wstring shown = state == 1   ? p.text(IDS_ON)
                         : state == 0 ? p.text(IDS_OFF)
                                      : std::to_wstring(state);
    set_text(p, IDC_RELAY_BACK + r, format_text(p.text(IDS_RELAY_RECORDED), {shown}));
  }
  std::wstring scenario = reading->scenario_summary;
  if (!reading->scenario_errors.empty()) {
    scenario = format_text(p.text(IDS_SCENARIO_ERRORS), {scenario, reading->scenario_errors});
  } else if (!reading->scenario_warnings.empty()) {
    scenario = format_text(p.text(IDS_SCENARIO_WARNINGS), {scenario, reading->scenario_warnings});
  } else if (!scenario.empty()) {
    scenario = format_text(p.text(IDS_SCENARIO), {scenario});
  }
  set_text(p, IDC_SCENARIO, scenario);
}

// Every reading goes to the chart's history and the record; the rows and the chart are
// shown again at most twenty times a second (on_timer), which is all an eye can follow
// and spares the window most of its work at 100 readings a second.
void on_reading(Panel& p, std::unique_ptr<Reading> reading) {
  double volts[8];
  for (int i = 0; i < 8; ++i) {
    // An interface that does not answer gives 65535 points; drawn as volts that would be
    // +155 V, which no input ever read.
    volts[i] = looks_unplugged(reading->points[i], reading->codes[i]) ? NAN : reading->volts[i];
  }
  write_record_row(p, *reading);
  if (!p.paused) p.history.add(reading->seconds, volts);
  p.last = std::move(*reading);
  p.fresh = true;
}

void on_timer(Panel& p) {
  if (!p.fresh) return;
  p.fresh = false;
  show_reading(p, &p.last);
  if (!p.paused && !p.viewing_record) InvalidateRect(p.chart, nullptr, FALSE);
}

void on_output(Panel& p, std::unique_ptr<OutputReport> r) {
  show_output(p, r->output, r->back_volts, r->back_points);
  if (r->differs) {
    std::wstring asked = r->in_volts
                             ? wide(program_support::exact(r->asked_volts)) + L" V"
                             : format_text(p.text(IDS_POINTS), {std::to_wstring(r->asked_points)});
    set_text(p, IDC_OUTPUT_WARNING + r->output, format_text(p.text(IDS_WARN_DIFFERS), {asked}));
  }
  SendMessageW(p.control(IDC_OUTPUT_SLIDER + r->output), TBM_SETPOS, TRUE,
               std::clamp<int32_t>(r->back_points, 0, kOutputPointsMax));
  set_text(p, IDC_OUTPUT_POINTS + r->output,
           format_text(p.text(IDS_POINTS), {std::to_wstring(r->back_points)}));
}

void on_relay(Panel& p, std::unique_ptr<RelayReport> r) {
  std::wstring shown = r->back == 1   ? p.text(IDS_ON)
                       : r->back == 0 ? p.text(IDS_OFF)
                                      : std::to_wstring(r->back);
  set_text(p, IDC_RELAY_BACK + r->relay, format_text(p.text(IDS_RELAY_RECORDED), {shown}));
}

// ---- what the user does --------------------------------------------------------------------

void set_output_volts(Panel& p, int output) {
  wchar_t text[64];
  GetWindowTextW(p.control(IDC_OUTPUT_VOLTS + output), text, 64);
  std::string typed = program_support::utf8_of_wide(text);
  std::replace(typed.begin(), typed.end(), ',', '.');  // a decimal comma, as typed in French
  double volts;
  if (!program_support::read_double(typed, volts)) {
    set_text(p, IDC_OUTPUT_WARNING + output,
             format_text(p.text(IDS_WARN_SPAN), {text, number(output_low_volts(output), "%g"),
                                                 number(output_high_volts(output), "%g")}));
    return;
  }
  set_text(p, IDC_OUTPUT_WARNING + output,
           volts_outside_span(output, volts)
               ? format_text(p.text(IDS_WARN_SPAN), {text, number(output_low_volts(output), "%g"),
                                                     number(output_high_volts(output), "%g")})
               : L"");
  p.worker->set_volts(output, volts);
}

void set_output_points(Panel& p, int output) {
  int points =
      static_cast<int>(SendMessageW(p.control(IDC_OUTPUT_SLIDER + output), TBM_GETPOS, 0, 0));
  set_text(p, IDC_OUTPUT_POINTS + output,
           format_text(p.text(IDS_POINTS), {std::to_wstring(points)}));
  set_text(p, IDC_OUTPUT_WARNING + output, L"");
  p.worker->set_points(output, points);
}

std::wstring ask_file(Panel& p, bool save, UINT filter_id, const wchar_t* extension) {
  wchar_t path[MAX_PATH] = L"";
  std::wstring filter = p.text(filter_id);
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  filter += L'\0';
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = p.window;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrDefExt = extension;
  ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST;
  BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  return chosen ? std::wstring(path) : std::wstring();
}

void toggle_pause(Panel& p) {
  if (p.paused) {
    p.paused = false;
    set_text(p, IDC_PAUSE, p.text(IDS_PAUSE));
  } else {
    hold_view(p);
  }
  InvalidateRect(p.chart, nullptr, FALSE);
}

void toggle_record(Panel& p) {
  if (p.recording != nullptr) {
    std::fclose(p.recording);
    p.recording = nullptr;
    set_text(p, IDC_RECORD, p.text(IDS_RECORD));
    set_text(p, IDC_STATUS, p.text(IDS_STATUS_READY));
    return;
  }
  std::wstring path = ask_file(p, true, IDS_CSV_FILTER, L"csv");
  if (path.empty()) return;
  FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) {
    MessageBoxW(p.window, format_text(p.text(IDS_CANNOT_WRITE), {path}).c_str(),
                p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  // The watch's CSV as a spreadsheet of the user's language reads it: semicolons and
  // decimal commas where the decimal sign is a comma.
  wchar_t decimal[8] = L".";
  GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  p.recording_layout = {};
  p.recording_layout.separator = p.options.separator != 0 ? p.options.separator
                                 : decimal[0] == L','     ? ';'
                                                          : ',';
  for (int i = 0; i < 8; ++i) {
    if (ticked(p, IDC_INPUT_SHOW + i)) p.recording_layout.inputs.push_back(i);
  }
  if (p.recording_layout.inputs.empty()) {
    for (int i = 0; i < 8; ++i) p.recording_layout.inputs.push_back(i);
  }
  std::string header = program_support::csv_header(p.recording_layout);
  std::fwrite(header.data(), 1, header.size(), file);
  p.recording = file;
  p.recording_path = path;
  p.recording_start = p.last.seconds;
  set_text(p, IDC_RECORD, p.text(IDS_STOP_RECORD));
  set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_RECORDING), {path}));
}

void open_record(Panel& p, std::wstring path) {
  if (path.empty()) path = ask_file(p, false, IDS_CSV_FILTER, L"csv");
  if (path.empty()) return;
  std::string text, problem;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) {
    problem = program_support::windows_error_text(GetLastError());
  } else {
    char buffer[65536];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < (64u << 20)) {
      text.append(buffer, got);
    }
    std::fclose(file);
  }
  std::vector<Trace> traces;
  if (problem.empty()) problem = read_record(text, traces);
  if (!problem.empty()) {
    MessageBoxW(p.window, format_text(p.text(IDS_CANNOT_OPEN), {path, wide(problem)}).c_str(),
                p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  p.record = std::move(traces);
  p.viewing_record = true;
  TimeSpan span = time_span(p.record);
  // The whole record, with a little room at the ends.
  double room = std::max((span.to - span.from) * 0.02, 0.05);
  p.view_from = span.from - room;
  p.view_to = span.to + room;
  for (int i = 0; i < 8; ++i) {
    SendMessageW(p.control(IDC_INPUT_SHOW + i), BM_SETCHECK, BST_UNCHECKED, 0);
  }
  for (const Trace& trace : p.record) {
    SendMessageW(p.control(IDC_INPUT_SHOW + trace.input), BM_SETCHECK, BST_CHECKED, 0);
  }
  set_text(p, IDC_STATUS,
           format_text(p.text(IDS_STATUS_OPENED),
                       {path, number(span.from, "%.3f"), number(span.to, "%.3f")}));
  InvalidateRect(p.chart, nullptr, FALSE);
}

void save_view(Panel& p) {
  std::wstring path = ask_file(p, true, IDS_PNG_FILTER, L"png");
  if (path.empty()) return;
  RECT bounds;
  GetClientRect(p.chart, &bounds);
  HDC screen = GetDC(p.chart);
  HBITMAP bitmap = chart_bitmap(p, screen, bounds);
  ReleaseDC(p.chart, screen);
  bool saved = save_png(bitmap, path);
  DeleteObject(bitmap);
  set_text(p, IDC_STATUS, format_text(p.text(saved ? IDS_STATUS_SAVED : IDS_CANNOT_WRITE), {path}));
}

int chosen_rate(const Panel& p) {
  return kReadingRates[std::max<LRESULT>(0, SendMessageW(p.control(IDC_RATE), CB_GETCURSEL, 0, 0))];
}

// The panel on another library file: the worker of the one loaded stops, and a new worker
// loads the file as at start-up (the same loading and checks); its report (on_loaded) says
// whether it can be used.
void load_library_file(Panel& p, const std::wstring& path, const std::wstring& fallback) {
  // The library loaded goes, and its driver with it: the file chosen loads with the driver
  // beside it, not with the one already in the process.
  p.worker->unload();
  p.loaded = false;
  p.reloading = true;
  p.fallback_path = fallback;
  p.library_path = path;
  p.history.clear();  // the new worker's clock starts again at 0
  set_text(p, IDC_LIBRARY, p.text(IDS_WAITING));
  for (int i = 0; i < 8; ++i) set_text(p, IDC_INPUT_NAME + i, p.text(IDS_WAITING));
  p.worker = std::make_unique<Worker>(path);
  p.worker->start();
  p.worker->attach(p.window);
  p.worker->set_rate(chosen_rate(p));
}

void choose_library(Panel& p) {
  std::wstring path = ask_file(p, false, IDS_DLL_FILTER, L"dll");
  if (path.empty()) return;
  load_library_file(p, path, p.loaded ? p.library_path : L"");
}

void on_command(Panel& p, int id, int code, HWND from) {
  if (id >= IDC_INPUT_SHOW && id < IDC_INPUT_SHOW + 8) {
    InvalidateRect(p.chart, nullptr, FALSE);
  } else if (id >= IDC_OUTPUT_SET && id < IDC_OUTPUT_SET + 2) {
    set_output_volts(p, id - IDC_OUTPUT_SET);
  } else if (id >= IDC_RELAY && id < IDC_RELAY + 4 && code == BN_CLICKED) {
    p.worker->set_relay(id - IDC_RELAY, ticked(p, id));
  } else if (id == IDC_RATE && code == CBN_SELCHANGE) {
    LRESULT i = SendMessageW(from, CB_GETCURSEL, 0, 0);
    if (i >= 0) p.worker->set_rate(kReadingRates[i]);
  } else if (id == IDC_WINDOW && code == CBN_SELCHANGE) {
    LRESULT i = SendMessageW(from, CB_GETCURSEL, 0, 0);
    if (i >= 0) p.window_seconds = kTimeWindows[i];
    if (p.paused && !p.viewing_record) {
      p.view_from = p.view_to - p.window_seconds;
    }
    InvalidateRect(p.chart, nullptr, FALSE);
  } else if (id == IDC_FIT) {
    p.fitted = ticked(p, IDC_FIT);
    InvalidateRect(p.chart, nullptr, FALSE);
  } else if (id == IDC_PAUSE || id == IDM_PAUSE) {
    toggle_pause(p);
  } else if (id == IDC_RECORD || id == IDM_RECORD) {
    toggle_record(p);
  } else if (id == IDC_OPEN || id == IDM_OPEN) {
    open_record(p, L"");
  } else if (id == IDC_SAVE || id == IDM_SAVE) {
    save_view(p);
  } else if (id == IDM_LIBRARY) {
    choose_library(p);
  } else if (id == IDC_LIVE) {
    p.viewing_record = false;
    p.record.clear();
    p.paused = false;
    set_text(p, IDC_PAUSE, p.text(IDS_PAUSE));
    for (int i = 0; i < 8; ++i)
      SendMessageW(p.control(IDC_INPUT_SHOW + i), BM_SETCHECK, BST_CHECKED, 0);
    InvalidateRect(p.chart, nullptr, FALSE);
  }
}

void on_hscroll(Panel& p, HWND slider, int code) {
  int id = GetDlgCtrlID(slider);
  if (id < IDC_OUTPUT_SLIDER || id >= IDC_OUTPUT_SLIDER + 2) return;
  int output = id - IDC_OUTPUT_SLIDER;
  int points = static_cast<int>(SendMessageW(slider, TBM_GETPOS, 0, 0));
  set_text(p, IDC_OUTPUT_POINTS + output,
           format_text(p.text(IDS_POINTS), {std::to_wstring(points)}));
  // The output is set once the slider comes to rest, not at every pixel of a drag.
  if (code == TB_ENDTRACK) set_output_points(p, output);
}

// ---- creation and the end ---------------------------------------------------------------

void create_controls(Panel& p, HINSTANCE instance) {
  for (const ControlEntry& c : p.controls) {
    std::wstring text = c.text ? p.text(c.text) : L"";
    HWND control =
        CreateWindowExW(0, c.window_class, text.c_str(), c.style, 0, 0, 10, 10, p.window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(p.font), FALSE);
  }
  p.chart = p.control(IDC_CHART);
  static const char* const labels[8] = {"A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"};
  for (int i = 0; i < 8; ++i) {
    SetWindowTextW(p.control(IDC_INPUT_SHOW + i), wide(labels[i]).c_str());
    SendMessageW(p.control(IDC_INPUT_SHOW + i), BM_SETCHECK, BST_CHECKED, 0);
    SetWindowTextW(p.control(IDC_INPUT_NAME + i), p.text(IDS_WAITING).c_str());
    p.swatches[i] = CreateSolidBrush(kTraceColours[i]);
  }
  for (int o = 0; o < 2; ++o) {
    HWND slider = p.control(IDC_OUTPUT_SLIDER + o);
    SendMessageW(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kOutputPointsMax));
    SendMessageW(slider, TBM_SETPAGESIZE, 0, 256);
    SetWindowTextW(slider, (p.text(IDS_OUTPUT_SLIDER_NAME) + L" " + std::to_wstring(o)).c_str());
  }
  HWND rate = p.control(IDC_RATE);
  for (int r : kReadingRates) {
    SendMessageW(rate, CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(
                     format_text(p.text(IDS_PER_SECOND), {std::to_wstring(r)}).c_str()));
  }
  int rate_index = static_cast<int>(
      std::find(std::begin(kReadingRates), std::end(kReadingRates), p.options.rate) -
      kReadingRates);
  SendMessageW(rate, CB_SETCURSEL, rate_index < 7 ? rate_index : 3, 0);
  HWND window = p.control(IDC_WINDOW);
  for (double s : kTimeWindows) {
    std::wstring shown =
        s < 60 ? format_text(p.text(IDS_SECONDS), {number(s, "%g")}) : number(s / 60, "%g min");
    SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  SendMessageW(window, CB_SETCURSEL, 0, 0);
}

LRESULT on_create(HWND window, const CREATESTRUCTW& create) {
  auto* p = static_cast<Panel*>(create.lpCreateParams);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p));
  p->window = window;
  HDC screen = GetDC(nullptr);
  p->dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  p->font = CreateFontIndirectW(&metrics.lfMessageFont);
  // The menu bar, in the user's language.
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, IDM_LIBRARY, p->text(IDS_MENU_LIBRARY).c_str());
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), p->text(IDS_MENU_FILE).c_str());
  SetMenu(window, bar);
  p->controls = control_table();
  create_controls(*p, create.hInstance);
  layout(*p);
  p->worker->attach(window);
  p->worker->set_rate(kReadingRates[SendMessageW(p->control(IDC_RATE), CB_GETCURSEL, 0, 0)]);
  SetTimer(window, 1, 50, nullptr);
  return 0;
}

void on_destroy(Panel& p) {
  if (p.loaded) save_settings(p);
  p.worker->stop();
  if (p.recording) std::fclose(p.recording);
  for (HBRUSH brush : p.swatches) DeleteObject(brush);
  DeleteObject(p.font);
  PostQuitMessage(p.exit_code);
}

LRESULT on_color_static(Panel& p, HDC dc, HWND control) {
  int id = GetDlgCtrlID(control);
  if (id >= IDC_INPUT_SWATCH && id < IDC_INPUT_SWATCH + 8) {
    return reinterpret_cast<LRESULT>(p.swatches[id - IDC_INPUT_SWATCH]);
  }
  if (id >= IDC_OUTPUT_WARNING && id < IDC_OUTPUT_WARNING + 2) SetTextColor(dc, RGB(0xc0, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

template <typename Report>
std::unique_ptr<Report> report_of(LPARAM l) {
  return std::unique_ptr<Report>(reinterpret_cast<Report*>(l));
}

// A report of a worker: taken from the worker loaded now; one still queued from a worker
// that has gone since (a reading of the library loaded before) is deleted unread.
void on_report(Panel& p, UINT message, WPARAM generation, LPARAM l) {
  bool current = generation == p.worker->generation();
  switch (message) {
    case kLoadedMessage: {
      auto report = report_of<LoadReport>(l);
      if (current) on_loaded(p, std::move(report));
      break;
    }
    case kReadingMessage: {
      auto report = report_of<Reading>(l);
      if (current) on_reading(p, std::move(report));
      break;
    }
    case kOutputMessage: {
      auto report = report_of<OutputReport>(l);
      if (current) on_output(p, std::move(report));
      break;
    }
    case kRelayMessage: {
      auto report = report_of<RelayReport>(l);
      if (current) on_relay(p, std::move(report));
      break;
    }
  }
}

LRESULT CALLBACK window_procedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(l);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  Panel* p = panel_of(window);
  if (p == nullptr) return DefWindowProcW(window, message, w, l);
  switch (message) {
    case WM_CREATE:
      return on_create(window, *reinterpret_cast<CREATESTRUCTW*>(l));
    case WM_SIZE:
      layout(*p);
      return 0;
    case WM_TIMER:
      on_timer(*p);
      return 0;
    case WM_GETMINMAXINFO: {
      auto* info = reinterpret_cast<MINMAXINFO*>(l);
      info->ptMinTrackSize = {p->px(1100), p->px(700)};
      return 0;
    }
    case WM_COMMAND:
      on_command(*p, LOWORD(w), HIWORD(w), reinterpret_cast<HWND>(l));
      return 0;
    case WM_HSCROLL:
      on_hscroll(*p, reinterpret_cast<HWND>(l), LOWORD(w));
      return 0;
    case WM_CTLCOLORSTATIC:
      return on_color_static(*p, reinterpret_cast<HDC>(w), reinterpret_cast<HWND>(l));
    case kLoadedMessage:
    case kReadingMessage:
    case kOutputMessage:
    case kRelayMessage:
      on_report(*p, message, w, l);
      return 0;
    case WM_DESTROY:
      on_destroy(*p);
      return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// The window's place from the user's settings, if it still fits on the screen.
RECT initial_place(const Panel& p) {
  RECT place{CW_USEDEFAULT, CW_USEDEFAULT, p.px(1180), p.px(760)};
  std::wstring path = settings_path();
  if (path.empty()) return place;
  auto get = [&](const wchar_t* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(L"panel", key, fallback, path.c_str()));
  };
  int left = get(L"left", -100000), top = get(L"top", -100000);
  int width = get(L"width", place.right), height = get(L"height", place.bottom);
  RECT wanted{left, top, left + width, top + height}, screen;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
  RECT inside;
  if (IntersectRect(&inside, &wanted, &screen) && width > 200 && height > 200) {
    place = {left, top, width, height};
  }
  return place;
}

}  // namespace

LANGID panel_language() {
  LANGID user = GetUserDefaultUILanguage();
  return PRIMARYLANGID(user) == LANG_FRENCH ? MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)
                                            : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

std::wstring text_of(UINT id, LANGID language) {
  for (LANGID wanted :
       {language, static_cast<LANGID>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))}) {
    // Strings are kept 16 to a block: the block's texts are counted UTF-16 strings in turn.
    HRSRC found = FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), wanted);
    if (found == nullptr) continue;
    const WCHAR* at = static_cast<const WCHAR*>(LockResource(LoadResource(nullptr, found)));
    if (at == nullptr) continue;
    for (UINT i = 0; i < id % 16; ++i) at += 1 + *at;
    if (*at != 0) return std::wstring(at + 1, *at);
  }
  return {};
}

int run_panel_window(HINSTANCE instance, const Options& options) {
  INITCOMMONCONTROLSEX common{};
  common.dwSize = sizeof common;
  common.dwICC = ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&common);
  WNDCLASSEXW main_class{};
  main_class.cbSize = sizeof main_class;
  main_class.lpfnWndProc = window_procedure;
  main_class.hInstance = instance;
  main_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  main_class.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  main_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  main_class.lpszClassName = kWindowClass;
  RegisterClassExW(&main_class);
  WNDCLASSEXW chart_class{};
  chart_class.cbSize = sizeof chart_class;
  chart_class.style = CS_HREDRAW | CS_VREDRAW;
  chart_class.lpfnWndProc = chart_procedure;
  chart_class.hInstance = instance;
  chart_class.hCursor = LoadCursorW(nullptr, IDC_CROSS);
  chart_class.lpszClassName = kChartClass;
  RegisterClassExW(&chart_class);

  Panel panel;
  panel.options = options;
  panel.library_path = options.library_path;
  HDC screen = GetDC(nullptr);
  panel.dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  RECT place = initial_place(panel);
  // The library starts the driver while it loads, holding the loader's lock all that time
  // (a second with a slow driver), which stalls whatever the window's thread would load or
  // look up meanwhile. So the worker loads it first, and the window shows once it is
  // loaded, or after 5 s at most (a driver that does not answer): the window then waits
  // for the worker's report, never for the driver.
  panel.worker = std::make_unique<Worker>(options.library_path);
  panel.worker->start();
  panel.worker->wait_loaded(5000);
  HWND window = CreateWindowExW(0, kWindowClass, panel.text(IDS_WINDOW_TITLE).c_str(),
                                WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place.left, place.top,
                                place.right, place.bottom, nullptr, nullptr, instance, &panel);
  if (window == nullptr) return 1;
  ShowWindow(window, SW_SHOWDEFAULT);
  UpdateWindow(window);
  if (!panel.options.open_path.empty()) open_record(panel, panel.options.open_path);
  panel.accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDA_ACCELERATORS));
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorW(window, panel.accelerators, &message)) continue;
    // Tab, Shift+Tab and the arrows move between the controls, as in a dialog.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace esao::panel
