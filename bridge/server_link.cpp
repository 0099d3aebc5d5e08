#include "bridge/server_link.h"

#include <cstdio>
#include <cwchar>

#include "bridge/handshake.h"

namespace esao::bridge {
namespace {

// A start includes loading the 32-bit library, which starts the driver.
constexpr DWORD kStartTimeoutMs = 10000;
// No exported operation takes long; a server silent for this long is taken for hung.
constexpr DWORD kCallTimeoutMs = 10000;
// After a failed start (library or driver missing), calls answer at once with their
// invalid-channel value for this long before a start is tried again, so that a host polling
// a machine without the driver does not start a process per call.
constexpr ULONGLONG kRetryAfterFailedStartMs = 1000;

constexpr wchar_t kServerName[] = L"KELDOR_ESAOUSB_FP64_SERVER.exe";

struct Link {
  Channel* channel = nullptr;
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

void close_link(bool end_server) {
  if (end_server && link.process != nullptr) TerminateProcess(link.process, 1);
  if (link.channel != nullptr) UnmapViewOfFile(link.channel);
  for (HANDLE handle : {link.mapping, link.request_event, link.reply_event, link.process}) {
    if (handle != nullptr) CloseHandle(handle);
  }
  link = Link{};
}

bool server_path(wchar_t (&path)[MAX_PATH]) {
  DWORD length = GetModuleFileNameW(this_module, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return false;
  while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/') --length;
  if (length + std::size(kServerName) > MAX_PATH) return false;
  std::wmemcpy(path + length, kServerName, std::size(kServerName));
  return true;
}

// Starts the server with exactly four inherited handles: the channel's mapping and events,
// and this process's handle, on which it waits to end with its client.
bool launch(const wchar_t* path, HANDLE self) {
  const HANDLE inherited[kServerHandleCount] = {link.mapping, link.request_event, link.reply_event,
                                                self};
  wchar_t command_line[MAX_PATH + 100];
  std::swprintf(command_line, std::size(command_line), L"\"%ls\" %llu %llu %llu %llu", path,
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(inherited[0])),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(inherited[1])),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(inherited[2])),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(inherited[3])));

  SIZE_T size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
  alignas(16) unsigned char storage[256];
  if (size > sizeof storage) return false;
  auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage);
  if (!InitializeProcThreadAttributeList(attributes, 1, 0, &size)) return false;
  bool started = false;
  if (UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                const_cast<HANDLE*>(inherited), sizeof inherited, nullptr,
                                nullptr)) {
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.lpAttributeList = attributes;
    PROCESS_INFORMATION process{};
    // DETACHED_PROCESS: no console, and none of the start-up cost of making one.
    if (CreateProcessW(path, command_line, nullptr, nullptr, TRUE,
                       DETACHED_PROCESS | EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr,
                       &startup.StartupInfo, &process)) {
      CloseHandle(process.hThread);
      link.process = process.hProcess;
      started = true;
    }
  }
  DeleteProcThreadAttributeList(attributes);
  return started;
}

bool start_server() {
  wchar_t path[MAX_PATH];
  if (!server_path(path)) return false;
  // Inheritable only until the server has them: a process the host starts later must not.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  link.mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &inheritable, PAGE_READWRITE, 0,
                                    sizeof(Channel), nullptr);
  link.request_event = CreateEventW(&inheritable, FALSE, FALSE, nullptr);
  link.reply_event = CreateEventW(&inheritable, FALSE, FALSE, nullptr);
  if (link.mapping == nullptr || link.request_event == nullptr || link.reply_event == nullptr) {
    return false;
  }
  link.channel = static_cast<Channel*>(
      MapViewOfFile(link.mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Channel)));
  if (link.channel == nullptr) return false;
  HANDLE self = nullptr;
  if (!DuplicateHandle(GetCurrentProcess(), GetCurrentProcess(), GetCurrentProcess(), &self,
                       SYNCHRONIZE, TRUE, 0)) {
    return false;
  }
  const bool launched = launch(path, self);
  CloseHandle(self);
  for (HANDLE handle : {link.mapping, link.request_event, link.reply_event}) {
    SetHandleInformation(handle, HANDLE_FLAG_INHERIT, 0);
  }
  if (!launched) return false;

  Channel& channel = *link.channel;
  const Awaited awaited =
      await([&] { return channel.state.load(std::memory_order_relaxed) != 0; },
            channel.client_sleeping, link.reply_event, link.process, kStartTimeoutMs, 0);
  if (awaited != Awaited::kReady ||
      channel.state.load(std::memory_order_seq_cst) != static_cast<uint32_t>(ServerState::kReady)) {
    return false;
  }
  link.spin = spinning_pays();
  return true;
}

}  // namespace

Call::Call() { AcquireSRWLockExclusive(&lock); }

Call::~Call() { ReleaseSRWLockExclusive(&lock); }

Channel* Call::channel() {
  if (link.channel != nullptr && link.process != nullptr) return link.channel;
  if (start_failed && GetTickCount64() - start_failed_at < kRetryAfterFailedStartMs) {
    return nullptr;
  }
  if (!start_server()) {
    close_link(true);
    start_failed = true;
    start_failed_at = GetTickCount64();
    return nullptr;
  }
  start_failed = false;
  return link.channel;
}

bool Call::exchange() {
  Channel& channel = *link.channel;
  const uint32_t number = ++link.sent;
  const bool woke_server =
      publish(channel.request_count, number, channel.server_sleeping, link.request_event);
  const int64_t spin_microseconds = !link.spin    ? 0
                                    : woke_server ? kWakingSpinMicroseconds
                                                  : kSpinMicroseconds;
  const Awaited awaited = await(
      [&] { return channel.reply_count.load(std::memory_order_relaxed) == number; },
      channel.client_sleeping, link.reply_event, link.process, kCallTimeoutMs, spin_microseconds);
  if (awaited == Awaited::kReady) return true;
  // Gone, or hung: either way the next call starts a new server.
  close_link(awaited == Awaited::kTimedOut);
  return false;
}

void remember_module(HMODULE module) { this_module = module; }

void release_server() {
  if (link.channel == nullptr) return;
  link.channel->quit.store(1, std::memory_order_seq_cst);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  SetEvent(link.request_event);
  close_link(false);
}

}  // namespace esao::bridge
