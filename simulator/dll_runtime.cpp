#include "simulator/dll_runtime.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <memory>

#include "fpu/x87.h"
#include "program_support/numbers.h"
#include "program_support/windows_text.h"
#include "simulator/record_format.h"
#include "simulator/scenario_reader.h"
#include "simulator/scenario_watch.h"

namespace esao::sim {
namespace {

using program_support::environment_variable;
using program_support::utf8_of_wide;
using program_support::windows_path;

Interface the_interface;

// ---- the clock -------------------------------------------------------------------------

LARGE_INTEGER clock_origin;
double clock_frequency = 1.0;
bool clock_running = false;  // the real clock reads 0 until the load is done
bool clock_fixed = false;    // ESAOUSB_SIM_TIME or ESAOUSB_SIM_TICK
double fixed_seconds = 0.0;
double tick_seconds = 0.0;  // ESAOUSB_SIM_TICK: the fixed clock moves this much per call

// Seconds of the performance counter since `since`.
double seconds_since(const LARGE_INTEGER& since) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - since.QuadPart) / clock_frequency;
}

double real_seconds() { return clock_running ? seconds_since(clock_origin) : 0.0; }

// ---- messages and the log ----------------------------------------------------------------

HANDLE log_handle = INVALID_HANDLE_VALUE;
bool log_to_stderr = false;
HANDLE record_handle = INVALID_HANDLE_VALUE;
std::string record_path;     // ESAOUSB_SIM_RECORD as a Windows path, UTF-8
std::string record_problem;  // why the record asked for is not (or no longer) written

// Writes all of `text`; false, with GetLastError's code, when the file took less.
bool write_to(HANDLE handle, std::string_view text) {
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return true;
  while (!text.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
      return false;
    }
    if (written == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    text.remove_prefix(written);
  }
  return true;
}

// A message for the user: on the standard error, and in the log file if there is one.
void complain(const std::string& message) {
  std::string line = "esaousb simulator: " + message + "\n";
  write_to(GetStdHandle(STD_ERROR_HANDLE), line);
  if (!log_to_stderr) write_to(log_handle, line);
}

// Each line of `lines` as a message, after `prefix`.
void complain_lines(const std::string& prefix, const std::string& lines) {
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    complain(prefix + lines.substr(start, end - start));
    start = end == std::string::npos ? lines.size() : end + 1;
  }
}

void log_lines(const std::string& prefix, const std::string& lines) {
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    log_line("%s%s", prefix.c_str(), lines.substr(start, end - start).c_str());
    start = end == std::string::npos ? lines.size() : end + 1;
  }
}

std::wstring path_from_environment(const wchar_t* name) {
  return windows_path(environment_variable(name));
}

HANDLE open_for_writing(const std::wstring& path, DWORD access, DWORD disposition,
                        const char* variable) {
  HANDLE handle = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    complain("cannot open " + utf8_of_wide(path) + " (" + variable +
             "): " + program_support::windows_error_text(GetLastError(), utf8_of_wide(path)));
  }
  return handle;
}

// The record stops: said once, on the standard error and in the log, and kept for
// SimRecordProblem.
void stop_recording(const std::string& why) {
  if (record_handle != INVALID_HANDLE_VALUE) CloseHandle(record_handle);
  record_handle = INVALID_HANDLE_VALUE;
  record_problem = why;
  complain(why);
}

void write_record(std::string_view text) {
  if (record_handle == INVALID_HANDLE_VALUE) return;
  if (!write_to(record_handle, text)) {
    DWORD error = GetLastError();
    stop_recording("cannot write the record " + record_path + " (ESAOUSB_SIM_RECORD): " +
                   program_support::windows_error_text(error, record_path) +
                   "; the calls from here on are not recorded");
  }
}

void open_log() {
  std::wstring target = path_from_environment(L"ESAOUSB_SIM_LOG");
  if (target.empty()) return;
  if (target == L"stderr") {
    log_to_stderr = true;
    return;
  }
  log_handle = open_for_writing(target, FILE_APPEND_DATA, OPEN_ALWAYS, "ESAOUSB_SIM_LOG");
}

// The record is this simulator's alone while it runs: its file is opened without letting
// anyone else write it, so that a second simulator given the same file is refused (and says
// so) instead of interleaving its lines with the first one's. The refusal holds exactly as
// long as the first simulator's process, which closes the file when it ends however it ends.
// The file is emptied only once it is ours, never under another simulator still writing it.
void open_record() {
  std::wstring target = path_from_environment(L"ESAOUSB_SIM_RECORD");
  if (target.empty()) return;
  record_path = utf8_of_wide(target);
  record_handle = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (record_handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(target.c_str());
    std::string why =
        error == ERROR_SHARING_VIOLATION
            ? "another simulator is recording to it (a record file takes one simulator at a "
              "time)"
        : attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
            ? "it is a folder, not a file"
            : program_support::windows_error_text(error, record_path);
    stop_recording("cannot record to " + record_path + " (ESAOUSB_SIM_RECORD): " + why +
                   "; this simulator records nothing");
    return;
  }
  // A restarted server of the 64-bit library adds to the record of the ones before it.
  const bool append = !environment_variable(L"ESAOUSB_SIM_RECORD_APPEND").empty();
  const bool on_disk = GetFileType(record_handle) == FILE_TYPE_DISK;
  LARGE_INTEGER size{};
  if (append) {
    if (on_disk && (!GetFileSizeEx(record_handle, &size) ||
                    !SetFilePointerEx(record_handle, LARGE_INTEGER{}, nullptr, FILE_END))) {
      DWORD error = GetLastError();
      stop_recording("cannot add to the record " + record_path + " (ESAOUSB_SIM_RECORD): " +
                     program_support::windows_error_text(error, record_path) +
                     "; this simulator records nothing");
      return;
    }
    // The header only starts a file.
    if (size.QuadPart > 0) return;
  } else if (on_disk && !SetEndOfFile(record_handle)) {
    // A device (a console, a pipe) has no end to set; a file on a disk is emptied.
    DWORD error = GetLastError();
    stop_recording("cannot empty the record " + record_path + " (ESAOUSB_SIM_RECORD): " +
                   program_support::windows_error_text(error, record_path) +
                   "; this simulator records nothing");
    return;
  }
  write_record(std::string(kRecordHeader) + "\n");
}

// ---- files ------------------------------------------------------------------------------

// Reads a whole file of at most `limit` bytes; `size` is its size even when it is larger
// (then nothing is read).
bool read_file(const std::wstring& path, uint64_t limit, std::string& contents, uint64_t& size,
               std::string& why) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    // Opening a folder as a file fails as "access denied", which sends a user looking at
    // permissions: say what it is.
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      why = "it is a folder, not a file";
    } else {
      why = program_support::windows_error_text(error, utf8_of_wide(path));
    }
    return false;
  }
  LARGE_INTEGER file_size;
  contents.clear();
  bool ok = GetFileSizeEx(file, &file_size) != 0;
  size = ok ? static_cast<uint64_t>(file_size.QuadPart) : 0;
  if (ok && size <= limit) {
    contents.resize(static_cast<size_t>(size));
    DWORD got = 0;
    size_t at = 0;
    while (at < contents.size() &&
           ReadFile(file, contents.data() + at, static_cast<DWORD>(contents.size() - at), &got,
                    nullptr) &&
           got > 0) {
      at += got;
    }
    contents.resize(at);  // a file that shrank while being read
  }
  if (!ok) why = program_support::windows_error_text(GetLastError(), utf8_of_wide(path));
  CloseHandle(file);
  return ok;
}

std::wstring folder_of(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

bool is_absolute(const std::wstring& path) {
  return (path.size() > 1 && path[1] == L':') ||
         (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

// Loads the files a scenario names, relative to `folder` ("" for the current one).
FileLoader loader_in(const std::wstring& folder) {
  return [folder](const std::string& name, std::string& contents, std::string& why) {
    std::wstring path = windows_path(program_support::wide_of_utf8(name));
    if (!is_absolute(path)) path = folder + path;
    uint64_t size = 0;
    if (!read_file(path, kReplayFileLimit, contents, size, why)) return false;
    if (size > kReplayFileLimit) {
      why = "it is " + std::to_string(size) + " bytes, over the limit of 64 MiB";
      return false;
    }
    return true;
  };
}

// ---- the scenario file ------------------------------------------------------------------

std::wstring scenario_file;  // named or next to the simulator; empty when there is none
bool scenario_named = false;
std::string the_path, the_summary;
bool file_in_use = false;  // some version of the file is applied
Messages errors("errors"), warnings("warnings");
std::string the_errors, the_warnings;

FileStamp stamp_of(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return {};
  return {
      true, (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
      (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime};
}

void keep_messages() {
  the_errors = errors.text();
  the_warnings = warnings.text();
}

void read_into(ScenarioReading& reading) {
  LARGE_INTEGER started;
  QueryPerformanceCounter(&started);
  std::string text, why;
  uint64_t size = 0;
  if (!read_file(scenario_file, kScenarioFileLimit, text, size, why)) {
    reading.errors.add("cannot read " + the_path + ": " + why);
  } else if (std::string refusal = refuse_size(size); !refusal.empty()) {
    reading.errors.add(refusal);
  } else {
    reading.applied = read_scenario(text, default_scenario(), loader_in(folder_of(scenario_file)),
                                    reading.scenario, reading.errors, reading.warnings);
  }
  reading.seconds_taken = seconds_since(started);
}

// Puts a reading in place; `first` at load, else a reread. Nothing of a file with errors is
// used: at load the built-in inputs stay, on a reread the last good version.
void take_reading(ScenarioReading& reading, bool first) {
  errors = reading.errors;
  warnings = reading.warnings;
  keep_messages();
  bool applied = reading.applied;
  if (applied) {
    the_interface.use_scenario(std::move(reading.scenario), seconds_now());
    the_summary = the_path;
    file_in_use = true;
  } else if (file_in_use) {
    the_summary = the_path + " (its last good version: the file now has errors)";
  } else {
    the_summary = the_path + " (refused; the built-in inputs are in use)";
  }
  std::string prefix = the_path + ": ";
  complain_lines(prefix, the_warnings);
  if (!applied) {
    complain_lines(prefix, the_errors);
    complain(prefix + (file_in_use ? "nothing of it is applied; keeping its last good version"
                                   : "nothing of it is applied; using the built-in inputs"));
  }
  if (logging()) {
    if (first) {
      log_line("%s read in %.3f s, before the clock started", the_path.c_str(),
               reading.seconds_taken);
    } else {
      log_line("%s changed: %s (read in %.3f s while the calls went on)", the_path.c_str(),
               applied ? "read again and applied" : "refused", reading.seconds_taken);
    }
    if (applied) log_lines("active: ", the_interface.active_faults());
  }
}

// A reread runs on a thread of its own, which holds the DLL loaded while it runs: a host
// that frees the driver meanwhile would otherwise leave it running in unloaded code.
struct Job {
  std::function<void()> run;
};

DWORD WINAPI job_thread(LPVOID parameter) {
  {
    std::unique_ptr<Job> job(static_cast<Job*>(parameter));
    x87::ExtendedPrecision guard;
    job->run();
  }
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&job_thread), &self);
  FreeLibraryAndExitThread(self, 0);
}

bool run_apart(std::function<void()> run) {
  HMODULE held = nullptr;  // released by the thread as it ends
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&job_thread), &held)) {
    return false;
  }
  auto job = std::make_unique<Job>(Job{std::move(run)});
  HANDLE thread = CreateThread(nullptr, 0, job_thread, job.get(), 0, nullptr);
  if (thread == nullptr) {
    FreeLibrary(held);
    return false;
  }
  job.release();  // the thread's now
  CloseHandle(thread);
  return true;
}

ScenarioWatch watch;

// The scenario named by ESAOUSB_SIM_SCENARIO, or else esaousb_scenario.txt next to this DLL.
void load_scenario(HINSTANCE self) {
  scenario_file = path_from_environment(L"ESAOUSB_SIM_SCENARIO");
  scenario_named = !scenario_file.empty();
  if (!scenario_named) {
    std::wstring folder = program_support::module_directory(self);
    if (!folder.empty()) scenario_file = folder + L"esaousb_scenario.txt";
  }
  the_summary = "built-in inputs (no scenario file)";
  if (scenario_file.empty()) return;
  watch = ScenarioWatch({[] { return stamp_of(scenario_file); }, read_into, run_apart});
  FileStamp stamp = stamp_of(scenario_file);
  watch.start(GetTickCount64(), stamp);
  if (!scenario_named && !stamp.exists) return;  // none beside it: fine
  the_path = utf8_of_wide(scenario_file);
  ScenarioReading reading;
  read_or_refuse(read_into, reading);
  take_reading(reading, true);
}

// GetTickCount64 reads a counter in memory: cheaper than the performance counter, and fine
// enough for a few looks a second.
void check_scenario_file() {
  if (scenario_file.empty()) return;
  ScenarioWatch::Outcome outcome = watch.check(GetTickCount64());
  if (outcome.gone && logging()) log_line("%s is gone; keeping what was read", the_path.c_str());
  if (outcome.started) {
    if (the_path.empty()) the_path = utf8_of_wide(scenario_file);
    if (logging()) log_line("%s changed: reading it again beside the calls", the_path.c_str());
  }
  if (outcome.reading) take_reading(*outcome.reading, false);
}

// Reads the clock's settings; the clock itself starts with start_clock, once the load is
// done.
void set_up_clock() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  clock_frequency = static_cast<double>(frequency.QuadPart);
  auto number = [](const wchar_t* name, double low, double high, double& value) {
    std::string text = utf8_of_wide(environment_variable(name));
    if (text.empty()) return false;
    program_support::NumberRead read = program_support::read_double(text, value);
    if (read && value >= low && value <= high) return true;
    char range[64];
    std::snprintf(range, sizeof range, "%.10g..%.10g", low, high);
    std::string why = read.out_of_range()
                          ? program_support::decimal_problem(read) + ", not seconds "
                          : std::string("is not a number of seconds ");
    complain(utf8_of_wide(name) + " " + program_support::quoted(text) + " " + why + range +
             "; it is ignored and the clock runs");
    return false;
  };
  if (number(L"ESAOUSB_SIM_TIME", 0, kLatestSeconds, fixed_seconds)) clock_fixed = true;
  if (number(L"ESAOUSB_SIM_TICK", 1e-9, 1000, tick_seconds)) {
    clock_fixed = true;
  } else {
    tick_seconds = 0.0;
  }
}

// Time 0 is when the simulator is ready, its scenario read: a replay of a large file, read
// at load, would otherwise begin seconds into its track.
void start_clock() {
  QueryPerformanceCounter(&clock_origin);
  // The 64-bit library gives every server it starts the first one's origin, so that the
  // clock (and the scenario's schedule) goes on across a restarted server.
  uint64_t origin = 0;
  if (program_support::read_uint64(utf8_of_wide(environment_variable(L"ESAOUSB_SIM_CLOCK_ORIGIN")),
                                   origin) &&
      origin > 0 && origin <= static_cast<uint64_t>(clock_origin.QuadPart)) {
    clock_origin.QuadPart = static_cast<LONGLONG>(origin);
  }
  clock_running = true;
}

void wait_milliseconds(double ms) {
  if (!(ms > 0)) return;
  double until = real_seconds() + ms / 1000.0;
  // Sleep for the bulk, then spin the last millisecond: Sleep's granularity is coarse.
  for (double left = until - real_seconds(); left > 0.0015; left = until - real_seconds()) {
    Sleep(static_cast<DWORD>((left - 0.001) * 1000.0));
  }
  while (real_seconds() < until) {
  }
}

}  // namespace

Interface& simulated_interface() { return the_interface; }

CallTime begin_driver_call(int32_t op, int32_t argument, uint64_t volts_bits) {
  wait_milliseconds(the_interface.latency_ms());
  if (tick_seconds > 0) fixed_seconds += tick_seconds;
  check_scenario_file();
  the_interface.log_call(op, argument, volts_bits);
  CallTime now(seconds_now);
  the_interface.advance(now);
  return now;
}

void record_call(const CallTime& time, int32_t op, int32_t argument, uint64_t volts_bits,
                 bool has_result, uint32_t result) {
  if (record_handle == INVALID_HANDLE_VALUE) return;
  // One write a call, so that a host that crashes leaves every call before it on disk.
  write_record(record_line(time.seconds(), op, argument, volts_bits, has_result, result));
}

double seconds_now() { return clock_fixed ? fixed_seconds : real_seconds(); }

void restart_clock() {
  QueryPerformanceCounter(&clock_origin);
  if (tick_seconds > 0) fixed_seconds = 0.0;
}

bool logging() { return log_to_stderr || log_handle != INVALID_HANDLE_VALUE; }

// Runs under the caller's x87 setting, which may unmask exceptions: the formatting gets its
// own.
void log_line(const char* format, ...) {
  x87::ExtendedPrecision guard;
  char text[512];
  int length = std::snprintf(text, sizeof text, "%10.3f s  ", seconds_now());
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text + length, sizeof text - length, format, arguments);
  va_end(arguments);
  std::string line = std::string(text) + "\n";
  if (log_to_stderr) write_to(GetStdHandle(STD_ERROR_HANDLE), line);
  write_to(log_handle, line);
}

const std::string& scenario_path() { return the_path; }
const std::string& scenario_errors() { return the_errors; }
const std::string& scenario_warnings() { return the_warnings; }
const std::string& scenario_summary() { return the_summary; }
const std::string& record_failure() { return record_problem; }

int apply_scenario_text(std::string_view text) {
  x87::ExtendedPrecision guard;
  Scenario scenario;
  bool applied =
      read_scenario(text, default_scenario(), loader_in(L""), scenario, errors, warnings);
  keep_messages();
  if (applied) {
    the_interface.use_scenario(scenario, seconds_now());
    the_summary = "a scenario given by SimApplyScenario";
    if (logging()) log_lines("active: ", the_interface.active_faults());
  }
  return applied ? 0 : errors.count();
}

}  // namespace esao::sim

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(self);
    esao::x87::ExtendedPrecision guard;
    esao::sim::open_log();
    esao::sim::open_record();
    esao::sim::set_up_clock();
    esao::sim::the_interface.on_change([](const std::string& change) {
      if (esao::sim::logging()) esao::sim::log_line("%s", change.c_str());
    });
    esao::sim::load_scenario(self);
    esao::sim::start_clock();
  }
  return TRUE;
}
