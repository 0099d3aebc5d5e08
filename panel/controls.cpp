#include "panel/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "panel/chart_draw.h"
#include "panel/chart_window.h"
#include "panel/history.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/resource.h"
#include "program_support/inputs.h"

namespace esao::panel {
namespace {

constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
constexpr DWORD kValue = WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX;
constexpr DWORD kTick = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr int kLeftWidth = 560;
constexpr int kRowTop = 150, kRowHeight = 24;

}  // namespace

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
  for (int i = 0; i < kInputCount; ++i) {
    int y = kRowTop + i * kRowHeight;
    t.push_back({IDC_INPUT_SHOW + i, L"BUTTON", 0, kTick, Place::kFixed, 8, y, 50, 22});
    t.push_back({IDC_INPUT_SWATCH + i, L"STATIC", 0, kLabel, Place::kFixed, 60, y + 4, 14, 14});
    t.push_back({IDC_INPUT_NAME + i, L"STATIC", 0, kLabel | SS_ENDELLIPSIS, Place::kFixed, 80,
                 y + 3, 196, 20});
    t.push_back({IDC_INPUT_VALUE + i, L"STATIC", 0, kValue, Place::kFixed, 278, y + 3, 92, 20});
    t.push_back({IDC_INPUT_VOLTS + i, L"STATIC", 0, kValue, Place::kFixed, 372, y + 3, 96, 20});
    t.push_back({IDC_INPUT_POINTS + i, L"STATIC", 0, kValue, Place::kFixed, 470, y + 3, 82, 20});
  }
  int y = kRowTop + kInputCount * kRowHeight + 6;
  t.push_back({IDC_BINARY + 0, L"STATIC", 0, kLabel, Place::kFixed, 8, y, 270, 20});
  t.push_back({IDC_BINARY + 1, L"STATIC", 0, kLabel, Place::kFixed, 282, y, 270, 20});
  y += 26;
  t.push_back({IDC_OUTPUTS_HEADING, L"STATIC", IDS_OUTPUTS, kLabel, Place::kFixed, 8, y, 540, 20});
  y += 22;
  for (int o = 0; o < kOutputCount; ++o) {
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
  for (int r = 0; r < kRelayCount; ++r) {
    t.push_back({IDC_RELAY + r, L"BUTTON", 0, kTick, Place::kFixed, 8 + r * 136, y, 132, 22});
  }
  for (int r = 0; r < kRelayCount; ++r) {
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

void create_controls(Panel& p, HINSTANCE instance) {
  for (const ControlEntry& c : p.controls) {
    std::wstring text = c.text ? p.text(c.text) : L"";
    HWND control =
        CreateWindowExW(0, c.window_class, text.c_str(), c.style, 0, 0, 10, 10, p.window,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(p.font), FALSE);
  }
  p.chart = p.control(IDC_CHART);
  for (int i = 0; i < kInputCount; ++i) {
    SetWindowTextW(p.control(IDC_INPUT_SHOW + i), wide(program_support::kInputLabels[i]).c_str());
    SendMessageW(p.control(IDC_INPUT_SHOW + i), BM_SETCHECK, BST_CHECKED, 0);
    SetWindowTextW(p.control(IDC_INPUT_NAME + i), p.text(IDS_WAITING).c_str());
    p.swatches[i] = CreateSolidBrush(kTraceColours[i]);
  }
  for (int o = 0; o < kOutputCount; ++o) {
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
  // The rate asked for on the command line, else the default one.
  auto index_of = [](int wanted) {
    return static_cast<size_t>(
        std::find(std::begin(kReadingRates), std::end(kReadingRates), wanted) -
        std::begin(kReadingRates));
  };
  size_t chosen = index_of(p.options.rate);
  SendMessageW(rate, CB_SETCURSEL, chosen < kReadingRateCount ? chosen : index_of(kDefaultRate), 0);
  HWND window = p.control(IDC_WINDOW);
  for (double s : kTimeWindows) {
    std::wstring shown =
        s < 60 ? format_text(p.text(IDS_SECONDS), {number(s, "%g")}) : number(s / 60, "%g min");
    SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  SendMessageW(window, CB_SETCURSEL, 0, 0);
}

LRESULT on_color_static(Panel& p, HDC dc, HWND control) {
  int id = GetDlgCtrlID(control);
  if (id >= IDC_INPUT_SWATCH && id < IDC_INPUT_SWATCH + kInputCount) {
    return reinterpret_cast<LRESULT>(p.swatches[id - IDC_INPUT_SWATCH]);
  }
  if (id >= IDC_OUTPUT_WARNING && id < IDC_OUTPUT_WARNING + kOutputCount)
    SetTextColor(dc, RGB(0xc0, 0, 0));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

int chosen_rate(const Panel& p) {
  return kReadingRates[std::max<LRESULT>(0, SendMessageW(p.control(IDC_RATE), CB_GETCURSEL, 0, 0))];
}

}  // namespace esao::panel
