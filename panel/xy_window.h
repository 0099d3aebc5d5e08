// An input against another input or an output, on the window's side: the X axis chosen in
// the Chart menu (time, an input, an output), and what the chart view takes of it.
#pragma once

#include <windows.h>

namespace esao::panel {

struct Panel;
struct ChartView;

// The X axis' items, appended to the Chart menu.
void add_x_items(Panel& p, HMENU chart_menu);
// A command choosing the X axis; false for any other command.
bool on_x_command(Panel& p, int id);
// The view drawn against the channel chosen, when it is not time: its readings (live, or
// the record's), its unit and axis, and the traces without that channel's own.
void put_x(const Panel& p, ChartView& view);

}  // namespace esao::panel
