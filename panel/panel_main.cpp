// panel: a window that shows every channel of the interface live through
// KELDOR_ESAOUSB_FP.dll, sets its outputs and relays, and records and opens CSV records.
//   panel [--dll PATH] [--scenario FILE] [--rate 1..100] [--separator , ; or tab]
//         [--open RECORD.csv]
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cwchar>
#include <string>

#include "panel/panel_window.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "program_support/library.h"
#include "program_support/windows_text.h"

namespace {

constexpr wchar_t kUsage[] =
    L"panel [--dll PATH] [--scenario FILE] [--rate 1..100] [--separator , ; or tab] "
    L"[--open RECORD.csv]";

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  esao::program_support::keep_dlls_out_of_the_current_folder();
  using namespace esao::panel;
  Options options;
  options.language = panel_language();
  options.library_path = esao::program_support::default_library_path();
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  std::wstring bad;
  for (int i = 1; i < count; ++i) {
    std::wstring arg = args[i];
    bool has_value = i + 1 < count;
    if (arg == L"--dll" && has_value) {
      options.library_path = esao::program_support::windows_path(args[++i]);
    } else if (arg == L"--scenario" && has_value) {
      SetEnvironmentVariableW(L"ESAOUSB_SIM_SCENARIO", args[++i]);
    } else if (arg == L"--open" && has_value) {
      options.open_path = args[++i];
    } else if (arg == L"--separator" && has_value) {
      std::wstring c = args[++i];
      if (c == L"," || c == L";" || c == L"\t" || c == L"tab") {
        options.separator = c == L"," ? ',' : c == L";" ? ';' : '\t';
      } else {
        bad = c;
      }
    } else if (arg == L"--rate" && has_value) {
      wchar_t* end = nullptr;
      long rate = std::wcstol(args[++i], &end, 10);
      if (*end != 0 || rate < 1 || rate > 100) bad = args[i];
      options.rate = static_cast<int>(rate);
    } else {
      bad = arg;
    }
  }
  LocalFree(args);
  if (!bad.empty()) {
    std::wstring text = L"panel: cannot read '" + bad + L"'\n\n" + kUsage;
    MessageBoxW(nullptr, text.c_str(), L"panel", MB_OK | MB_ICONERROR);
    return 2;
  }
  return run_panel_window(instance, options);
}
