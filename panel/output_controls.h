// The analog outputs' controls in the main window: what the user sets with a slider or a
// volts box (sent to the worker), and the read-back each shows.
#pragma once

#include <windows.h>

#include <cstdint>

#include "panel/panel_state.h"

namespace esao::panel {

// The read-back of an output, in volts and converter points, under its controls.
void show_output(Panel& p, int output, double back_volts, int32_t back_points);
// The volts typed in an output's box sent to the library (a decimal comma taken as a point),
// or the box's warning when they are no number; a span warning for volts beyond the span.
void set_output_volts(Panel& p, int output);
// Enter in a volts box sets that output, as its Set button does; true when it did.
bool enter_in_volts_box(Panel& p, const MSG& message);
// WM_HSCROLL from an output's slider: its points shown as it moves, set once it comes to
// rest.
void on_hscroll(Panel& p, HWND slider, int code);

}  // namespace esao::panel
