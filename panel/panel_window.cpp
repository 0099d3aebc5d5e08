#include "panel/panel_window.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "panel/chart_window.h"
#include "panel/controls.h"
#include "panel/history.h"
#include "panel/output_controls.h"
#include "panel/panel_files.h"
#include "panel/panel_state.h"
#include "panel/readings.h"
#include "panel/record_opening.h"
#include "panel/resource.h"
#include "panel/settings.h"
#include "panel/sweep_window.h"
#include "panel/texts.h"
#include "panel/timed_record_window.h"
#include "panel/tools_menus.h"
#include "panel/trigger_window.h"
#include "panel/units_window.h"
#include "panel/worker.h"
#include "program_support/inputs.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

constexpr wchar_t kWindowClass[] = L"EsaoPanelWindow";

void load_library_file(Panel& p, const std::wstring& path, const std::wstring& fallback);

void on_loaded(Panel& p, std::unique_ptr<LoadReport> report) {
  LayoutBatch batch(p);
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
    // The window, of no use without a library, goes first and its box shows alone: a box
    // over the window is not painted under Wine without a window manager (a classroom's
    // X display, a test's).
    ShowWindow(p.window, SW_HIDE);
    MessageBoxW(nullptr, text.c_str(), p.text(IDS_WINDOW_TITLE).c_str(),
                MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    DestroyWindow(p.window);
    return;
  }
  p.loaded = true;
  // The outputs' and relays' controls show what this library holds once it first reads them
  // (a library loaded in place of another starts with its outputs at 0 and relays off).
  p.controls_follow = true;
  set_text(p, IDC_TITLE, report->title);
  set_text(p, IDC_DETAIL, report->detail);
  // The file's version number; its description, in the language of whoever built it, is left
  // out: the panel says in its own words what the file is.
  auto versioned = [&](const std::wstring& version) {
    std::wstring number = version.substr(0, version.find(L": "));
    if (number.empty() || number.find_first_not_of(L"0123456789.") != std::wstring::npos) {
      return p.text(IDS_NO_VERSION);
    }
    return format_text(p.text(IDS_VERSION), {number});
  };
  set_text(
      p, IDC_LIBRARY,
      format_text(p.text(IDS_LIBRARY), {report->library_path, versioned(report->library_version)}));
  std::wstring kind = p.text(report->simulator ? IDS_DRIVER_SIMULATOR : IDS_DRIVER_VENDOR);
  set_text(p, IDC_DRIVER,
           format_text(p.text(IDS_DRIVER),
                       {kind, report->driver_path, versioned(report->driver_version)}));
  for (int o = 0; o < kOutputCount; ++o) set_text(p, IDC_OUTPUT_NAME + o, report->output_names[o]);
  for (int r = 0; r < kRelayCount; ++r) set_text(p, IDC_RELAY + r, report->relay_names[r]);
  for (int b = 0; b < kBinaryCount; ++b) {
    p.binary_names[b] = report->binary_names[b];
    set_text(p, IDC_BINARY + b, report->binary_names[b]);
  }
  if (!report->missing.empty()) {
    set_text(p, IDC_STATUS, format_text(p.text(IDS_MISSING_EXPORTS), {report->missing}));
  }
  if (!report->simulator) set_text(p, IDC_SCENARIO, L"");
}

// A relay's state as the library records it: on, off, or the number it gave.
void show_relay(Panel& p, int relay, int32_t state) {
  std::wstring shown = state == 1   ? p.text(IDS_ON)
                       : state == 0 ? p.text(IDS_OFF)
                                    : std::to_wstring(state);
  set_text(p, IDC_RELAY_BACK + relay, format_text(p.text(IDS_RELAY_RECORDED), {shown}));
}

// What the simulator says of its scenario, in the panel's words: the file in use (or none),
// and the file's errors or warnings as the simulator gives them.
std::wstring scenario_text(const Panel& p, const Reading& reading) {
  std::wstring summary = reading.scenario_summary;
  if (summary.empty()) return L"";
  if (summary == L"built-in inputs (no scenario file)") return p.text(IDS_SCENARIO_NONE);
  // The simulator's notes after the file's path.
  auto without = [&](const std::wstring& note) {
    if (summary.size() <= note.size() ||
        summary.compare(summary.size() - note.size(), note.size(), note) != 0) {
      return false;
    }
    summary.resize(summary.size() - note.size());
    return true;
  };
  if (without(L" (its last good version: the file now has errors)")) {
    return format_text(p.text(IDS_SCENARIO_KEPT), {summary, reading.scenario_errors});
  }
  without(L" (refused; the built-in inputs are in use)");
  if (!reading.scenario_errors.empty()) {
    return format_text(p.text(IDS_SCENARIO_ERRORS), {summary, reading.scenario_errors});
  }
  if (!reading.scenario_warnings.empty()) {
    return format_text(p.text(IDS_SCENARIO_WARNINGS), {summary, reading.scenario_warnings});
  }
  return format_text(p.text(IDS_SCENARIO), {summary});
}

// The rows as the latest reading has them.
void show_reading(Panel& p, const Reading* reading) {
  LayoutBatch batch(p);
  for (int i = 0; i < kInputCount; ++i) {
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
  show_values(p, *reading);
  for (int b = 0; b < kBinaryCount; ++b) {
    set_text(p, IDC_BINARY + b,
             format_text(p.text(IDS_BINARY_STATE),
                         {p.binary_names[b], std::to_wstring(reading->binary[b])}));
  }
  for (int o = 0; o < kOutputCount; ++o) {
    show_output(p, o, reading->output_volts[o], reading->output_points[o]);
  }
  for (int r = 0; r < kRelayCount; ++r) show_relay(p, r, reading->relays[r]);
  set_text(p, IDC_SCENARIO, scenario_text(p, *reading));
}

// Every reading goes to the chart's history and the record; the rows and the chart are
// shown again at most twenty times a second (on_timer), which is all an eye can follow
// and spares the window most of its work at 100 readings a second.
// The sliders and relay ticks set to what the library holds: the points it reads back, the
// relays' recorded states. (The volts boxes were emptied when the library was chosen: what
// is typed in them while its first reading is taken is kept.)
void show_held_settings(Panel& p, const Reading& reading) {
  for (int o = 0; o < kOutputCount; ++o) {
    SendMessageW(p.control(IDC_OUTPUT_SLIDER + o), TBM_SETPOS, TRUE,
                 std::clamp<int32_t>(reading.output_points[o], 0, kOutputPointsMax));
    set_text(p, IDC_OUTPUT_POINTS + o,
             format_text(p.text(IDS_POINTS), {std::to_wstring(reading.output_points[o])}));
  }
  for (int r = 0; r < kRelayCount; ++r) {
    SendMessageW(p.control(IDC_RELAY + r), BM_SETCHECK,
                 reading.relays[r] == 1 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void on_reading(Panel& p, std::unique_ptr<Reading> reading) {
  double volts[kInputCount];
  for (int i = 0; i < kInputCount; ++i) {
    // An interface that does not answer gives 65535 points; drawn as volts that would be
    // +155 V, which no input ever read.
    volts[i] = looks_unplugged(reading->points[i], reading->codes[i]) ? NAN : reading->volts[i];
  }
  feed_triggers(p, *reading, volts);
  write_record_row(p, *reading);
  if (p.controls_follow) {
    p.controls_follow = false;
    show_held_settings(p, *reading);
  }
  // Whatever the chart shows (held, a record), the history keeps every reading: Live and Go
  // on show what came meanwhile.
  p.history.add(reading->seconds, volts);
  p.outputs.add(reading->seconds, reading->output_volts);
  after_triggers(p, *reading);
  p.last = std::move(*reading);
  p.fresh = true;
}

void on_timer(Panel& p) {
  check_record_time(p);
  p.rows_tick = !p.rows_tick;
  if (!p.fresh) return;
  if (!p.paused && !p.viewing_record) InvalidateRect(p.chart, nullptr, FALSE);
  // The rows at every other tick, ten times a second: a number that changes more often
  // cannot be read, and each text set goes through Wine's server and is drawn at once.
  if (!p.rows_tick) return;
  p.fresh = false;
  show_reading(p, &p.last);
}

void on_output(Panel& p, std::unique_ptr<OutputReport> r) {
  LayoutBatch batch(p);
  // A reading taken before this set, shown at the next tick, would put the output back where
  // it was: the newest word on it is this one.
  p.last.output_volts[r->output] = r->back_volts;
  p.last.output_points[r->output] = r->back_points;
  show_output(p, r->output, r->back_volts, r->back_points);
  if (r->differs) {
    std::wstring asked = r->in_volts
                             ? decimal_text(program_support::exact(r->asked_volts)) + L" V"
                             : format_text(p.text(IDS_POINTS), {std::to_wstring(r->asked_points)});
    set_text(p, IDC_OUTPUT_WARNING + r->output, format_text(p.text(IDS_WARN_DIFFERS), {asked}));
  }
  // The slider and the volts box follow each other: each shows where the output now stands
  // (the box keeps what was typed in it; set from the slider, it shows the volts sent).
  SendMessageW(p.control(IDC_OUTPUT_SLIDER + r->output), TBM_SETPOS, TRUE,
               std::clamp<int32_t>(r->back_points, 0, kOutputPointsMax));
  set_text(p, IDC_OUTPUT_POINTS + r->output,
           format_text(p.text(IDS_POINTS), {std::to_wstring(r->back_points)}));
  if (!r->in_volts) {
    set_text(p, IDC_OUTPUT_VOLTS + r->output, decimal_text(program_support::exact(r->back_volts)));
  }
}

// Readings that fall behind the rate chosen are said beside it, as long as it is chosen.
void on_rate(Panel& p, std::unique_ptr<RateReport> r) {
  if (r->per_second != chosen_rate(p)) return;
  set_text(p, IDC_RATE_WARNING,
           format_text(p.text(IDS_RATE_NOT_KEPT),
                       {number(r->per_second, "%g"), std::to_wstring(r->reading),
                        number(r->late_seconds, "%.1f")}));
}

// Closing while a record is being made asks first: yes stops the record (its file closed
// whole) and closes; no keeps both going.
void on_close(Panel& p) {
  if (p.recording != nullptr) {
    int answer =
        MessageBoxW(p.window, format_text(p.text(IDS_CLOSE_RECORDING), {p.recording_path}).c_str(),
                    p.text(IDS_WINDOW_TITLE).c_str(), MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) return;
    if (p.recording != nullptr) toggle_record(p);
  }
  DestroyWindow(p.window);
}

void on_relay(Panel& p, std::unique_ptr<RelayReport> r) { show_relay(p, r->relay, r->back); }

void toggle_pause(Panel& p) {
  if (p.paused) {
    // Clearing the flag is enough: chart_view goes back to the latest readings by itself. While a
    // record is shown, hold_view does nothing, so pausing has no effect there.
    p.paused = false;
    set_text(p, IDC_PAUSE, p.text(IDS_PAUSE));
  } else {
    hold_view(p);
  }
  InvalidateRect(p.chart, nullptr, FALSE);
}

// The panel on another library file: the worker of the one loaded stops, and a new worker
// loads the file as at start-up (the same loading and checks); its report (on_loaded) says
// whether it can be used.
void load_library_file(Panel& p, const std::wstring& path, const std::wstring& fallback) {
  // The library loaded goes, and its driver with it: the file chosen loads with the driver
  // beside it, not with the one already in the process.
  sweep_library_going(p);
  p.worker->unload();
  p.loaded = false;
  p.reading_shown = false;
  p.reloading = true;
  p.fallback_path = fallback;
  p.library_path = path;
  p.history.clear();  // the new worker's clock starts again at 0
  p.outputs.clear();
  forget_readings(p);  // the new library's first reading crosses nothing
  set_text(p, IDC_LIBRARY, p.text(IDS_WAITING));
  set_text(p, IDC_RATE_WARNING, L"");
  for (int o = 0; o < kOutputCount; ++o) {
    set_text(p, IDC_OUTPUT_VOLTS + o, L"");  // nothing typed for this library yet
    set_text(p, IDC_OUTPUT_WARNING + o, L"");
  }
  for (int i = 0; i < kInputCount; ++i) set_text(p, IDC_INPUT_NAME + i, p.text(IDS_WAITING));
  p.worker = std::make_unique<Worker>(path);
  p.worker->start();
  p.worker->attach(p.window);
  p.worker->set_rate(chosen_rate(p));
}

void choose_library(Panel& p) {
  std::wstring path = ask_file(p, false, IDS_DLL_FILTER, L"dll");
  if (path.empty()) return;
  // Only a library that did load is worth going back to. The conditional makes a new string, so
  // the call may overwrite p.library_path.
  load_library_file(p, path, p.loaded ? p.library_path : L"");
}

void on_command(Panel& p, int id, int code, HWND from) {
  if (on_tool_command(p, id) || on_record_command(p, id) || on_sweep_command(p, id) ||
      on_trigger_command(p, id)) {
    return;
  }
  if (id >= IDC_INPUT_SHOW && id < IDC_INPUT_SHOW + kInputCount) {
    InvalidateRect(p.chart, nullptr, FALSE);
  } else if (id >= IDC_OUTPUT_SET && id < IDC_OUTPUT_SET + kOutputCount) {
    set_output_volts(p, id - IDC_OUTPUT_SET);
  } else if (id >= IDC_RELAY && id < IDC_RELAY + kRelayCount && code == BN_CLICKED) {
    p.worker->set_relay(id - IDC_RELAY, ticked(p, id));
  } else if (id == IDC_RATE && code == CBN_SELCHANGE) {
    set_text(p, IDC_RATE_WARNING, L"");
    p.worker->set_rate(chosen_rate(p));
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
  } else if (id == IDCANCEL) {  // Esc
    stop_opening(p);
  } else if (id == IDC_LIVE) {
    p.viewing_record = false;
    p.record.clear();
    p.paused = false;
    set_text(p, IDC_PAUSE, p.text(IDS_PAUSE));
    // The inputs ticked before the record was opened.
    for (int i = 0; i < kInputCount; ++i) {
      SendMessageW(p.control(IDC_INPUT_SHOW + i), BM_SETCHECK,
                   p.live_ticks[i] ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    InvalidateRect(p.chart, nullptr, FALSE);
  }
}

// The window's DPI: its monitor's where Windows tells (Windows 10), else the system's.
int dpi_of(HWND window) {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  auto for_window = reinterpret_cast<DpiForWindow>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  UINT dpi = for_window != nullptr && window != nullptr ? for_window(window) : 0;
  if (dpi == 0) {
    HDC screen = GetDC(nullptr);
    dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
    ReleaseDC(nullptr, screen);
  }
  return static_cast<int>(dpi);
}

// The window moved to a monitor of another DPI (or the user changed its scale): the font
// and every measure for the new DPI, in the place Windows suggests (without one, the same
// place at the new scale).
void on_dpi_changed(Panel& p, int dpi, const RECT* suggested) {
  if (dpi <= 0 || dpi == p.dpi) return;
  RECT place;
  if (suggested != nullptr) {
    place = *suggested;
  } else {
    GetWindowRect(p.window, &place);
    place.right = place.left + MulDiv(place.right - place.left, dpi, p.dpi);
    place.bottom = place.top + MulDiv(place.bottom - place.top, dpi, p.dpi);
  }
  p.dpi = dpi;
  apply_font(p);
  SetWindowPos(p.window, nullptr, place.left, place.top, place.right - place.left,
               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  layout(p);
  RedrawWindow(p.window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT on_create(HWND window, const CREATESTRUCTW& create) {
  auto* p = static_cast<Panel*>(create.lpCreateParams);
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(p));
  p->window = window;
  p->dpi = dpi_of(window);
  // The menu bar, in the user's language.
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, IDM_LIBRARY, p->text(IDS_MENU_LIBRARY).c_str());
  add_record_menu_items(*p, file);
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), p->text(IDS_MENU_FILE).c_str());
  add_tool_menus(*p, bar);
  add_sweep_menu(*p, bar);
  add_trigger_menu(*p, bar);
  SetMenu(window, bar);
  p->controls = control_table();
  create_controls(*p, create.hInstance);
  load_settings(*p);
  name_units_menu(*p);
  layout(*p);
  p->worker->attach(window);
  p->worker->set_rate(chosen_rate(*p));
  SetTimer(window, 1, 50, nullptr);
  return 0;
}

void on_destroy(Panel& p) {
  if (p.loaded) save_settings(p);
  p.worker->stop();
  if (p.recording) std::fclose(p.recording);
  for (HBRUSH brush : p.swatches) DeleteObject(brush);
  if (p.triggers.alarm_brush) DeleteObject(p.triggers.alarm_brush);
  DeleteObject(p.font);
  PostQuitMessage(p.exit_code);
}

// Takes over the report whose address the message carries and frees it when the handler ends. The
// message must therefore hold a pointer made with new, of exactly this type, and be handled once.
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
      auto batch = report_of<ReadingBatch>(l);
      if (!current) break;
      for (std::unique_ptr<Reading>& reading : batch->readings) on_reading(p, std::move(reading));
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
    case kRateMessage: {
      auto report = report_of<RateReport>(l);
      if (current) on_rate(p, std::move(report));
      break;
    }
    case kSweepStepMessage: {
      auto report = report_of<SweepStepReport>(l);
      if (current) on_sweep_step(p, std::move(report));
      break;
    }
    case kSweepEndMessage: {
      auto report = report_of<SweepEndReport>(l);
      if (current) on_sweep_end(p, std::move(report));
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
      if (p->window == nullptr) break;  // before WM_CREATE
      reinterpret_cast<MINMAXINFO*>(l)->ptMinTrackSize = minimum_window_size(*p);
      return 0;
    }
    case WM_DPICHANGED:
      on_dpi_changed(*p, HIWORD(w), reinterpret_cast<const RECT*>(l));
      return 0;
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
    case kRateMessage:
    case kSweepStepMessage:
    case kSweepEndMessage:
      on_report(*p, message, w, l);
      return 0;
    case WM_CLOSE:
      on_close(*p);
      return 0;
    case kOpenedMessage:
      on_opened(*p, report_of<OpenedRecord>(l));
      return 0;
    case kOpeningProgressMessage:
      on_opening_progress(*p, w, l);
      return 0;
    case kDetailMessage:
      on_detail(*p, l);
      return 0;
    case WM_DESTROY:
      on_destroy(*p);
      return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

}  // namespace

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
  panel.dpi = dpi_of(nullptr);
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
    if (enter_in_volts_box(panel, message)) continue;
    // Tab, Shift+Tab and the arrows move between the controls, as in a dialog.
    if (IsDialogMessageW(window, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace esao::panel
