// The main window's controls, made from one table (id, class, text, style): its order is the
// tab order. The layout that flows with the window's size, its DPI and the texts shown, and
// the colours of the rows.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace esao::panel {

struct Panel;

struct ControlEntry {
  int id;
  const wchar_t* window_class;
  UINT text;  // string id, or 0
  DWORD style;
};
// In creation order, which is the tab order.
std::vector<ControlEntry> control_table();
// Every control of the table, with its text and font, and the lists filled.
void create_controls(Panel& p, HINSTANCE instance);
// The panel's font for its DPI (the user's message font), given to every control.
void apply_font(Panel& p);
// Every control moved to its place for the window's size, DPI and texts: each text as many
// lines as it needs at the width it gets; the outputs go under the chart when the left column
// would not hold them.
void layout(Panel& p);
// After a control's text changed: the layout again if the text now needs another height (at
// the end of the batch, if one is open).

void text_changed(Panel& p, int id);
// While one lives, texts changed lay the window out once, when the last batch ends (a
// library loaded changes a dozen texts, a reading several).
class LayoutBatch {
 public:
  explicit LayoutBatch(Panel& p);
  ~LayoutBatch();
  LayoutBatch(const LayoutBatch&) = delete;
  LayoutBatch& operator=(const LayoutBatch&) = delete;

 private:
  Panel& p_;
};
// The smallest window the layout holds, in DIP.
inline constexpr int kMinimumWidth = 800, kMinimumHeight = 540;
// The smallest window the layout holds, within the work area of the window's monitor.
POINT minimum_window_size(Panel& p);
// WM_CTLCOLORSTATIC: the rows' colour swatches and the warnings in red.
LRESULT on_color_static(Panel& p, HDC dc, HWND control);
// The red of a warning, on the main window and in the dialogs.
inline constexpr COLORREF kWarningRed = RGB(0xc0, 0, 0);
// A dialog's problem line (what was typed wrong, said under the boxes) in the warnings' red,
// on the dialog's own face: what its WM_CTLCOLORSTATIC returns for that line.
INT_PTR problem_line_colour(HDC dc);
// A problem said in a dialog's problem line, and the box it is about chosen, its text selected
// for typing anew.
void say_problem(HWND dialog, int line, int box, const std::wstring& problem);
// The rate chosen in the list, readings a second.
int chosen_rate(const Panel& p);

}  // namespace esao::panel
