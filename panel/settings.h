// The panel's settings, in the user's own profile only (never beside the library), or in
// the file ESAO_PANEL_SETTINGS names: the window's place and size (and the DPI it was
// measured at), the rate, what the chart shows (the inputs ticked, the window's length, the
// axes fitted) and each input's unit.
#pragma once

#include <windows.h>

namespace esao::panel {

struct Panel;

void save_settings(const Panel& p);
// What the chart shows and the inputs' units, as last saved (the controls made already).
void load_settings(Panel& p);
// The window's place from the settings, if it still fits on the screen: left, top, width
// and height.
RECT initial_place(const Panel& p);

}  // namespace esao::panel
