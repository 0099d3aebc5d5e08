// The panel's files: the file dialogs, recording the live readings as the probe's watch CSV,
// opening a record, and saving the chart as a PNG.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "panel/record_file.h"
#include "panel/record_stream.h"

namespace esao::panel {

struct Panel;
struct Reading;

// A file chosen in the open or save dialog (over `owner`, by default the main window), or
// empty.
std::wstring ask_file(Panel& p, bool save, UINT filter_id, const wchar_t* extension,
                      HWND owner = nullptr);
// Starts recording to a file the user chooses, or stops the recording.
void toggle_record(Panel& p);
// A reading's row, when recording; a row that cannot be written ends the recording.
void write_record_row(Panel& p, const Reading& reading);
// Opens `path` (or a file the user chooses) in the chart: the file is read and parsed off
// the window's thread, and comes back as kOpenedMessage.
void open_record(Panel& p, std::wstring path);

// A record read: its traces, or why it cannot be shown.
inline constexpr UINT kOpenedMessage = WM_APP + 16;  // LPARAM owns an OpenedRecord
struct OpenedRecord {
  std::wstring path;
  std::vector<Trace> traces;
  std::wstring problem;
  std::wstring warning;                      // about a line left out, or empty
  unsigned opening = 0;                      // begin_opening's number
  std::shared_ptr<const RecordIndex> index;  // a record decimated: where its buckets begin
};
void on_opened(Panel& p, std::unique_ptr<OpenedRecord> opened);
// The chart as shown, saved as a PNG the user chooses.
void save_view(Panel& p);

}  // namespace esao::panel
