#include "panel/tools_menus.h"

#include <string>

#include "panel/cursors_window.h"
#include "panel/panel_state.h"
#include "panel/resource.h"
#include "panel/sharing_window.h"
#include "panel/texts.h"
#include "panel/units_window.h"
#include "panel/xy_window.h"
#include "program_support/library.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

HMENU popup(Panel& p, HMENU bar, UINT title) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), p.text(title).c_str());
  return menu;
}

std::wstring control_text(const Panel& p, int id) {
  wchar_t text[1024] = L"";
  GetWindowTextW(p.control(id), text, 1024);
  return text;
}

// The panel's version, and the library and driver in use as the window's lines say them.
void show_about(Panel& p) {
  const std::wstring version =
      wide(program_support::version_of(program_support::module_path(nullptr)));
  const std::wstring panel =
      version.empty() ? p.text(IDS_NO_VERSION) : format_text(p.text(IDS_VERSION), {version});
  const std::wstring text = format_text(
      p.text(IDS_ABOUT), {panel, control_text(p, IDC_LIBRARY), control_text(p, IDC_DRIVER)});
  MessageBoxW(p.window, text.c_str(), p.text(IDS_ABOUT_TITLE).c_str(), MB_OK | MB_ICONINFORMATION);
}

// Ctrl+C in a box of text (a volts box, the cursors' readout) copies what is selected there,
// as it does anywhere else.
bool copy_in_a_box(const Panel& p) {
  HWND focus = GetFocus();
  wchar_t kind[16] = L"";
  if (focus == nullptr || !IsChild(p.window, focus)) return false;
  GetClassNameW(focus, kind, 16);
  if (lstrcmpiW(kind, L"Edit") != 0) return false;
  SendMessageW(focus, WM_COPY, 0, 0);
  return true;
}

}  // namespace

void add_tool_menus(Panel& p, HMENU bar) {
  // File: Exit after what the File menu holds.
  HMENU file = GetSubMenu(bar, 0);
  if (file != nullptr) {
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(file, MF_STRING, IDM_EXIT, p.text(IDS_MENU_EXIT).c_str());
  }
  HMENU edit = popup(p, bar, IDS_MENU_EDIT);
  AppendMenuW(edit, MF_STRING, IDM_COPY_DATA, p.text(IDS_MENU_COPY_DATA).c_str());
  AppendMenuW(edit, MF_STRING, IDM_COPY_PICTURE, p.text(IDS_MENU_COPY_PICTURE).c_str());
  add_units_menu(p, bar);
  HMENU chart = popup(p, bar, IDS_MENU_CHART);
  AppendMenuW(chart, MF_STRING, IDM_CURSORS, p.text(IDS_MENU_CURSORS).c_str());
  add_x_items(p, chart);
  HMENU help = popup(p, bar, IDS_MENU_HELP);
  AppendMenuW(help, MF_STRING, IDM_ABOUT, p.text(IDS_MENU_ABOUT).c_str());
}

bool on_tool_command(Panel& p, int id) {
  if (on_units_command(p, id) || on_x_command(p, id)) return true;
  switch (id) {
    case IDM_CURSORS:
      toggle_cursors(p);
      return true;
    case IDM_COPY_DATA:
      if (!copy_in_a_box(p)) copy_view_data(p);
      return true;
    case IDM_COPY_PICTURE:
      copy_view_picture(p);
      return true;
    case IDM_EXIT:
      // As the window's close box: whatever closing asks first, it asks.
      PostMessageW(p.window, WM_CLOSE, 0, 0);
      return true;
    case IDM_ABOUT:
      show_about(p);
      return true;
  }
  return false;
}

}  // namespace esao::panel
