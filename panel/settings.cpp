#include "panel/settings.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "panel/chart_scale.h"
#include "panel/controls.h"
#include "panel/panel_state.h"
#include "panel/resource.h"
#include "panel/trigger_window.h"
#include "panel/units.h"
#include "program_support/inputs.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

using program_support::kInputLabels;

// The file named by ESAO_PANEL_SETTINGS (a copy of the panel carried on a stick, or a test
// of its own), else panel.ini in the user's profile.
std::wstring settings_path() {
  std::wstring named = program_support::environment_variable(L"ESAO_PANEL_SETTINGS");
  if (!named.empty()) return named;
  std::wstring folder = program_support::environment_variable(L"APPDATA");
  if (folder.empty()) return {};
  folder += L"\\KELDOR_ESAOUSB_FP";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\panel.ini";
}

// The profile functions write UTF-16 only to a file that already is (else the ANSI code
// page, which has no "Ω" and no "µ" in some languages): a new file is made UTF-16, and one
// an older panel wrote in ANSI is turned into UTF-16 first.
void make_unicode(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  std::string old;
  if (file != INVALID_HANDLE_VALUE) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0 &&
           old.size() < 1 << 20) {
      old.append(buffer, got);
    }
    CloseHandle(file);
    if (old.size() >= 2 && old[0] == '\xff' && old[1] == '\xfe') return;
  }
  std::wstring text = L"\xfeff";
  if (!old.empty()) {
    int size = MultiByteToWideChar(CP_ACP, 0, old.data(), static_cast<int>(old.size()), nullptr, 0);
    std::wstring converted(size, L'\0');
    MultiByteToWideChar(CP_ACP, 0, old.data(), static_cast<int>(old.size()), converted.data(),
                        size);
    text += converted;
  }
  file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)), &written,
            nullptr);
  CloseHandle(file);
}

std::wstring read_text(const std::wstring& path, const wchar_t* section, const std::wstring& key) {
  wchar_t value[512] = L"";
  GetPrivateProfileStringW(section, key.c_str(), L"", value, 512, path.c_str());
  return value;
}

}  // namespace

void save_settings(const Panel& p) {
  std::wstring path = settings_path();
  if (path.empty()) return;
  make_unicode(path);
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
  // What the chart shows: the inputs ticked, the window's length, the axes fitted or not.
  // The user's own ticks: while a record shows, those of the live chart it took the place of.
  std::wstring shown;
  for (int i = 0; i < kInputCount; ++i) {
    if (!(p.viewing_record ? p.live_ticks[i] : ticked(p, IDC_INPUT_SHOW + i))) continue;
    shown += (shown.empty() ? L"" : L",") + program_support::wide_of_utf8(kInputLabels[i]);
  }
  WritePrivateProfileStringW(L"panel", L"shown", shown.empty() ? L"none" : shown.c_str(),
                             path.c_str());
  put(L"window", std::lround(p.window_seconds));
  put(L"fit", p.fitted ? 1 : 0);
  // Each input's unit; an input in volts has none.
  for (int i = 0; i < kInputCount; ++i) {
    const InputScale& s = p.scales[i];
    const std::wstring label = program_support::wide_of_utf8(kInputLabels[i]);
    auto put_text = [&](const wchar_t* what, const std::string& text) {
      WritePrivateProfileStringW(L"units", (label + L"_" + what).c_str(),
                                 s.scaled() ? program_support::wide_of_utf8(text).c_str() : nullptr,
                                 path.c_str());
    };
    put_text(L"quantity", s.quantity);
    put_text(L"unit", s.unit);
    put_text(L"a", program_support::exact(s.a));
    put_text(L"b", program_support::exact(s.b));
  }
  save_levels(p, path);
}

void load_settings(Panel& p) {
  std::wstring path = settings_path();
  if (path.empty() || GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) return;
  // The inputs ticked: the labels listed, "none", or all when the key is missing.
  std::wstring shown = read_text(path, L"panel", L"shown");
  if (!shown.empty()) {
    for (int i = 0; i < kInputCount; ++i) {
      std::wstring label = program_support::wide_of_utf8(kInputLabels[i]);
      bool listed = (L"," + shown + L",").find(L"," + label + L",") != std::wstring::npos;
      SendMessageW(p.control(IDC_INPUT_SHOW + i), BM_SETCHECK, listed ? BST_CHECKED : BST_UNCHECKED,
                   0);
    }
  }
  UINT window = GetPrivateProfileIntW(L"panel", L"window", 0, path.c_str());
  for (size_t k = 0; k < kTimeWindowCount; ++k) {
    if (kTimeWindows[k] != window) continue;
    p.window_seconds = kTimeWindows[k];
    SendMessageW(p.control(IDC_WINDOW), CB_SETCURSEL, k, 0);
  }
  p.fitted = GetPrivateProfileIntW(L"panel", L"fit", 0, path.c_str()) == 1;
  SendMessageW(p.control(IDC_FIT), BM_SETCHECK, p.fitted ? BST_CHECKED : BST_UNCHECKED, 0);
  for (int i = 0; i < kInputCount; ++i) {
    const std::wstring label = program_support::wide_of_utf8(kInputLabels[i]);
    auto get = [&](const wchar_t* what) {
      return program_support::utf8_of_wide(read_text(path, L"units", label + L"_" + what));
    };
    // A scale is taken as the dialog would take it typed, or not at all.
    InputScale scale;
    if (read_scale(get(L"quantity"), get(L"unit"), get(L"a"), get(L"b"), scale).ok()) {
      p.scales[i] = scale;
    }
  }
  load_levels(p, path);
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
