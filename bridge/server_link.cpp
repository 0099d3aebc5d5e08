#include "bridge/server_link.h"

#include <cstdio>
#include <cwchar>
#include <string>

#include "bridge/call_protocol.h"
#include "program_support/windows_text.h"

namespace esao::bridge {
namespace {

// A start includes loading the 32-bit library, which starts the driver: a USB interface can
// take seconds to enumerate, so the start has a bound of its own, far above a call's.
constexpr DWORD kStartTimeoutMs = 60000;
// No exported operation takes long; a server silent for this long is taken for hung.
constexpr DWORD kCallTimeoutMs = 10000;
// After a failed start (library or driver missing), calls answer at once with their
// invalid-channel value for this long before a start is tried again, so that a host polling
// a machine without the driver does not start a process per call.
constexpr ULONGLONG kRetryAfterFailedStartMs = 1000;

constexpr wchar_t kServerName[] = L"KELDOR_ESAOUSB_FP64_SERVER.exe";

struct Link {
  SharedBlock* block = nullptr;
  HANDLE mapping = nullptr;
  HANDLE request_event = nullptr;
  HANDLE reply_event = nullptr;
  HANDLE process = nullptr;
  uint32_t sent = 0;
  bool spin = false;
};

SRWLOCK lock = SRWLOCK_INIT;
Link link;
HMODULE this_module = nullptr;
bool start_failed = false;
ULONGLONG start_failed_at = 0;
// What the host has set through every server so far, for the next one.
Memories kept_memories{};
// The first server's start: the simulator's clock origin for every server.
LARGE_INTEGER clock_origin{};
bool a_server_served = false;
// The last reason for a failed start said on the host's standard error, so that it is said
// once and not per call.
std::string reported;

void close_link(bool end_server) {
  if (end_server && link.process != nullptr) {
    // Ending is asynchronous: wait (boundedly) until the server is gone, so that what it held,
    // the simulator's record file among it, is free for the next one.
    TerminateProcess(link.process, 1);
    WaitForSingleObject(link.process, 5000);
  }
  if (link.block != nullptr) UnmapViewOfFile(link.block);
  for (HANDLE handle : {link.mapping, link.request_event, link.reply_event, link.process}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  link = Link{};
}

// Once per reason: a line on the host's standard error.
void report(const std::string& why) {
  if (why == reported) return;
  reported = why;
  const std::string line = "KELDOR_ESAOUSB_FP64.dll: " + why +
                           "; every call answers its invalid-channel value until it starts\n";
  DWORD written;
  const HANDLE standard_error = GetStdHandle(STD_ERROR_HANDLE);
  if (standard_error != nullptr && standard_error != INVALID_HANDLE_VALUE) {
    WriteFile(standard_error, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

// The host's environment with the simulator's clock origin, and from the second server on,
// its record appended to.
std::wstring server_environment() {
  std::wstring environment;
  auto is = [](const wchar_t* entry, const wchar_t* name) {
    const size_t length = std::wcslen(name);
    return _wcsnicmp(entry, name, length) == 0 && entry[length] == L'=';
  };
  if (wchar_t* host = GetEnvironmentStringsW()) {
    for (const wchar_t* entry = host; *entry != 0; entry += std::wcslen(entry) + 1) {
      if (is(entry, kClockOriginVariable) || is(entry, kRecordAppendVariable)) continue;
      environment.append(entry).push_back(0);
    }
    FreeEnvironmentStringsW(host);
  }
  environment.append(kClockOriginVariable)
      .append(L"=")
      .append(std::to_wstring(clock_origin.QuadPart))
      .push_back(0);
  if (a_server_served) environment.append(kRecordAppendVariable).append(L"=1").push_back(0);
  environment.push_back(0);
  return environment;
}

// Starts the server in its own folder, inheriting no handle: it takes the block's mapping,
// the events and this process's standard error from this process by its id.
bool launch(const std::wstring& folder, const std::wstring& path) {
  const HANDLE standard_error = GetStdHandle(STD_ERROR_HANDLE);
  auto value = [](HANDLE handle) {
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(handle));
  };
  wchar_t numbers[120];
  std::swprintf(numbers, std::size(numbers), L" %lu %llu %llu %llu %llu", GetCurrentProcessId(),
                value(link.mapping), value(link.request_event), value(link.reply_event),
                standard_error == INVALID_HANDLE_VALUE ? 0ull : value(standard_error));
  std::wstring command_line = L"\"" + path + L"\"" + numbers;
  std::wstring environment = server_environment();
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // DETACHED_PROCESS: no console, and none of the start-up cost of making one.
  if (!CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_UNICODE_ENVIRONMENT, environment.data(),
                      folder.c_str(), &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  link.process = process.hProcess;
  return true;
}

// Why a start failed, naming the missing file; empty when it did not.
std::string start_server() {
  const std::wstring folder = program_support::module_directory(this_module);
  if (folder.empty()) return "cannot tell its own folder";
  const std::wstring path = folder + kServerName;
  // Neither the mapping nor the events are inheritable, at any moment: a process that
  // another thread of the host starts meanwhile gets none of them. The server duplicates
  // them from this process.
  link.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    sizeof(SharedBlock), nullptr);
  link.request_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  link.reply_event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (link.mapping == nullptr || link.request_event == nullptr || link.reply_event == nullptr) {
    return "cannot make its shared memory";
  }
  link.block = static_cast<SharedBlock*>(
      MapViewOfFile(link.mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(SharedBlock)));
  if (link.block == nullptr) return "cannot make its shared memory";
  link.block->memories = kept_memories;
  if (clock_origin.QuadPart == 0) QueryPerformanceCounter(&clock_origin);
  if (!launch(folder, path)) {
    const DWORD error = GetLastError();
    const std::string server = program_support::utf8_of_wide(path);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? "its server " + server + " is missing"
               : "cannot start its server " + server + ": " +
                     program_support::windows_error_text(error);
  }

  SharedBlock& block = *link.block;
  const Awaited awaited =
      await([&] { return block.state.load(std::memory_order_acquire) != 0; }, block.client_sleeping,
            link.reply_event, link.process, kStartTimeoutMs, 0);
  if (awaited == Awaited::kTimedOut) {
    return "its server did not start the driver within " + std::to_string(kStartTimeoutMs / 1000) +
           " s";
  }
  const auto state = static_cast<ServerState>(block.state.load(std::memory_order_acquire));
  const std::string library = program_support::utf8_of_wide(folder + L"KELDOR_ESAOUSB_FP.dll");
  if (awaited != Awaited::kReady) return "its server ended as it started";
  switch (state) {
    case ServerState::kReady:
      break;
    case ServerState::kNoLibrary:
      return "the 32-bit library " + library + " is missing";
    case ServerState::kNoExport:
      return library + " is not the 32-bit library (an export is missing)";
    case ServerState::kNoDriver:
      return "the driver esaousb.dll is neither in " + program_support::utf8_of_wide(folder) +
             " nor in the system folders";
    default:
      return library + " did not load: " + program_support::windows_error_text(block.error);
  }
  link.spin = spinning_pays();
  return {};
}

}  // namespace

Call::Call() { AcquireSRWLockExclusive(&lock); }

Call::~Call() { ReleaseSRWLockExclusive(&lock); }

SharedBlock* Call::block() {
  if (link.block != nullptr && link.process != nullptr) return link.block;
  if (start_failed && GetTickCount64() - start_failed_at < kRetryAfterFailedStartMs) {
    return nullptr;
  }
  const std::string why = start_server();
  if (!why.empty()) {
    close_link(true);
    report(why);
    start_failed = true;
    start_failed_at = GetTickCount64();
    return nullptr;
  }
  start_failed = false;
  a_server_served = true;
  reported.clear();
  return link.block;
}

bool Call::exchange() {
  SharedBlock& block = *link.block;
  const uint32_t number = ++link.sent;
  const bool woke_server =
      publish(block.request_count, number, block.server_sleeping, link.request_event);
  const int64_t spin_microseconds = !link.spin    ? 0
                                    : woke_server ? kWakingSpinMicroseconds
                                                  : kSpinMicroseconds;
  const Awaited awaited = await(
      [&] { return block.reply_count.load(std::memory_order_acquire) == number; },
      block.client_sleeping, link.reply_event, link.process, kCallTimeoutMs, spin_microseconds);
  if (awaited == Awaited::kReady) {
    kept_memories = block.memories;
    return true;
  }
  // Gone, or hung: either way the next call starts a new server.
  close_link(awaited == Awaited::kTimedOut);
  return false;
}

void remember_module(HMODULE module) { this_module = module; }

void release_server() {
  if (link.block == nullptr) return;
  link.block->quit.store(1, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  SetEvent(link.request_event);
  close_link(false);
}

}  // namespace esao::bridge
