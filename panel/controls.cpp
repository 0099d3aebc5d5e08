#include "panel/controls.h"

#include <commctrl.h>

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "panel/chart_draw.h"
#include "panel/chart_window.h"
#include "panel/history.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/resource.h"
#include "panel/units.h"
#include "program_support/inputs.h"

namespace esao::panel {
namespace {

// Labels wrap onto as many lines as their text needs, a word too long for a line (a path)
// broken where it reaches the edge (SS_EDITCONTROL); none ends in an ellipsis.
constexpr DWORD kLabel = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL;
constexpr DWORD kValue = WS_CHILD | WS_VISIBLE | SS_RIGHT | SS_NOPREFIX | SS_EDITCONTROL;
constexpr DWORD kTick = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kPush = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

// The functions of Windows 10 that give a window's DPI and metrics for a DPI, where the
// system has them (Windows 7 and 8 have one DPI for every window).
using DpiMetrics = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using DpiSystemMetric = int(WINAPI*)(int, UINT);

template <typename Function>
Function user32_function(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// Measures texts in the panel's font and puts controls in their places, or (dry) only
// says how tall what it would place is.
class Placer {
 public:
  Placer(Panel& p, bool dry) : p_(p), dry_(dry) {
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, p.font);
    TEXTMETRICW metrics;
    GetTextMetricsW(dc_, &metrics);
    line = metrics.tmHeight;
  }
  ~Placer() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  Placer(const Placer&) = delete;
  Placer& operator=(const Placer&) = delete;

  int px(int dip) const { return p_.px(dip); }
  std::wstring text_of(int id) const {
    HWND control = p_.control(id);
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
  }
  // One line's width, "&" marks left out where the control draws them as underlines.
  int width_of(const std::wstring& text, bool prefixes = false) const {
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
      if (prefixes && text[i] == L'&' && i + 1 < text.size()) ++i;
      shown += text[i];
    }
    SIZE size{};
    GetTextExtentPoint32W(dc_, shown.c_str(), static_cast<int>(shown.size()), &size);
    return size.cx;
  }
  // The height `text` takes wrapped at `width`, as a static control draws it.
  int wrapped_height(const std::wstring& text, int width) const {
    if (text.empty()) return 0;
    RECT r{0, 0, std::max(width, 1), 0};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
    return r.bottom;
  }
  // A label of the width given, as tall as its text (one line at least unless `may_vanish`).
  int label(int id, int x, int y, int width, bool may_vanish = false) {
    int height = wrapped_height(text_of(id), width);
    if (!may_vanish) height = std::max(height, line);
    put(id, x, y, width, height);
    return height;
  }
  int button_width(std::initializer_list<UINT> texts) const {
    int widest = 0;
    for (UINT t : texts) widest = std::max(widest, width_of(p_.text(t), true));
    return std::max(widest + px(20), px(64));
  }
  int tick_width(const std::wstring& text) const {
    return check_box() + width_of(text, true) + px(4);
  }
  int check_box() const {
    auto for_dpi = user32_function<DpiSystemMetric>("GetSystemMetricsForDpi");
    int box = for_dpi ? for_dpi(SM_CXMENUCHECK, p_.dpi) : px(13);
    return std::max(box, px(13)) + px(6);
  }
  int list_width(int id) const {
    HWND list = p_.control(id);
    int widest = 0;
    for (LRESULT i = 0, n = SendMessageW(list, CB_GETCOUNT, 0, 0); i < n; ++i) {
      wchar_t item[128] = L"";
      if (SendMessageW(list, CB_GETLBTEXTLEN, i, 0) < 128)
        SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item));
      widest = std::max(widest, width_of(item));
    }
    return widest + px(34);
  }
  int field_height() const { return line + px(8); }
  int button_height() const { return line + px(10); }

  void put(int id, int x, int y, int width, int height) {
    if (dry_) return;
    HWND control = p_.control(id);
    RECT now;
    GetWindowRect(control, &now);
    MapWindowPoints(nullptr, p_.window, reinterpret_cast<POINT*>(&now), 2);
    // A list's window is as tall as its list dropped down; its box keeps its own height.
    bool list = id == IDC_RATE || id == IDC_WINDOW;
    if (now.left == x && now.top == y && now.right - now.left == width &&
        (list || now.bottom - now.top == height)) {
      return;
    }
    SetWindowPos(control, nullptr, x, y, width, list ? px(200) : height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    moved = true;
  }

  int line = 16;
  bool moved = false;

 private:
  Panel& p_;
  bool dry_;
  HDC dc_;
  HGDIOBJ old_;
};

constexpr int kMargin = 8, kGap = 4, kSection = 8;

// The library's file and driver, the scenario.
int place_identity(Placer& at, int x, int y, int width) {
  for (int id : {IDC_TITLE, IDC_DETAIL, IDC_LIBRARY, IDC_DRIVER}) {
    y += at.label(id, x, y, width) + at.px(2);
  }
  y += at.label(IDC_SCENARIO, x, y, width, true);
  return y;
}

// Each input's row: its tick, colour, sensor, volts and points; the binary inputs.
int place_inputs(Placer& at, Panel& p, int x, int y, int width) {
  y += at.label(IDC_INPUTS_HEADING, x, y, width) + at.px(kGap);
  int tick = 0;
  for (const char* label : program_support::kInputLabels) {
    tick = std::max(tick, at.tick_width(wide(label)));
  }
  const int swatch = at.px(14), gap = at.px(6);
  int volts = std::max({at.width_of(number(-4.9988, "%+.4f V")),
                        at.width_of(number(10.0, "%+.4f V")), at.width_of(p.text(IDS_UNPLUGGED))});
  int points = at.width_of(format_text(p.text(IDS_POINTS), {L"65535"}));
  // The values in their units, for the inputs that have one: as wide as the widest of the
  // converter's span (-5..+5 V) in its unit; none when every input is in volts.
  int value = 0;
  for (const InputScale& scale : p.scales) {
    if (!scale.scaled()) continue;
    for (double v : {-5.0, 5.0})
      value = std::max(value, at.width_of(decimal_text(value_text(scale, v))));
  }
  const int value_gap = value > 0 ? gap : 0;
  int name =
      std::max(width - tick - swatch - value - value_gap - volts - points - 4 * gap, at.px(60));
  const int tick_height = at.line + at.px(4);
  for (int i = 0; i < kInputCount; ++i) {
    int name_height = at.wrapped_height(at.text_of(IDC_INPUT_NAME + i), name);
    int row = std::max(tick_height, name_height);
    at.put(IDC_INPUT_SHOW + i, x, y, tick, tick_height);
    int top = y + (tick_height - at.line) / 2;  // the texts' first line beside the tick's
    at.put(IDC_INPUT_SWATCH + i, x + tick + gap, top + (at.line - swatch) / 2, swatch, swatch);
    int name_x = x + tick + gap + swatch + gap;
    at.put(IDC_INPUT_NAME + i, name_x, top, name, std::max(name_height, at.line));
    at.put(IDC_INPUT_VALUE + i, name_x + name + gap, top, value, at.line);
    at.put(IDC_INPUT_VOLTS + i, name_x + name + gap + value + value_gap, top, volts, at.line);
    at.put(IDC_INPUT_POINTS + i, x + width - points, top, points, at.line);
    y += row + at.px(2);
  }
  y += at.px(kGap);
  int half = (width - at.px(kGap)) / 2;
  int binary = std::max(at.label(IDC_BINARY, x, y, half),
                        at.label(IDC_BINARY + 1, x + half + at.px(kGap), y, half));
  return y + binary;
}

// One output in `width`: its name; the slider, its points, the box in volts and Set; the
// library's read-back and a warning.
int place_output(Placer& at, Panel& p, int o, int x, int y, int width) {
  const int gap = at.px(6);
  y += at.label(IDC_OUTPUT_NAME + o, x, y, width);
  int points = at.width_of(format_text(p.text(IDS_POINTS), {L"4095"})) + at.px(2);
  int label = at.width_of(at.text_of(IDC_OUTPUT_VOLTS_LABEL + o)) + at.px(2);
  int box = at.px(72);
  int set = at.button_width({IDS_SET});
  const int field = at.field_height(), button = at.button_height(), slider_height = at.px(26);
  int slider = width - points - label - box - set - 4 * gap;
  int row = std::max({button, slider_height, field});
  if (slider >= at.px(100)) {
    at.put(IDC_OUTPUT_SLIDER + o, x, y + (row - slider_height) / 2, slider, slider_height);
    at.put(IDC_OUTPUT_POINTS + o, x + slider + gap, y + (row - at.line) / 2, points, at.line);
    int box_x = x + width - set - gap - box;
    at.put(IDC_OUTPUT_VOLTS_LABEL + o, box_x - gap - label, y + (row - at.line) / 2, label,
           at.line);
    at.put(IDC_OUTPUT_VOLTS + o, box_x, y + (row - field) / 2, box, field);
    at.put(IDC_OUTPUT_SET + o, x + width - set, y + (row - button) / 2, set, button);
    y += row;
  } else {
    // Too narrow for one row: the slider and its points, then the box.
    slider = width - points - gap;
    at.put(IDC_OUTPUT_SLIDER + o, x, y, slider, slider_height);
    at.put(IDC_OUTPUT_POINTS + o, x + slider + gap, y + (slider_height - at.line) / 2, points,
           at.line);
    y += slider_height + at.px(2);
    at.put(IDC_OUTPUT_VOLTS_LABEL + o, x, y + (row - at.line) / 2, label, at.line);
    at.put(IDC_OUTPUT_VOLTS + o, x + label + gap, y + (row - field) / 2, box, field);
    at.put(IDC_OUTPUT_SET + o, x + label + gap + box + gap, y + (row - button) / 2, set, button);
    y += row;
  }
  y += at.px(2);
  y += at.label(IDC_OUTPUT_BACK + o, x, y, width);
  y += at.label(IDC_OUTPUT_WARNING + o, x, y, width, true);
  return y;
}

// The outputs' heading and both outputs, side by side when `width` holds two.
int place_outputs(Placer& at, Panel& p, int x, int y, int width, bool side_by_side) {
  y += at.label(IDC_OUTPUTS_HEADING, x, y, width) + at.px(kGap);
  if (side_by_side) {
    int half = (width - at.px(16)) / 2;
    return std::max(place_output(at, p, 0, x, y, half),
                    place_output(at, p, 1, x + half + at.px(16), y, half));
  }
  y = place_output(at, p, 0, x, y, width) + at.px(kSection);
  return place_output(at, p, 1, x, y, width);
}

int place_relays(Placer& at, int x, int y, int width) {
  y += at.label(IDC_RELAYS_HEADING, x, y, width) + at.px(kGap);
  const int gap = at.px(kGap), each = (width - (kRelayCount - 1) * gap) / kRelayCount;
  const int tick = at.line + at.px(4);
  int backs = 0;
  for (int r = 0; r < kRelayCount; ++r) {
    at.put(IDC_RELAY + r, x + r * (each + gap), y, each, tick);
    backs = std::max(backs, at.wrapped_height(at.text_of(IDC_RELAY_BACK + r), each));
  }
  y += tick + at.px(2);
  backs = std::max(backs, at.line);
  for (int r = 0; r < kRelayCount; ++r)
    at.put(IDC_RELAY_BACK + r, x + r * (each + gap), y, each, backs);
  y += backs + at.px(kGap);
  return y + at.label(IDC_RELAY_NOTE, x, y, width);
}

// The left column; with the outputs, unless they go under the chart.
int place_left(Placer& at, Panel& p, int x, int y, int width, bool outputs) {
  y = place_identity(at, x, y, width) + at.px(kSection);
  y = place_inputs(at, p, x, y, width) + at.px(kSection);
  if (outputs) y = place_outputs(at, p, x, y, width, false) + at.px(kSection);
  return place_relays(at, x, y, width);
}

// The chart's controls from the left, a group going to the next line when it would pass
// the right edge; the buttons on a line of their own. Returns the bottom.
int place_tools(Placer& at, Panel& p, int left, int y, int width) {
  const int gap = at.px(6), field = at.field_height(), button = at.button_height();
  const int row = std::max(field, at.line + at.px(4));
  struct Item {
    int id;
    int width;
    int height;
  };
  std::vector<std::vector<Item>> groups = {
      {{IDC_RATE_LABEL, at.width_of(p.text(IDS_RATE)) + at.px(2), at.line},
       {IDC_RATE, at.list_width(IDC_RATE), field}},
      {{IDC_WINDOW_LABEL, at.width_of(p.text(IDS_WINDOW)) + at.px(2), at.line},
       {IDC_WINDOW, at.list_width(IDC_WINDOW), field}},
      {{IDC_FIT, at.tick_width(p.text(IDS_FIT)), at.line + at.px(4)}},
  };
  std::vector<std::vector<Item>> buttons = {
      {{IDC_PAUSE, at.button_width({IDS_PAUSE, IDS_GO_ON}), button}},
      {{IDC_RECORD, at.button_width({IDS_RECORD, IDS_STOP_RECORD}), button}},
      {{IDC_OPEN, at.button_width({IDS_OPEN}), button}},
      {{IDC_SAVE, at.button_width({IDS_SAVE_PNG}), button}},
      {{IDC_LIVE, at.button_width({IDS_LIVE}), button}},
  };
  auto flow = [&](const std::vector<std::vector<Item>>& list, int height) {
    int x = left;
    for (const auto& group : list) {
      int group_width = -gap;
      for (const Item& item : group) group_width += item.width + gap;
      if (x > left && x + group_width > left + width) {
        x = left;
        y += height + at.px(kGap);
      }
      for (const Item& item : group) {
        at.put(item.id, x, y + (height - item.height) / 2, std::min(item.width, width),
               item.height);
        x += item.width + gap;
      }
      x += at.px(8);
    }
    y += height + at.px(kGap);
  };
  flow(groups, row);
  if (int warning = at.label(IDC_RATE_WARNING, left, y, width, true)) y += warning + at.px(kGap);
  flow(buttons, button);
  return y;
}

}  // namespace

// In creation order, which is the tab order: each input's row, the outputs, the relays, the
// chart's controls, the chart. A slider, box or list comes right after the label that
// names it, which is how accessibility tools name it.
std::vector<ControlEntry> control_table() {
  std::vector<ControlEntry> t = {
      {IDC_TITLE, L"STATIC", 0, kLabel},    {IDC_DETAIL, L"STATIC", 0, kLabel},
      {IDC_LIBRARY, L"STATIC", 0, kLabel},  {IDC_DRIVER, L"STATIC", 0, kLabel},
      {IDC_SCENARIO, L"STATIC", 0, kLabel}, {IDC_INPUTS_HEADING, L"STATIC", IDS_INPUTS, kLabel},
  };
  for (int i = 0; i < kInputCount; ++i) {
    t.push_back({IDC_INPUT_SHOW + i, L"BUTTON", 0, kTick});
    t.push_back({IDC_INPUT_SWATCH + i, L"STATIC", 0, kLabel});
    t.push_back({IDC_INPUT_NAME + i, L"STATIC", 0, kLabel});
    t.push_back({IDC_INPUT_VALUE + i, L"STATIC", 0, kValue});
    t.push_back({IDC_INPUT_VOLTS + i, L"STATIC", 0, kValue});
    t.push_back({IDC_INPUT_POINTS + i, L"STATIC", 0, kValue});
  }
  t.push_back({IDC_BINARY + 0, L"STATIC", 0, kLabel});
  t.push_back({IDC_BINARY + 1, L"STATIC", 0, kLabel});
  t.push_back({IDC_OUTPUTS_HEADING, L"STATIC", IDS_OUTPUTS, kLabel});
  for (int o = 0; o < kOutputCount; ++o) {
    t.push_back({IDC_OUTPUT_NAME + o, L"STATIC", 0, kLabel});
    t.push_back({IDC_OUTPUT_SLIDER + o, TRACKBAR_CLASSW, 0,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS});
    t.push_back({IDC_OUTPUT_POINTS + o, L"STATIC", 0, kLabel});
    t.push_back({IDC_OUTPUT_VOLTS_LABEL + o, L"STATIC", IDS_OUTPUT_VOLTS_NAME, kValue});
    t.push_back({IDC_OUTPUT_VOLTS + o, L"EDIT", 0,
                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL});
    t.push_back({IDC_OUTPUT_SET + o, L"BUTTON", IDS_SET, kPush});
    t.push_back({IDC_OUTPUT_BACK + o, L"STATIC", 0, kLabel});
    t.push_back({IDC_OUTPUT_WARNING + o, L"STATIC", 0, kLabel});
  }
  t.push_back({IDC_RELAYS_HEADING, L"STATIC", IDS_RELAYS, kLabel});
  for (int r = 0; r < kRelayCount; ++r) t.push_back({IDC_RELAY + r, L"BUTTON", 0, kTick});
  for (int r = 0; r < kRelayCount; ++r) t.push_back({IDC_RELAY_BACK + r, L"STATIC", 0, kLabel});
  t.push_back({IDC_RELAY_NOTE, L"STATIC", IDS_RELAY_NOTE, kLabel});
  // The chart's controls, at the top of the right column.
  std::vector<ControlEntry> right = {
      {IDC_RATE_LABEL, L"STATIC", IDS_RATE, kValue},
      {IDC_RATE, WC_COMBOBOXW, 0, kList},
      {IDC_WINDOW_LABEL, L"STATIC", IDS_WINDOW, kValue},
      {IDC_WINDOW, WC_COMBOBOXW, 0, kList},
      {IDC_FIT, L"BUTTON", IDS_FIT, kTick},
      {IDC_RATE_WARNING, L"STATIC", 0, kLabel},
      {IDC_PAUSE, L"BUTTON", IDS_PAUSE, kPush},
      {IDC_RECORD, L"BUTTON", IDS_RECORD, kPush},
      {IDC_OPEN, L"BUTTON", IDS_OPEN, kPush},
      {IDC_SAVE, L"BUTTON", IDS_SAVE_PNG, kPush},
      {IDC_LIVE, L"BUTTON", IDS_LIVE, kPush},
      {IDC_CHART, kChartClass, IDS_CHART_NAME, WS_CHILD | WS_VISIBLE | WS_TABSTOP},
      {IDC_STATUS, L"STATIC", IDS_STATUS_READY, kLabel},
      {IDC_POINTER, L"STATIC", 0, kValue},
  };
  t.insert(t.end(), right.begin(), right.end());
  return t;
}

namespace {

// The columns of a client area `width` wide: the left one as wide as its rows want,
// narrower on a narrow window (its texts then wrap), leaving the chart room.
struct Columns {
  int left_width, right, right_width;
};

Columns columns_for(const Panel& p, int width) {
  const int margin = p.px(kMargin);
  Columns c;
  c.left_width = std::clamp(width - 2 * margin - p.px(12) - p.px(400), p.px(400), p.px(560));
  c.right = margin + c.left_width + p.px(12);
  c.right_width = std::max(width - c.right - margin, p.px(60));
  return c;
}

int pointer_width(Placer& at, const Panel& p) {
  return at.width_of(format_text(p.text(IDS_STATUS_POINTER),
                                 {number(-8888.88, "%.2f"), number(-88.888, "%+.3f")})) +
         at.px(4);
}

int status_height(Placer& at, const Panel& p, const Columns& c) {
  const int status_width = std::max(c.right_width - pointer_width(at, p) - p.px(8), p.px(40));
  return std::max(at.wrapped_height(at.text_of(IDC_STATUS), status_width), at.line);
}

bool outputs_side_by_side(const Panel& p, const Columns& c) {
  return c.right_width >= p.px(2 * 300 + 16);
}

constexpr int kChartMinimum = 150;  // DIP

}  // namespace

void layout(Panel& p) {
  p.layout_pending = false;
  RECT client{};
  if (!IsWindow(p.window) || !GetClientRect(p.window, &client)) return;
  if (client.right <= 0 || client.bottom <= 0 || IsIconic(p.window)) return;
  // A window that a text now makes too small (a scenario's errors) grows, as far as the
  // screen lets it; its WM_SIZE lays it out.
  RECT window;
  GetWindowRect(p.window, &window);
  const POINT smallest = minimum_window_size(p);
  if (!IsZoomed(p.window) &&
      (window.right - window.left < smallest.x || window.bottom - window.top < smallest.y)) {
    SetWindowPos(p.window, nullptr, 0, 0, std::max<int>(window.right - window.left, smallest.x),
                 std::max<int>(window.bottom - window.top, smallest.y),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    GetWindowRect(p.window, &window);
    if (window.right - window.left >= smallest.x && window.bottom - window.top >= smallest.y) {
      return;
    }
  }
  const int margin = p.px(kMargin);
  const int height = client.bottom;
  const Columns c = columns_for(p, client.right);
  bool outputs_left;
  {
    Placer dry(p, true);
    outputs_left = place_left(dry, p, margin, margin, c.left_width, true) <= height - margin;
  }
  Placer at(p, false);
  place_left(at, p, margin, margin, c.left_width, outputs_left);
  int top = place_tools(at, p, c.right, margin, c.right_width);
  // The status line and the pointer's values at the bottom, as tall as the status needs.
  const int pointer = pointer_width(at, p);
  const int status = status_height(at, p, c);
  const int status_top = height - p.px(4) - status;
  at.put(IDC_STATUS, c.right, status_top, c.right_width - pointer - p.px(8), status);
  at.put(IDC_POINTER, c.right + c.right_width - pointer, status_top, pointer, at.line);
  int chart_bottom = status_top - p.px(kGap);
  if (!outputs_left) {
    // The outputs under the chart, side by side when there is room for two.
    Placer dry(p, true);
    int strip = place_outputs(dry, p, 0, 0, c.right_width, outputs_side_by_side(p, c));
    chart_bottom -= strip + p.px(kSection);
    place_outputs(at, p, c.right, chart_bottom + p.px(kSection), c.right_width,
                  outputs_side_by_side(p, c));
  }
  at.put(IDC_CHART, c.right, top, c.right_width, std::max(chart_bottom - top, p.px(40)));
  // Everything again: a control moved without its old place painted over leaves a stale
  // piece of itself there (the chart's, on a window made smaller).
  if (at.moved) {
    RedrawWindow(p.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
}

void text_changed(Panel& p, int id) {
  switch (id) {
    case IDC_POINTER:
    case IDC_CHART:
    case IDC_PAUSE:
    case IDC_RECORD:
      return;  // a place that holds each of its texts
  }
  if (id >= IDC_INPUT_VOLTS && id < IDC_INPUT_POINTS + kInputCount) return;
  // A value in its unit: its column is as wide as its unit needs; one without a place yet
  // (its input was in volts) gets one.
  if (id >= IDC_INPUT_VALUE && id < IDC_INPUT_VALUE + kInputCount) {
    RECT r;
    GetClientRect(p.control(id), &r);
    if (r.right > 0 || GetWindowTextLengthW(p.control(id)) == 0) return;
    p.layout_pending = true;
    if (p.layout_batches == 0) layout(p);
    return;
  }
  if (id >= IDC_OUTPUT_POINTS && id < IDC_OUTPUT_POINTS + kOutputCount) return;
  HWND control = p.control(id);
  if (control == nullptr) return;
  RECT r;
  GetClientRect(control, &r);
  Placer at(p, true);
  int needed = at.wrapped_height(at.text_of(id), r.right);
  // As layout() makes it: one line at least, but for the labels that vanish when empty. (A
  // label beside a taller one, a binary input's or a relay's, is as tall as that one: its
  // layout again changes nothing.)
  bool vanishes = id == IDC_SCENARIO || id == IDC_RATE_WARNING ||
                  (id >= IDC_OUTPUT_WARNING && id < IDC_OUTPUT_WARNING + kOutputCount);
  if (!vanishes) needed = std::max(needed, at.line);
  if (needed == r.bottom) return;
  p.layout_pending = true;
  if (p.layout_batches == 0) layout(p);
}

LayoutBatch::LayoutBatch(Panel& p) : p_(p) { ++p_.layout_batches; }

LayoutBatch::~LayoutBatch() {
  if (--p_.layout_batches == 0 && p_.layout_pending) layout(p_);
}

POINT minimum_window_size(Panel& p) {
  // The narrowest window, and as tall as its columns then need, with the outputs under a
  // chart of a useful height.
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(p.window, GWL_STYLE)), TRUE,
                     static_cast<DWORD>(GetWindowLongW(p.window, GWL_EXSTYLE)));
  const int frame_width = frame.right - frame.left, frame_height = frame.bottom - frame.top;
  POINT size{p.px(kMinimumWidth), p.px(kMinimumHeight)};
  {
    Placer dry(p, true);
    const Columns c = columns_for(p, size.x - frame_width);
    const int margin = p.px(kMargin);
    int left = place_left(dry, p, margin, margin, c.left_width, false) + margin;
    int right = place_tools(dry, p, c.right, margin, c.right_width) + p.px(kChartMinimum) +
                p.px(kSection) +
                place_outputs(dry, p, 0, 0, c.right_width, outputs_side_by_side(p, c)) +
                p.px(kGap) + status_height(dry, p, c) + p.px(4);
    size.y = std::max<LONG>(size.y, std::max(left, right) + frame_height);
  }
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoW(MonitorFromWindow(p.window, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& work = monitor.rcWork;
    size.x = std::min<LONG>(size.x, work.right - work.left);
    size.y = std::min<LONG>(size.y, work.bottom - work.top);
  }
  return size;
}

void apply_font(Panel& p) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  auto for_dpi = user32_function<DpiMetrics>("SystemParametersInfoForDpi");
  if (for_dpi == nullptr ||
      !for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(p.dpi))) {
    // The metrics of the system's DPI, scaled to the window's.
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HDC screen = GetDC(nullptr);
    int system = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, p.dpi, system);
  }
  HFONT old = p.font;
  p.font = CreateFontIndirectW(&metrics.lfMessageFont);
  for (const ControlEntry& c : p.controls) {
    SendMessageW(p.control(c.id), WM_SETFONT, reinterpret_cast<WPARAM>(p.font), FALSE);
  }
  if (old != nullptr) DeleteObject(old);
}

void create_controls(Panel& p, HINSTANCE instance) {
  for (const ControlEntry& c : p.controls) {
    std::wstring text = c.text ? p.text(c.text) : L"";
    CreateWindowExW(0, c.window_class, text.c_str(), c.style, 0, 0, 10, 10, p.window,
                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(c.id)), instance, nullptr);
  }
  apply_font(p);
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
  if (HBRUSH alarmed = alarm_colour(p, dc, id)) return reinterpret_cast<LRESULT>(alarmed);
  if ((id >= IDC_OUTPUT_WARNING && id < IDC_OUTPUT_WARNING + kOutputCount) ||
      id == IDC_RATE_WARNING)
    SetTextColor(dc, kWarningRed);
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
}

void say_problem(HWND dialog, int line, int box, const std::wstring& problem) {
  SetDlgItemTextW(dialog, line, problem.c_str());
  HWND control = GetDlgItem(dialog, box);
  SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  SendMessageW(control, EM_SETSEL, 0, -1);
}

INT_PTR problem_line_colour(HDC dc) {
  SetTextColor(dc, kWarningRed);
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
}

int chosen_rate(const Panel& p) {
  return kReadingRates[std::max<LRESULT>(0, SendMessageW(p.control(IDC_RATE), CB_GETCURSEL, 0, 0))];
}

}  // namespace esao::panel
