// The panel's files: the file dialogs, recording the live readings as the probe's watch CSV,
// opening a record, and saving the chart as a PNG.
#pragma once

#include <windows.h>

#include <string>

namespace esao::panel {

struct Panel;
struct Reading;

// A file chosen in the open or save dialog, or empty.
std::wstring ask_file(Panel& p, bool save, UINT filter_id, const wchar_t* extension);
// Starts recording to a file the user chooses, or stops the recording.
void toggle_record(Panel& p);
// A reading's row, when recording; a row that cannot be written ends the recording.
void write_record_row(Panel& p, const Reading& reading);
// Opens `path` (or a file the user chooses) in the chart.
void open_record(Panel& p, std::wstring path);
// The chart as shown, saved as a PNG the user chooses.
void save_view(Panel& p);

}  // namespace esao::panel
