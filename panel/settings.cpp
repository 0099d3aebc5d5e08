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
  put(L"dpi", p.dpi);
}

// The window's place from the user's settings, if it still fits on the screen; else a size
// that fits the screen's work area (a projector of 1024 by 768 pixels, a laptop at 150 %).
RECT initial_place(const Panel& p) {
  RECT screen;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
  const int screen_width = screen.right - screen.left, screen_height = screen.bottom - screen.top;
  RECT place{CW_USEDEFAULT, CW_USEDEFAULT, std::min<int>(p.px(1180), screen_width),
             std::min<int>(p.px(760), screen_height)};
  if (place.right < p.px(1180) || place.bottom < p.px(760)) {
    place.left = screen.left;
    place.top = screen.top;
  }
  std::wstring path = settings_path();
  if (path.empty()) return place;
  auto get = [&](const wchar_t* key, int fallback) {
    return static_cast<int>(GetPrivateProfileIntW(L"panel", key, fallback, path.c_str()));
  };
  int left = get(L"left", -100000), top = get(L"top", -100000);
  int width = get(L"width", place.right), height = get(L"height", place.bottom);
  // A size saved at another scale, at this one; never smaller than the layout holds.
  int saved_dpi = get(L"dpi", 96);
  if (saved_dpi >= 48 && saved_dpi <= 960 && saved_dpi != p.dpi) {
    width = MulDiv(width, p.dpi, saved_dpi);
    height = MulDiv(height, p.dpi, saved_dpi);
  }
  width = std::max(width, std::min<int>(p.px(kMinimumWidth), screen_width));
  height = std::max(height, std::min<int>(p.px(kMinimumHeight), screen_height));
  RECT wanted{left, top, left + width, top + height};
  RECT inside;
  if (IntersectRect(&inside, &wanted, &screen)) {
    // Never larger than the screen (the settings of a larger one, or of another scale).
    width = std::min(width, screen_width);
    height = std::min(height, screen_height);
    left = std::clamp<int>(left, screen.left, screen.right - width);
    top = std::clamp<int>(top, screen.top, screen.bottom - height);
    place = {left, top, width, height};
  }
  return place;
}

}  // namespace esao::panel
