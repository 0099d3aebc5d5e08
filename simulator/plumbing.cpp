/*
 * Holds the state shared by the whole process: the one simulated interface, its clock and its log.
 * When the DLL loads, the log is opened first so that problems with the clock or the scenario can
 * be reported in it. Time is measured from a movable origin unless the environment freezes it.
 * Problems always go to the standard error, while ordinary log lines go only where the log was
 * directed.
 */
#include "simulator/plumbing.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cwchar>

#include "fpu/x87.h"
#include "host_common/windows_text.h"
#include "simulator/scenario_reader.h"

namespace esao::sim {
namespace {

using host::environment_variable;
using host::utf8_of_wide;
using host::windows_path;

Interface the_interface;
std::string the_scenario_path;
std::string the_scenario_errors;

LARGE_INTEGER clock_origin;
double clock_frequency = 1.0;
bool clock_frozen = false;
double frozen_seconds = 0.0;

// At most one of these is in use: open_log either sets the flag or opens a file.
HANDLE log_handle = INVALID_HANDLE_VALUE;
bool log_to_stderr = false;

void write_to(HANDLE handle, const std::string& text) {
  DWORD written;
  // GetStdHandle can give null in a process without standard handles; the text is then dropped.
  if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
}

void complain(const std::string& message) {
  std::string line = "esaousb simulator: " + message + "\n";
  write_to(GetStdHandle(STD_ERROR_HANDLE), line);
  // Skipped when the log is the standard error, where the message would appear twice.
  if (!log_to_stderr) write_to(log_handle, line);
}

// The result tells only whether the file could be opened. Sharing for writing lets it be read
// while an editor has it open.
bool read_file(const std::wstring& path, std::string& contents) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD got;
  contents.clear();
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    contents.append(buffer, got);
    // The test follows the append, so with full buffers reading stops after the 257th, at 1 MiB
    // plus 4096 bytes.
    if (contents.size() > (1u << 20)) break;  // a scenario is a few lines
  }
  CloseHandle(file);
  return true;
}

void open_log() {
  std::wstring target = windows_path(environment_variable(L"ESAOUSB_SIM_LOG"));
  if (target.empty()) return;
  if (target == L"stderr") {
    log_to_stderr = true;
    return;
  }
  // Append access without general write access puts each write at the current end of the file, so
  // processes sharing a log do not overwrite each other. Earlier contents are kept.
  log_handle = CreateFileW(target.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (log_handle == INVALID_HANDLE_VALUE) {
    complain("cannot open the log file " + utf8_of_wide(target) + " (ESAOUSB_SIM_LOG)");
  }
}

// The scenario named by ESAOUSB_SIM_SCENARIO, or else esaousb_scenario.txt next to this DLL.
void load_scenario(HINSTANCE self) {
  std::wstring path = windows_path(environment_variable(L"ESAOUSB_SIM_SCENARIO"));
  // A missing default file is normal and passes silently; a file asked for by name is worth a
  // complaint.
  bool named = !path.empty();
  if (!named) {
    path = host::module_directory(self);
    if (path.empty()) return;
    path += L"esaousb_scenario.txt";
  }
  std::string text;
  if (!read_file(path, text)) {
    if (named) {
      complain("cannot read the scenario " + utf8_of_wide(path) +
               " (ESAOUSB_SIM_SCENARIO); using the built-in inputs");
      the_scenario_errors = "cannot read the file\n";
    }
    return;
  }
  the_scenario_path = utf8_of_wide(path);
  Scenario scenario = the_interface.scenario();
  apply_scenario(text, scenario, the_scenario_errors);
  the_interface.use_scenario(scenario);
  size_t start = 0;
  while (start < the_scenario_errors.size()) {
    size_t end = the_scenario_errors.find('\n', start);
    complain(the_scenario_path + ": " + the_scenario_errors.substr(start, end - start) +
             " (line ignored)");
    start = end + 1;
  }
}

void start_clock() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  clock_frequency = static_cast<double>(frequency.QuadPart);
  QueryPerformanceCounter(&clock_origin);
  std::wstring fixed = environment_variable(L"ESAOUSB_SIM_TIME");
  // Empty text must be excluded here: wcstod would stop at its terminator and the clock would
  // freeze at 0.
  if (!fixed.empty()) {
    wchar_t* end;
    double seconds = std::wcstod(fixed.c_str(), &end);
    // The whole text must be a number: "12.5" freezes the clock, "12s" does not.
    if (*end == 0) {
      clock_frozen = true;
      frozen_seconds = seconds;
    } else {
      complain("ESAOUSB_SIM_TIME is not a number of seconds; the clock runs");
    }
  }
}

}  // namespace

Interface& simulated_interface() { return the_interface; }

double seconds_now() {
  if (clock_frozen) return frozen_seconds;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  // Subtracting the integer counts first keeps precision when the counter is large. At 10,000,000
  // ticks a second, 25,000,000 ticks make 2.5 s.
  return static_cast<double>(now.QuadPart - clock_origin.QuadPart) / clock_frequency;
}

// Has no effect on a frozen clock, which never looks at the origin.
void restart_clock() { QueryPerformanceCounter(&clock_origin); }

bool logging() { return log_to_stderr || log_handle != INVALID_HANDLE_VALUE; }

// Runs under the caller's x87 setting, which may unmask exceptions: the formatting gets its
// own.
void log_line(const char* format, ...) {
  x87::ExtendedPrecision guard;
  char text[256];
  int length = std::snprintf(text, sizeof text, "%10.3f s  ", seconds_now());
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text + length, sizeof text - length, format, arguments);
  va_end(arguments);
  // A message too long for the buffer is cut but still terminated; adding the newline afterwards
  // keeps even a cut line separate from the next.
  std::string line = std::string(text) + "\n";
  if (log_to_stderr) write_to(GetStdHandle(STD_ERROR_HANDLE), line);
  write_to(log_handle, line);
}

const std::string& scenario_path() { return the_scenario_path; }
const std::string& scenario_errors() { return the_scenario_errors; }

}  // namespace esao::sim

// Succeeds whatever happens to the log or scenario, so a bad setting does not stop the host from
// loading the DLL.
extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(self);
    esao::sim::open_log();
    esao::sim::start_clock();
    esao::sim::load_scenario(self);
  }
  return TRUE;
}
