// KELDOR_ESAOUSB_FP64_SERVER.exe: the 32-bit process through which KELDOR_ESAOUSB_FP64.dll
// reaches the 32-bit library. Started by the 64-bit library on its first call, it serves
// that one client and ends by itself when the client process ends or unloads the library.
//
//   KELDOR_ESAOUSB_FP64_SERVER.exe MAPPING REQUEST_EVENT REPLY_EVENT CLIENT_PROCESS
//
// The four numbers are handle values the server inherits from its client. It has no window
// and no console, and never shows a dialog: a crash ends the process, which its client sees.
#include <windows.h>

#include <cwchar>

#include "bridge/channel.h"
#include "bridge/handshake.h"
#include "bridge/server_calls.h"

namespace {

using namespace esao::bridge;

// Without this, a crash would start the debugger (under Wine) or an error report dialog.
LONG WINAPI end_on_crash(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

// The command line is the quoted path the client gave, then the four handle values.
bool read_handles(HANDLE (&handles)[kServerHandleCount]) {
  const wchar_t* cursor = GetCommandLineW();
  if (*cursor == L'"') {
    cursor = std::wcschr(cursor + 1, L'"');
    if (cursor == nullptr) return false;
    ++cursor;
  } else {
    while (*cursor != 0 && *cursor != L' ') ++cursor;
  }
  for (HANDLE& handle : handles) {
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(cursor, &end, 10);
    if (end == cursor || value == 0) return false;
    handle = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value));
    cursor = end;
  }
  return *cursor == 0;
}

// KELDOR_ESAOUSB_FP.dll in the server's own folder.
bool library_path(wchar_t (&path)[MAX_PATH]) {
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return false;
  while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/') --length;
  const wchar_t kName[] = L"KELDOR_ESAOUSB_FP.dll";
  if (length + std::size(kName) > MAX_PATH) return false;
  std::wmemcpy(path + length, kName, std::size(kName));
  return true;
}

int serve(Channel& channel, HANDLE request_event, HANDLE reply_event, HANDLE client) {
  static LibraryCalls library;
  wchar_t path[MAX_PATH];
  const ServerState state = library_path(path) ? library.load(path) : ServerState::kNoLibrary;
  channel.state.store(static_cast<uint32_t>(state), std::memory_order_seq_cst);
  SetEvent(reply_event);
  if (state != ServerState::kReady) return 2;

  const int64_t spin_microseconds = spinning_pays() ? kSpinMicroseconds : 0;
  // A new channel: the client's first request will be number 1.
  uint32_t served = 0;
  for (;;) {
    const Awaited awaited = await(
        [&] {
          return channel.request_count.load(std::memory_order_relaxed) != served ||
                 channel.quit.load(std::memory_order_relaxed) != 0;
        },
        channel.server_sleeping, request_event, client, INFINITE, spin_microseconds);
    if (awaited != Awaited::kReady || channel.quit.load(std::memory_order_seq_cst) != 0) return 0;
    served = channel.request_count.load(std::memory_order_seq_cst);
    Request& request = channel.request;
    for (auto& text : request.texts) text[kArgumentTextBytes] = 0;
    library.serve(request, channel.reply);
    publish(channel.reply_count, served, channel.client_sleeping, reply_event);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(end_on_crash);
  HANDLE handles[kServerHandleCount];
  if (!read_handles(handles)) return 1;
  auto* channel = static_cast<Channel*>(
      MapViewOfFile(handles[0], FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(Channel)));
  if (channel == nullptr) return 1;
  return serve(*channel, handles[1], handles[2], handles[3]);
}
