// Sharing what the chart shows: its readings copied as tab-separated text for a spreadsheet,
// and its picture, with a legend under it (each trace's input, sensor, unit and colour),
// copied to the clipboard or saved as a PNG.
#pragma once

#include <windows.h>

namespace esao::panel {

struct Panel;

// The view's readings on the clipboard as a table (view_table); said in the status line.
void copy_view_data(Panel& p);
// The chart as drawn, with its legend under it: a new bitmap, 32 bits a pixel, top-down.
HBITMAP chart_picture(Panel& p);
// That picture on the clipboard; said in the status line.
void copy_view_picture(Panel& p);

}  // namespace esao::panel
