// probe: a console host of KELDOR_ESAOUSB_FP.dll. It loads the library the way a
// measurement program does (by path, exports looked up by name, std family) and shows the
// interface through it: a panel of every channel, one input, setting outputs and relays,
// and watching the inputs live or as CSV. `probe --help` lists the commands.
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>

#include "probe/commands.h"
#include "probe/console.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::probe {
namespace {

using esao::program_support::default_library_path;
using esao::program_support::is_the_library;
using esao::program_support::load_library;
using esao::program_support::LoadResult;
using esao::program_support::utf8_of_wide;

std::atomic<bool> interruption{false};

BOOL WINAPI on_console_signal(DWORD signal) {
  if (signal == CTRL_C_EVENT || signal == CTRL_BREAK_EVENT) {
    interruption = true;
    return TRUE;
  }
  return FALSE;
}

std::vector<std::string> arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8_of_wide(wide[i]));
  LocalFree(wide);
  return args;
}

// The simulator says whether it took its scenario; a run on inputs nobody wrote would look
// like a success.
int check_scenario(const Library& library, const Invocation& invocation) {
  const SimulatorHooks& sim = library.simulator;
  if (sim.scenario_errors == nullptr) {
    if (invocation.scenario.empty()) return kDone;
    err().write("probe: --scenario needs the simulator as the driver, and " +
                (library.driver_path.empty()
                     ? std::string("no esaousb.dll was loaded")
                     : utf8_of_wide(library.driver_path) + " is not the simulator") +
                "\n");
    return kScenarioRefused;
  }
  std::string errors = sim.scenario_errors();
  if (errors.empty()) return kDone;
  std::string what = sim.scenario_summary ? sim.scenario_summary() : sim.scenario_path();
  err().write("probe: the simulator did not apply its scenario: " + what +
              "\n  (its messages above say why; no command was run)\n");
  return kScenarioRefused;
}

// A record of the calls that the simulator was asked for and did not write (another
// simulator holds the file, a full disk) fails the run as any output that cannot be written.
int check_record(const Library& library) {
  const SimulatorHooks& sim = library.simulator;
  std::string problem = sim.record_problem != nullptr ? sim.record_problem() : "";
  if (problem.empty()) return kDone;
  err().write("probe: the simulator's record of the calls failed: " + problem + "\n");
  return kOutputFailed;
}

int run_all(const Invocation& invocation) {
  if (!invocation.scenario.empty()) {
    SetEnvironmentVariableW(L"ESAOUSB_SIM_SCENARIO",
                            esao::program_support::wide_of_utf8(invocation.scenario).c_str());
  }
  std::wstring path = invocation.dll.empty() ? default_library_path()
                                             : esao::program_support::wide_of_utf8(invocation.dll);
  Library library;
  std::string message;
  if (load_library(path, library, message) != LoadResult::kLoaded) {
    err().write("probe: " + message + "\n");
    return kNoLibrary;
  }
  if (!is_the_library(library, message)) {
    err().write("probe: " + message + "\n");
    return kMissingExport;
  }
  if (int status = check_scenario(library, invocation); status != kDone) return status;
  for (size_t i = 0; i < invocation.commands.size(); ++i) {
    if (interrupted()) break;
    if (i > 0) out().write("\n");
    int status = run(library, invocation.commands[i]);
    if (status != kDone) return status;
  }
  if (interrupted()) return kInterrupted;
  return check_record(library);
}

int main_of_probe() {
  program_support::keep_dlls_out_of_the_current_folder();
  Invocation invocation;
  try {
    invocation = read_invocation(arguments());
  } catch (const UsageError& error) {
    err().write("probe: " + error.message + "\nRun 'probe --help' for the commands.\n");
    return kUsage;
  }
  SetConsoleCtrlHandler(on_console_signal, TRUE);
  int status;
  try {
    if (invocation.help) {
      out().write(kHelp);
      return kDone;
    }
    status = run_all(invocation);
  } catch (const OutputFailed& failure) {
    err().write("probe: cannot write the output: " +
                esao::program_support::windows_error_text(failure.error) + "\n");
    return kOutputFailed;
  }
  if (status == kInterrupted)
    err().write("probe: interrupted; the rest of the chain was not run\n");
  return status;
}

}  // namespace

bool interrupted() { return interruption; }

}  // namespace esao::probe

int main() { return esao::probe::main_of_probe(); }
