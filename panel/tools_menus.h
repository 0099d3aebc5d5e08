// The menus of the tools of an experiment and the basics around them: File > Exit, the Edit
// menu (the view's data and picture copied), the Units menu (units_window's), the Chart menu
// (the cursors, what the X axis shows), Help > About; and their commands.
#pragma once

#include <windows.h>

namespace esao::panel {

struct Panel;

// The tools' menus appended to the menu bar, whose first menu is File.
void add_tool_menus(Panel& p, HMENU bar);
// A command of the tools' menus (or their shortcuts) carried out; false for any other.
bool on_tool_command(Panel& p, int id);

}  // namespace esao::panel
