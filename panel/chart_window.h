// The strip chart: a child window of its own class that draws the live readings or a record
// opened, through chart_draw, into a bitmap of its size; the wheel and the arrow keys zoom,
// a drag and the arrows pan, and the pointer's time and volts are shown beside it.
#pragma once

#include <windows.h>

#include "panel/chart_draw.h"

namespace esao::panel {

struct Panel;

inline constexpr wchar_t kChartClass[] = L"EsaoPanelChart";

// What the chart shows now: the live readings (the last window, or the view held), or the
// record opened, with the inputs ticked.
ChartView chart_view(const Panel& p);
// A top-down 32-bit bitmap of `width` by `height` and its pixels (`bits`, null when it
// could not be made).
HBITMAP pixel_bitmap(HDC dc, int width, int height, void** bits);
// The chart drawn into a new bitmap of `bounds`' size, for painting and for saving.
HBITMAP chart_bitmap(Panel& p, HDC reference, const RECT& bounds);
// Pan and zoom act on a still view: a record, or the live chart held where it is.
void hold_view(Panel& p);
void zoom(Panel& p, double factor, double around);
void pan(Panel& p, double seconds);
// The time at `x` in the chart, as drawn last.
double seconds_at(const Panel& p, int x);

LRESULT CALLBACK chart_procedure(HWND chart, UINT message, WPARAM w, LPARAM l);

}  // namespace esao::panel
