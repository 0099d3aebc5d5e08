// Records made by the window: one begun at once (the Record button) or as the Timed record
// dialog plans it (File > Timed record...), each reading's row as the record's schedule takes
// it, its next files in a long run, and its end. The file dialog and a row's cells of the
// inputs are panel_files'.
#pragma once

#include <windows.h>

#include <string>

#include "panel/timed_record.h"

namespace esao::panel {

struct Panel;
struct Reading;

// The File menu's item of a timed record, and its command; false for any other command.
void add_record_menu_items(Panel& p, HMENU file);
bool on_record_command(Panel& p, int id);

// Opens `path` and begins a record to it as `plan` says (a record being made ends first);
// false, said in a box, when the file cannot be written.
bool begin_record(Panel& p, const std::wstring& path, const RecordPlan& plan);
// A reading's time in the record being made: its row's time_s.
double record_seconds(const Panel& p, const Reading& reading);
// `row`, a reading's row up to its inputs' cells (with its line end), written with the
// record's own cells if the schedule takes the reading; in a new file, or ending the record,
// as the schedule says. A row that cannot be written ends the record and says why.
void write_scheduled_row(Panel& p, const Reading& reading, std::string row);
// Stops the record being made; the status line then says `status` (empty: ready).
void end_record(Panel& p, const std::wstring& status);
// From the window's timer: a record whose time is up ends, though no reading comes (a slow
// interface).
void check_record_time(Panel& p);

}  // namespace esao::panel
