#include "panel/settings.h"

#include <algorithm>
#include <cwchar>

#include "panel/controls.h"
#include "panel/panel_state.h"
#include "panel/resource.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

std::wstring settings_path() {
  std::wstring folder = program_support::environment_variable(L"APPDATA");
  if (folder.empty()) return {};
  folder += L"\\KELDOR_ESAOUSB_FP";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\panel.ini";
}

}  // namespace

void save_settings(const Panel& p) {
  std::wstring path = settings_path();
  if (path.empty()) return;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof placement;
  GetWindowPlacement(p.window, &placement);
  const RECT& r = placement.rcNormalPosition;
  wchar_t value[64];
  auto put = [&](const wchar_t* key, long v) {
    std::swprintf(value, 64, L"%ld", v);
    WritePrivateProfileStringW(L"panel", key, value, path.c_str());
  };
  put(L"left", r.left);
  put(L"top", r.top);
  put(L"width", r.right - r.left);
  put(L"height", r.bottom - r.top);
  put(L"rate", chosen_rate(p));
}

// The window's place from the user's settings, if it still fits on the screen.
RECT initial_place(const Panel& p) {
  RECT place{CW_USEDEFAULT, CW_USEDEFAULT, p.px(1180), p.px(760)};
  std::wstring path = settings_path();
  if (path.empty()) return place;
  auto get = [&](const wchar_t* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(L"panel", key, fallback, path.c_str()));
  };
  int left = get(L"left", -100000), top = get(L"top", -100000);
  int width = get(L"width", place.right), height = get(L"height", place.bottom);
  RECT wanted{left, top, left + width, top + height}, screen;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
  RECT inside;
  if (IntersectRect(&inside, &wanted, &screen) && width > 200 && height > 200) {
    place = {left, top, width, height};
  }
  return place;
}

}  // namespace esao::panel
