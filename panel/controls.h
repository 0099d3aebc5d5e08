// The main window's controls, made from one table (id, class, text, style, place): its order
// is the tab order; the layout that follows the window's size and the colours of the rows.
#pragma once

#include <windows.h>

#include <vector>

namespace esao::panel {

struct Panel;

// Where a control goes: a fixed place in the left column (DIP), or a rule that follows the
// window's size.
enum class Place { kFixed, kRight, kChart, kStatus, kPointer };

struct ControlEntry {
  int id;
  const wchar_t* window_class;
  UINT text;  // string id, or 0
  DWORD style;
  Place place;
  int x, y, w, h;  // DIP; for kRight, x counts from the right column's left edge
};
// In creation order, which is the tab order.
std::vector<ControlEntry> control_table();
// Every control of the table, with its text and font, and the lists filled.
void create_controls(Panel& p, HINSTANCE instance);
// Every control moved to its place for the window's size.
void layout(Panel& p);
// WM_CTLCOLORSTATIC: the rows' colour swatches and the warnings in red.
LRESULT on_color_static(Panel& p, HDC dc, HWND control);
// The rate chosen in the list, readings a second.
int chosen_rate(const Panel& p);

}  // namespace esao::panel
