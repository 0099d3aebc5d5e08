// Saving a bitmap as a PNG file with GDI+ (part of Windows).
#pragma once

#include <windows.h>

#include <string>

namespace esao::panel {

// True when written.
bool save_png(HBITMAP bitmap, const std::wstring& path);

}  // namespace esao::panel
