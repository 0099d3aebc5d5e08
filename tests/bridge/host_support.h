// What the bridge's test and benchmark hosts share: their own folder, the servers they have
// started, and running a child program for its output.
#pragma once

#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <string>
#include <vector>

namespace esao::bridge::host {

inline constexpr wchar_t kServerName[] = L"KELDOR_ESAOUSB_FP64_SERVER.exe";

// The folder of the running program, with its trailing separator.
inline std::wstring own_folder() {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/') --length;
  return std::wstring(path, length);
}

// The process ids of the servers this process has started and that still run.
inline std::vector<DWORD> own_servers() {
  std::vector<DWORD> servers;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return servers;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == GetCurrentProcessId() &&
        _wcsicmp(entry.szExeFile, kServerName) == 0) {
      servers.push_back(entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return servers;
}

// Runs `command` (a command line) to its end and gives what it wrote on its standard output;
// false when it could not be started.
inline bool run_for_output(std::wstring command, std::string& output) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE read_end, write_end;
  if (!CreatePipe(&read_end, &write_end, &inheritable, 0)) return false;
  SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION child{};
  const bool started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &child);
  CloseHandle(write_end);
  if (started) {
    char buffer[512];
    DWORD got;
    while (ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      output.append(buffer, got);
    }
    WaitForSingleObject(child.hProcess, INFINITE);
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
  }
  CloseHandle(read_end);
  return started;
}

}  // namespace esao::bridge::host
