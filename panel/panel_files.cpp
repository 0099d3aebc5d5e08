#include "panel/panel_files.h"

#include <commdlg.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "panel/chart_window.h"
#include "panel/panel_state.h"
#include "panel/png_file.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "program_support/inputs.h"
#include "program_support/watch_csv.h"
#include "program_support/windows_text.h"

namespace esao::panel {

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
  for (int i = 0; i < kInputCount; ++i) {
    if (ticked(p, IDC_INPUT_SHOW + i)) p.recording_layout.inputs.push_back(i);
  }
  if (p.recording_layout.inputs.empty()) {
    for (int i = 0; i < kInputCount; ++i) p.recording_layout.inputs.push_back(i);
  }
  std::string header = program_support::csv_header(p.recording_layout);
  std::fwrite(header.data(), 1, header.size(), file);
  p.recording = file;
  p.recording_path = path;
  p.recording_start = p.last.seconds;
  set_text(p, IDC_RECORD, p.text(IDS_STOP_RECORD));
  set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_RECORDING), {path}));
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
  for (int i = 0; i < kInputCount; ++i) {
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

}  // namespace esao::panel
