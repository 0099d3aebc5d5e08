// The panel's main window: the worker's reports, the user's commands, and a window procedure
// that only dispatches; its state (panel_state.h), controls, chart, files, settings and
// texts each in a file of their own.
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

}  // namespace esao::panel
