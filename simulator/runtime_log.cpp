#include "simulator/runtime_log.h"

#include <windows.h>

#include <string_view>

#include "program_support/windows_files.h"
#include "program_support/windows_text.h"
#include "simulator/record_format.h"

namespace esao::sim::runtime {
namespace {

using program_support::environment_variable;
using program_support::utf8_of_wide;
using program_support::windows_error_text;
using program_support::windows_path;

struct Outputs {
  HANDLE log = INVALID_HANDLE_VALUE;
  bool log_to_stderr = false;
  HANDLE record = INVALID_HANDLE_VALUE;
  bool record_asked = false;
  std::string record_path;     // ESAOUSB_SIM_RECORD as a Windows path, UTF-8
  std::string record_problem;  // why the record asked for is not (or no longer) written
} outputs;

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

std::wstring path_from_environment(const wchar_t* name) {
  return windows_path(environment_variable(name));
}

// The record stops: said once, on the standard error and in the log, and kept for
// SimRecordProblem.
void stop_recording(const std::string& why) {
  if (outputs.record != INVALID_HANDLE_VALUE) CloseHandle(outputs.record);
  outputs.record = INVALID_HANDLE_VALUE;
  outputs.record_problem = why;
  say(why);
}

}  // namespace

void say(const std::string& message) {
  std::string line = "esaousb simulator: " + message + "\n";
  write_to(GetStdHandle(STD_ERROR_HANDLE), line);
  if (!outputs.log_to_stderr) write_to(outputs.log, line);
}

bool logging() { return outputs.log_to_stderr || outputs.log != INVALID_HANDLE_VALUE; }

void write_log(const std::string& line) {
  std::string text = line + "\n";
  write_to(outputs.log_to_stderr ? GetStdHandle(STD_ERROR_HANDLE) : outputs.log, text);
}

void open_log() {
  std::wstring target = path_from_environment(L"ESAOUSB_SIM_LOG");
  if (target.empty()) return;
  if (target == L"stderr") {
    outputs.log_to_stderr = true;
    return;
  }
  outputs.log = CreateFileW(target.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (outputs.log == INVALID_HANDLE_VALUE) {
    say("cannot open " + utf8_of_wide(target) +
        " (ESAOUSB_SIM_LOG): " + windows_error_text(GetLastError(), utf8_of_wide(target)));
  }
}

bool recording() { return outputs.record_asked; }

void write_record(const std::string& line) {
  if (outputs.record == INVALID_HANDLE_VALUE) return;
  if (!write_to(outputs.record, line)) {
    DWORD error = GetLastError();
    stop_recording("cannot write the record " + outputs.record_path +
                   " (ESAOUSB_SIM_RECORD): " + windows_error_text(error, outputs.record_path) +
                   "; the calls from here on are not recorded");
  }
}

const std::string& record_failure() { return outputs.record_problem; }

// The record is this simulator's alone while it runs: its file is opened without letting
// anyone else write it, so that a second simulator given the same file is refused (and says
// so) instead of interleaving its lines with the first one's. The refusal holds exactly as
// long as the first simulator's process, which closes the file when it ends however it ends.
// The file is emptied only once it is ours, never under another simulator still writing it.
void open_record() {
  std::wstring target = path_from_environment(L"ESAOUSB_SIM_RECORD");
  if (target.empty()) return;
  outputs.record_asked = true;
  const std::string& path = outputs.record_path = utf8_of_wide(target);
  outputs.record = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (outputs.record == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    std::string why = error == ERROR_SHARING_VIOLATION
                          ? "another simulator is recording to it (a record file takes one "
                            "simulator at a time)"
                      : program_support::is_folder(target) ? "it is a folder, not a file"
                                                           : windows_error_text(error, path);
    stop_recording("cannot record to " + path + " (ESAOUSB_SIM_RECORD): " + why +
                   "; this simulator records nothing");
    return;
  }
  // A restarted server of the 64-bit library adds to the record of the ones before it.
  const bool append = !environment_variable(L"ESAOUSB_SIM_RECORD_APPEND").empty();
  const bool on_disk = GetFileType(outputs.record) == FILE_TYPE_DISK;
  LARGE_INTEGER size{};
  if (append) {
    if (on_disk && (!GetFileSizeEx(outputs.record, &size) ||
                    !SetFilePointerEx(outputs.record, LARGE_INTEGER{}, nullptr, FILE_END))) {
      DWORD error = GetLastError();
      stop_recording("cannot add to the record " + path + " (ESAOUSB_SIM_RECORD): " +
                     windows_error_text(error, path) + "; this simulator records nothing");
      return;
    }
    // The header only starts a file.
    if (size.QuadPart > 0) return;
  } else if (on_disk && !SetEndOfFile(outputs.record)) {
    // A device (a console, a pipe) has no end to set; a file on a disk is emptied.
    DWORD error = GetLastError();
    stop_recording("cannot empty the record " + path + " (ESAOUSB_SIM_RECORD): " +
                   windows_error_text(error, path) + "; this simulator records nothing");
    return;
  }
  write_record(std::string(kRecordHeader) + "\n");
}

}  // namespace esao::sim::runtime
