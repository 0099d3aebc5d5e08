#include "panel/panel_state.h"

namespace esao::panel {

Panel* panel_of(HWND window) {
  return reinterpret_cast<Panel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void set_text(Panel& p, int id, const std::wstring& text) {
  HWND control = p.control(id);
  // Only a change is written, so that ten readings a second do not make the rows flicker.
  wchar_t now[512];
  GetWindowTextW(control, now, 512);
  if (text != now) SetWindowTextW(control, text.c_str());
}

bool ticked(const Panel& p, int id) {
  return SendMessageW(p.control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace esao::panel
