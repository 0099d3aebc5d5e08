// probe: a console host of KELDOR_ESAOUSB_FP.dll. It loads the library the way a
// measurement program does (by path, exports looked up by name, std family) and shows the
// interface through it: a panel of every channel, one input, setting outputs and relays,
// and watching the inputs live or as CSV. `probe --help` lists the commands.
#include <windows.h>

#include <string>
#include <vector>

#include "host_common/inputs.h"
#include "host_common/windows_text.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/text_layout.h"

namespace probe {
namespace {

using esao::host::utf8_of_wide;

std::vector<std::string> arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8_of_wide(wide[i]));
  LocalFree(wide);
  return args;
}

int main_of_probe() {
  Invocation invocation;
  try {
    invocation = read_invocation(arguments());
  } catch (const UsageError& error) {
    err().write("probe: " + error.message + "\nRun 'probe --help' for the commands.\n");
    return kUsage;
  }
  if (invocation.help) {
    out().write(kHelp);
    return kDone;
  }
  std::wstring path = invocation.dll.empty()
                          ? esao::host::module_directory(nullptr) + L"KELDOR_ESAOUSB_FP.dll"
                          : esao::host::wide_of_utf8(invocation.dll);
  Library library;
  std::string message;
  if (load_library(path, library, message) != LoadResult::kLoaded) {
    err().write("probe: " + message + "\n");
    return kNoLibrary;
  }
  for (size_t i = 0; i < invocation.commands.size(); ++i) {
    if (i > 0) out().write("\n");
    int status = run(library, invocation.commands[i]);
    if (status != kDone) return status;
  }
  return kDone;
}

}  // namespace
}  // namespace probe

int main() { return probe::main_of_probe(); }
