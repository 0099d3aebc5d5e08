// The panel's main window and its strip chart: one window class each, a window procedure
// that only dispatches, and the state in one struct reached through the window's user data.
#pragma once

#include <windows.h>

#include <string>

namespace esao::panel {

struct Options {
  std::wstring library_path;  // the DLL to load
  std::wstring open_path;     // a record to open at once, or empty
  int rate = 10;              // readings a second, 1..100
  char separator = 0;         // of the records made: ',' ';' '\t', or 0: by the user's locale
  LANGID language = 0;        // of the texts
};

// Runs the window until it closes; returns the exit code (the probe's for a library that
// cannot be used).
int run_panel_window(HINSTANCE instance, const Options& options);

// A text of the string table in `language` (English when the table lacks it).
std::wstring text_of(UINT id, LANGID language);
// The language of the user's interface, if the panel has texts for it, else English.
LANGID panel_language();

}  // namespace esao::panel
