// The chart's two cursors on the window's side: shown and hidden from the Chart menu
// (Ctrl+K), drawn as two lines on the chart, dragged with the mouse, and their readout (each
// cursor's time and every trace's value there, the differences, and min, max, mean and RMS
// between them) in a read-only box under the chart, which can be selected and copied.
#pragma once

#include <windows.h>

#include "panel/chart_draw.h"

namespace esao::panel {

struct Panel;

// The colours of the cursors' lines (near black, told apart by the UI tests).
inline constexpr COLORREF kCursorColours[2] = {RGB(0x10, 0x10, 0x10), RGB(0x11, 0x11, 0x11)};

// Shows the cursors (in the middle third of what the chart shows, the live chart held
// there) or hides them.
void toggle_cursors(Panel& p);
// The part of the chart's client area the chart is drawn in: all of it, or what the
// readout leaves.
RECT chart_area(Panel& p);
// The cursors drawn on the chart as drawn (`frame`, `view`), and their readout written.
void draw_cursors(Panel& p, HDC dc, const ChartFrame& frame, const ChartView& view);
// The cursor whose line is within a few pixels of `x` in the chart, or -1.
int cursor_near(const Panel& p, int x);
// The cursor being dragged moved to the time at `x` in the chart.
void drag_cursor(Panel& p, int x);

}  // namespace esao::panel
