// The inputs' units on the window's side: the Units menu (an item per input, naming its
// unit), the dialog that sets an input's unit, and each row's value in its unit.
#pragma once

#include <windows.h>

namespace esao::panel {

struct Panel;
struct Reading;

// The Units menu, appended to the menu bar, its items named for the units as they are.
void add_units_menu(Panel& p, HMENU bar);
// The menu's items named for the units as they are now.
void name_units_menu(Panel& p);
// A command of the Units menu: the dialog of that input's unit; false for any other command.
bool on_units_command(Panel& p, int id);
// Each row's value in its unit: empty for an input in volts, or that does not answer.
void show_values(Panel& p, const Reading& reading);

}  // namespace esao::panel
