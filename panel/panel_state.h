// The panel's state: one struct for the main window and its chart, reached through the main
// window's user data, and the small accessors every part of the window uses.
#pragma once

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "panel/chart_draw.h"
#include "panel/controls.h"
#include "panel/history.h"
#include "panel/panel_window.h"
#include "panel/readings.h"
#include "panel/record_file.h"
#include "panel/record_stream.h"
#include "panel/texts.h"
#include "panel/timed_record.h"
#include "panel/trigger_window.h"
#include "panel/units.h"
#include "panel/worker.h"
#include "panel/xy.h"
#include "program_support/inputs.h"
#include "program_support/watch_csv.h"

namespace esao::panel {

struct SweepSession;  // sweep_window.cpp

struct Panel {
  Options options;
  HWND window = nullptr;
  HWND chart = nullptr;
  HFONT font = nullptr;
  HBRUSH swatches[kInputCount] = {};
  HACCEL accelerators = nullptr;
  int dpi = 96;
  int exit_code = 0;
  std::unique_ptr<Worker> worker;
  std::vector<ControlEntry> controls;
  bool layout_pending = false;  // a text changed its height since the last layout
  int layout_batches = 0;       // LayoutBatch objects alive

  // The library: the file loaded, and while one chosen from the menu loads, the one to go
  // back to if it cannot be used (empty: none).
  std::wstring library_path;
  bool reloading = false;
  std::wstring fallback_path;

  // What the library said.
  bool loaded = false;
  std::wstring binary_names[kBinaryCount];  // the library's names of the binary inputs
  bool controls_follow = false;  // the next reading sets the outputs' and relays' controls
  Reading last;
  bool fresh = false;          // a reading not shown yet
  bool rows_tick = false;      // the timer's tick shows the rows too (on_timer)
  bool reading_shown = false;  // the rows have shown a reading of the library loaded
  History history;
  bool paused = false;
  double window_seconds = 10;
  bool fitted = false;

  // A record opened, shown in place of the live readings.
  bool viewing_record = false;
  std::vector<Trace> record;
  // A record too large to hold whole: its file and index, the opening that read it, and a
  // part of it read again at full resolution around the view.
  std::shared_ptr<const RecordIndex> record_index;  // null: the record is held whole
  std::wstring record_path;
  unsigned record_opening = 0;
  std::vector<Trace> detail;  // the part's traces, from detail_from to detail_to seconds
  double detail_from = 0, detail_to = 0;
  bool detail_reading = false;
  InputScales record_scales;           // the units of the record shown (volts: none)
  double view_from = 0, view_to = 10;  // seconds shown, when paused or viewing a record
  std::wstring opening_path;           // a record being read, or empty
  bool live_ticks[kInputCount] = {};   // the inputs ticked on the live chart, while a record shows
  ChartFrame frame{};
  int drag_x = -1;

  // The chart's two cursors: shown or not, their times, where they were last drawn, the one
  // being dragged (-1: none), and the box of their readout.
  bool cursors = false;
  double cursor_at[2] = {0, 0};
  int cursor_x[2] = {-1000, -1000};
  int cursor_dragged = -1;
  HWND readout = nullptr;

  // The outputs' read-backs at each reading, for an input drawn against an output.
  OutputHistory outputs{History::kKeep};
  // The chart's X axis: time (kXTime), an input, or an output (kXOutput + 0..1).
  int x_channel = kXTime;

  // Each input's unit: a × volts + b, its quantity and unit (none: volts).
  InputScales scales;

  // Recording the live readings.
  FILE* recording = nullptr;
  std::wstring recording_path;
  program_support::CsvLayout recording_layout;
  InputScales recording_scales;  // as when the recording began, which its header names
  RecordRun record_run;          // its schedule and files (timed_record_window.h)

  // An output sweep: the plan last typed, the sweep running and its record.
  std::shared_ptr<SweepSession> sweep;

  // The trigger of a record and each input's alarm level.
  TriggerState triggers;

  // The chart's picture, kept from one paint to the next (chart_window.cpp): a new bitmap
  // at each of twenty paints a second cost more than drawing into it, its pages mapped and
  // cleared every time.
  struct ChartPicture {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    void* bits = nullptr;
    int width = 0, height = 0;
  } chart_picture;
  bool chart_focused = false;  // the chart has the keyboard's focus (its focus frame drawn)

  std::wstring text(UINT id) const { return text_of(id, options.language); }
  // A control of the window. Wine's GetDlgItem asks its server for the window's children,
  // which at forty texts twenty times a second is most of what the rows cost: each control is
  // looked up once, and again only if its window has gone.
  HWND control(int id) const {
    auto found = controls_by_id.find(id);
    if (found != controls_by_id.end() && IsWindow(found->second) &&
        GetDlgCtrlID(found->second) == id && GetParent(found->second) == window) {
      return found->second;
    }
    HWND control = GetDlgItem(window, id);
    if (control != nullptr) controls_by_id[id] = control;
    return control;
  }
  mutable std::unordered_map<int, HWND> controls_by_id;
  int px(int dip) const { return MulDiv(dip, dpi, 96); }
};
// The state of the main window `window` (or of the chart's parent).
Panel* panel_of(HWND window);
// Writes a control's text, only when it changes.
void set_text(Panel& p, int id, const std::wstring& text);
// Whether a tick box is ticked.
bool ticked(const Panel& p, int id);

}  // namespace esao::panel
