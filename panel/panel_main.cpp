// panel: a window that shows every channel of the interface live through
// KELDOR_ESAOUSB_FP.dll, sets its outputs and relays, and records and opens CSV records.
//   panel [--dll PATH] [--scenario FILE] [--rate N] [--separator C] [--open RECORD.csv]
//         [--help]
// The usage (IDS_USAGE) says what each option takes; --help shows it.
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

#include "panel/history.h"
#include "panel/panel_window.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "program_support/library.h"
#include "program_support/windows_text.h"

namespace {

using esao::panel::format_text;
using esao::panel::text_of;

// The rates the panel offers, as a text: "1, 2, 5, 10, 20, 50 or 100".
std::wstring rates_text(LANGID language) {
  std::wstring rates;
  const size_t count = esao::panel::kReadingRateCount;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) rates += i + 1 == count ? text_of(IDS_OR, language) : L", ";
    rates += std::to_wstring(esao::panel::kReadingRates[i]);
  }
  return rates;
}

std::wstring usage(LANGID language) {
  return format_text(text_of(IDS_USAGE, language),
                     {rates_text(language), std::to_wstring(esao::panel::kDefaultRate)});
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  esao::program_support::keep_dlls_out_of_the_current_folder();
  using namespace esao::panel;
  Options options;
  options.language = panel_language();
  options.library_path = esao::program_support::default_library_path();
  int count = 0;
  wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
  // What is wrong with the command line, said as the first line of the usage box.
  std::wstring wrong;
  bool help = false;
  for (int i = 1; i < count && wrong.empty(); ++i) {
    std::wstring arg = args[i];
    bool takes_value = arg == L"--dll" || arg == L"--scenario" || arg == L"--open" ||
                       arg == L"--separator" || arg == L"--rate";
    if (takes_value && i + 1 >= count) {
      wrong = format_text(text_of(IDS_NEEDS_VALUE, options.language), {arg});
    } else if (arg == L"--help" || arg == L"-h" || arg == L"/?") {
      help = true;
    } else if (arg == L"--dll") {
      options.library_path = esao::program_support::windows_path(args[++i]);
    } else if (arg == L"--scenario") {
      SetEnvironmentVariableW(L"ESAOUSB_SIM_SCENARIO", args[++i]);
    } else if (arg == L"--open") {
      options.open_path = args[++i];
    } else if (arg == L"--separator") {
      std::wstring c = args[++i];
      if (c == L"," || c == L";" || c == L"\t" || c == L"tab") {
        options.separator = c == L"," ? ',' : c == L";" ? ';' : '\t';
      } else {
        wrong = format_text(text_of(IDS_BAD_SEPARATOR, options.language), {c});
      }
    } else if (arg == L"--rate") {
      wchar_t* end = nullptr;
      std::wstring value = args[++i];
      long rate = std::wcstol(value.c_str(), &end, 10);
      bool offered = !value.empty() && *end == 0 &&
                     std::find(std::begin(kReadingRates), std::end(kReadingRates), rate) !=
                         std::end(kReadingRates);
      if (offered) {
        options.rate = static_cast<int>(rate);
      } else {
        wrong = format_text(text_of(IDS_BAD_RATE, options.language),
                            {value, rates_text(options.language)});
      }
    } else {
      wrong = format_text(text_of(IDS_BAD_OPTION, options.language), {arg});
    }
  }
  LocalFree(args);
  if (!wrong.empty() || help) {
    std::wstring text =
        wrong.empty() ? usage(options.language) : wrong + L"\n\n" + usage(options.language);
    MessageBoxW(nullptr, text.c_str(), L"panel",
                MB_OK | (wrong.empty() ? MB_ICONINFORMATION : MB_ICONERROR));
    return wrong.empty() ? 0 : 2;
  }
  return run_panel_window(instance, options);
}
