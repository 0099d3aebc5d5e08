// An output sweep on the window's side: the Outputs menu, the dialog where the plan is typed
// and the sweep started and stopped, each level's read-back checked and said, and the
// inputs at each level written to the record the user names. The worker runs the sweep;
// closing the dialog leaves it running (the status line follows it, and the dialog shows it
// again when opened).
#pragma once

#include <windows.h>

#include <memory>

namespace esao::panel {

struct Panel;
struct SweepStepReport;
struct SweepEndReport;

// The Outputs menu, put before the menu bar's last menu (Help).
void add_sweep_menu(Panel& p, HMENU bar);
// A command of the Outputs menu carried out; false for any other.
bool on_sweep_command(Panel& p, int id);
// A level set and the inputs read at it: its record row, and what the window says of it.
void on_sweep_step(Panel& p, std::unique_ptr<SweepStepReport> report);
void on_sweep_end(Panel& p, std::unique_ptr<SweepEndReport> report);
// The worker is about to go (another library): a sweep running ends with it, its record
// closed whole.
void sweep_library_going(Panel& p);

}  // namespace esao::panel
