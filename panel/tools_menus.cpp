#include "panel/tools_menus.h"

#include "panel/cursors_window.h"
#include "panel/panel_state.h"
#include "panel/resource.h"
#include "panel/units_window.h"
#include "panel/xy_window.h"

namespace esao::panel {

void add_tool_menus(Panel& p, HMENU bar) {
  add_units_menu(p, bar);
  HMENU chart = CreatePopupMenu();
  AppendMenuW(chart, MF_STRING, IDM_CURSORS, p.text(IDS_MENU_CURSORS).c_str());
  add_x_items(p, chart);
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(chart), p.text(IDS_MENU_CHART).c_str());
}

bool on_tool_command(Panel& p, int id) {
  if (on_units_command(p, id) || on_x_command(p, id)) return true;
  if (id == IDM_CURSORS) {
    toggle_cursors(p);
    return true;
  }
  return false;
}

}  // namespace esao::panel
