#include "panel/panel_state.h"

namespace esao::panel {

Panel* panel_of(HWND window) {
  return reinterpret_cast<Panel*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

void set_text(Panel& p, int id, const std::wstring& text) {
  HWND control = p.control(id);
  // Only a change is written, so that ten readings a second do not make the rows flicker.
  std::wstring now(static_cast<size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  now.resize(
      static_cast<size_t>(GetWindowTextW(control, now.data(), static_cast<int>(now.size()))));
  if (text == now) return;
  SetWindowTextW(control, text.c_str());
  // A text that needs another height than its label has moves what is below it.
  text_changed(p, id);
}

bool ticked(const Panel& p, int id) {
  return SendMessageW(p.control(id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

}  // namespace esao::panel
