/*
 * Asks for file names, writes readings to a running record, loads a record into the chart and
 * saves the chart's picture. Loading crosses threads: open_record notes the path and starts a
 * detached thread, which reads and parses without touching the Panel and posts an OpenedRecord
 * back, and on_opened then changes the Panel on the window's thread. The path and the opening
 * number travel with the result, so that one no longer wanted can be dropped.
 */
#include "panel/panel_files.h"

#include <commdlg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "panel/chart_window.h"
#include "panel/panel_state.h"
#include "panel/png_file.h"
#include "panel/record_file.h"
#include "panel/record_opening.h"
#include "panel/resource.h"
#include "panel/sharing_window.h"
#include "panel/texts.h"
#include "panel/timed_record_window.h"
#include "panel/units.h"
#include "program_support/inputs.h"
#include "program_support/watch_csv.h"
#include "program_support/windows_text.h"

namespace esao::panel {

std::wstring ask_file(Panel& p, bool save, UINT filter_id, const wchar_t* extension, HWND owner) {
  wchar_t path[MAX_PATH] = L"";
  std::wstring filter = p.text(filter_id);
  // The dialog wants its filter as strings separated by nulls, which a text resource cannot easily
  // carry, so the resource uses bars instead.
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  // The filter list must end in two nulls: this one and the one c_str() supplies.
  filter += L'\0';
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner != nullptr ? owner : p.window;
  ofn.lpstrFilter = filter.c_str();
  ofn.lpstrFile = path;
  ofn.nMaxFile = MAX_PATH;
  ofn.lpstrDefExt = extension;
  ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST;
  BOOL chosen = save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn);
  // Cancelling and a failed dialog both give an empty path, which callers take as nothing to do.
  return chosen ? std::wstring(path) : std::wstring();
}

void toggle_record(Panel& p) {
  if (p.recording != nullptr) {
    end_record(p, L"");
    return;
  }
  std::wstring path = ask_file(p, true, IDS_CSV_FILTER, L"csv");
  if (path.empty()) return;
  begin_record(p, path, RecordPlan{});
}

void write_record_row(Panel& p, const Reading& reading) {
  if (p.recording == nullptr) return;
  bool answered[kInputCount];
  for (int i = 0; i < kInputCount; ++i) {
    // One flag per input serves both the volts and the unit cells, so an input that did not answer
    // is treated alike in both.
    answered[i] = !looks_unplugged(reading.points[i], reading.codes[i]);
  }
  std::vector<double> values;  // NaN where the interface did not answer: "unplugged"
  // Values go in the order of the layout's inputs, not by input number, to line up with the
  // record's columns.
  for (int input : p.recording_layout.inputs) {
    values.push_back(answered[input] ? reading.volts[input] : NAN);
  }
  std::string row = with_cells(
      program_support::csv_row(p.recording_layout, record_seconds(p, reading), "", values),
      unit_row_cells(p.recording_layout, p.recording_scales, reading.volts, answered));
  // With the record's own cells, as its schedule takes the reading.
  write_scheduled_row(p, reading, std::move(row));
}

namespace {

// The texts a reading off the window's thread may need, in the window's language.
struct OpeningTexts {
  // Copied before the thread starts, so that the thread never reads the Panel for them.
  std::wstring too_large, no_memory, no_line_end;
};

// The whole file at `path`, or why not.
std::wstring read_whole_file(const std::wstring& path, const OpeningTexts& texts,
                             std::string& text) {
  // Sharing for writing lets a file be opened while another handle, such as a recording's, still
  // writes to it.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return wide(program_support::windows_error_text(GetLastError()));
  }
  std::wstring problem;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    problem = wide(program_support::windows_error_text(GetLastError()));
  } else if (static_cast<uint64_t>(size.QuadPart) > kLargestWholeBytes) {
    problem = refusal(file, size.QuadPart, texts.too_large, texts.no_line_end);
  } else {
    // What the file holds as it is opened, every byte of it.
    text.resize(static_cast<size_t>(size.QuadPart));
    // ReadFile may return less than asked, so reading goes on until the size taken at opening is
    // reached, at most 1 MiB at a time: a file of 2.5 MiB takes at least three reads.
    size_t got = 0;
    DWORD read = 0;
    while (got < text.size() &&
           ReadFile(file, text.data() + got,
                    static_cast<DWORD>(std::min<size_t>(text.size() - got, 1 << 20)), &read,
                    nullptr) &&
           read > 0) {
      got += read;
    }
    if (got < text.size()) problem = wide(program_support::windows_error_text(GetLastError()));
  }
  CloseHandle(file);
  return problem;
}

// Reads and parses a record off the window's thread (a large file takes seconds), and
// posts what it found to the window.
void read_record_file(HWND window, std::wstring path, OpeningTexts texts, unsigned opening) {
  auto opened = std::make_unique<OpenedRecord>();
  opened->path = std::move(path);
  opened->opening = opening;
  // An exception leaving a thread's function would end the whole program, so running out of memory
  // becomes a message like any other problem.
  try {
    // The whole file is read only when read_streamed returns false; otherwise what it put in
    // `opened` is posted as it stands.
    if (!read_streamed(window, opening, *opened)) {
      std::string text;
      opened->problem = read_whole_file(opened->path, texts, text);
      if (opened->problem.empty()) opened->problem = wide(read_record(text, opened->traces));
    }
  } catch (const std::bad_alloc&) {
    opened->traces.clear();
    opened->problem = texts.no_memory;
  }
  // The message owns the record only once it is posted. If posting fails, for instance because the
  // window has gone, the unique_ptr still frees it.
  if (PostMessageW(window, kOpenedMessage, 0, reinterpret_cast<LPARAM>(opened.get()))) {
    opened.release();
  }
}

// A reader's message cut to what a message box shows on any screen (a file of a thousand
// columns names them all): whole items of a list, then an ellipsis.
std::wstring shortened(const std::wstring& message) {
  constexpr size_t kLongest = 400;
  if (message.size() <= kLongest) return message;
  // Cuts at the last separator starting at or before character 400, unless that would lose over
  // half: a separator at 390 cuts there, but if the last is at 150, the cut falls at 400, inside
  // an item.
  size_t cut = message.rfind(L", ", kLongest);
  return message.substr(0, cut == std::wstring::npos || cut < kLongest / 2 ? kLongest : cut) +
         L", \u2026";
}

}  // namespace

void open_record(Panel& p, std::wstring path) {
  if (path.empty()) path = ask_file(p, false, IDS_CSV_FILTER, L"csv");
  if (path.empty()) return;
  // Set before the thread starts, as on_opened compares the result's path with it. A second
  // request overwrites it.
  p.opening_path = path;
  set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_OPENING), {path}));
  // The thread gets its own copies of the path and texts, and begin_opening runs here, on the
  // calling thread, so numbers follow the order of the requests.
  std::thread(
      read_record_file, p.window, path,
      OpeningTexts{p.text(IDS_TOO_LARGE), p.text(IDS_NO_MEMORY), p.text(IDS_NOT_A_RECORD_HEAD)},
      begin_opening())
      .detach();
}

void on_opened(Panel& p, std::unique_ptr<OpenedRecord> opened) {
  // Of two records asked for one after the other, the later is shown; one stopped, none.
  if (!opening_current(opened->opening) || opened->path != p.opening_path) return;
  p.opening_path.clear();
  const std::wstring& path = opened->path;
  if (!opened->problem.empty()) {
    // A failed opening leaves the chart, its traces and the ticks as they were.
    set_text(p, IDC_STATUS, p.text(IDS_STATUS_READY));
    MessageBoxW(p.window,
                format_text(p.text(IDS_CANNOT_OPEN), {path, shortened(opened->problem)}).c_str(),
                p.text(IDS_WINDOW_TITLE).c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  // Saved only when coming from the live chart: with a record already shown, the boxes hold that
  // record's ticks, which would overwrite the live ones.
  if (!p.viewing_record) {
    for (int i = 0; i < kInputCount; ++i) p.live_ticks[i] = ticked(p, IDC_INPUT_SHOW + i);
  }
  p.record = std::move(opened->traces);
  take_index(p, *opened);
  p.viewing_record = true;
  TimeSpan span = time_span(p.record);
  TimeSpan view = opening_view(span);
  p.view_from = view.from;
  p.view_to = view.to;
  // Clears every box first, so that just the inputs with a trace in this record end up ticked.
  for (int i = 0; i < kInputCount; ++i) {
    SendMessageW(p.control(IDC_INPUT_SHOW + i), BM_SETCHECK, BST_UNCHECKED, 0);
  }
  for (const Trace& trace : p.record) {
    SendMessageW(p.control(IDC_INPUT_SHOW + trace.input), BM_SETCHECK, BST_CHECKED, 0);
  }
  set_text(
      p, IDC_STATUS,
      format_text(p.text(opened->warning.empty() ? IDS_STATUS_OPENED : IDS_STATUS_OPENED_WARNING),
                  {path, number(span.from, "%.3f"), number(span.to, "%.3f"), opened->warning}));
  InvalidateRect(p.chart, nullptr, FALSE);
}

void save_view(Panel& p) {
  std::wstring path = ask_file(p, true, IDS_PNG_FILTER, L"png");
  if (path.empty()) return;
  // The chart as drawn, with its legend.
  HBITMAP bitmap = chart_picture(p);
  bool saved = save_png(bitmap, path);
  // The bitmap from chart_picture is this function's to free, whether or not the save succeeded.
  DeleteObject(bitmap);
  set_text(p, IDC_STATUS, format_text(p.text(saved ? IDS_STATUS_SAVED : IDS_CANNOT_WRITE), {path}));
}

}  // namespace esao::panel
