// The panel's settings, in the user's own profile only (never beside the library): the
// window's place and size (and the DPI it was measured at), and the rate.
#pragma once

#include <windows.h>

namespace esao::panel {

struct Panel;

void save_settings(const Panel& p);
// The window's place from the settings, if it still fits on the screen: left, top, width
// and height.
RECT initial_place(const Panel& p);

}  // namespace esao::panel
