// KELDOR_ESAOUSB_FP64_SERVER.exe: the 32-bit process through which KELDOR_ESAOUSB_FP64.dll
// reaches the 32-bit library. Started by the 64-bit library on its first call, with its own
// folder as its current folder, it serves that one client and ends by itself when the client
// process ends or unloads the library, even in a call that never returns.
//
//   KELDOR_ESAOUSB_FP64_SERVER.exe CLIENT_ID MAPPING REQUEST_EVENT REPLY_EVENT STANDARD_ERROR
//
// The numbers are the client's process id and the values of handles in the client, which
// the server duplicates into itself: it inherits no handle. The client's standard error
// becomes the server's, so that what the driver (or the simulator) says reaches the user.
// The server has no window and no console, and never shows a dialog: a crash ends the
// process, which its client sees.
//
// It loads only from its own folder and the system folders: KELDOR_ESAOUSB_FP.dll from its
// own folder, and what that library imports (the driver esaousb.dll) from the library's
// folder, then the system folders; never from a current folder or the PATH.
#include <windows.h>

#include <cwchar>
#include <string>

#include "bridge/call_protocol.h"
#include "bridge/server_calls.h"
#include "bridge/shared_block.h"
#include "program_support/windows_text.h"

namespace {

using namespace esao::bridge;

// A call into the library that never returns keeps the serving loop from seeing its client's
// end. Once the client has ended, the server has the time a call has (the client ends a
// server silent for that long) to end by itself; then it is ended.
constexpr DWORD kEndAfterClientMs = 10000;

DWORD WINAPI end_after_client(void* client) {
  WaitForSingleObject(static_cast<HANDLE>(client), INFINITE);
  Sleep(kEndAfterClientMs);
  TerminateProcess(GetCurrentProcess(), 4);
  return 0;
}

// Without this, a crash would start the debugger (under Wine) or an error report dialog.
LONG WINAPI end_on_crash(EXCEPTION_POINTERS*) {
  TerminateProcess(GetCurrentProcess(), 3);
  return EXCEPTION_EXECUTE_HANDLER;
}

struct Handles {
  HANDLE client = nullptr;  // the client's process, to end with it
  HANDLE mapping = nullptr, request_event = nullptr, reply_event = nullptr;
};

// The command line is the quoted path the client gave, then the client's id and its handle
// values. Takes each handle from the client.
bool take_handles(Handles& handles) {
  const wchar_t* cursor = GetCommandLineW();
  if (*cursor == L'"') {
    cursor = std::wcschr(cursor + 1, L'"');
    if (cursor == nullptr) return false;
    ++cursor;
  } else {
    while (*cursor != 0 && *cursor != L' ') ++cursor;
  }
  unsigned long long values[1 + kServerHandleCount];
  for (unsigned long long& value : values) {
    wchar_t* end = nullptr;
    value = std::wcstoull(cursor, &end, 10);
    if (end == cursor) return false;
    cursor = end;
  }
  if (*cursor != 0 || values[0] == 0) return false;
  handles.client =
      OpenProcess(PROCESS_DUP_HANDLE | SYNCHRONIZE, FALSE, static_cast<DWORD>(values[0]));
  if (handles.client == nullptr) return false;
  const HANDLE self = GetCurrentProcess();
  auto take = [&](unsigned long long value, HANDLE& handle) {
    return value != 0 &&
           DuplicateHandle(handles.client, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(value)),
                           self, &handle, 0, FALSE, DUPLICATE_SAME_ACCESS);
  };
  if (!take(values[1], handles.mapping) || !take(values[2], handles.request_event) ||
      !take(values[3], handles.reply_event)) {
    return false;
  }
  HANDLE standard_error = nullptr;
  if (take(values[4], standard_error)) SetStdHandle(STD_ERROR_HANDLE, standard_error);
  return true;
}

int serve(SharedBlock& block, HANDLE request_event, HANDLE reply_event, HANDLE client) {
  static LibraryCalls library;
  const std::wstring folder = esao::program_support::module_directory(nullptr);
  const ServerState state =
      folder.empty() ? ServerState::kNoLibrary : library.load(folder, block.error);
  // A restarted server: the memories the host set through the earlier ones, before the
  // host's first call.
  if (state == ServerState::kReady) library.restore(block.memories);
  block.state.store(static_cast<uint32_t>(state), std::memory_order_release);
  std::atomic_thread_fence(std::memory_order_seq_cst);
  SetEvent(reply_event);
  if (state != ServerState::kReady) return 2;

  const int64_t spin_microseconds = spinning_pays() ? kSpinMicroseconds : 0;
  // A new block: the client's first request will be number 1.
  uint32_t served = 0;
  for (;;) {
    const Awaited awaited = await(
        [&] {
          return block.request_count.load(std::memory_order_acquire) != served ||
                 block.quit.load(std::memory_order_acquire) != 0;
        },
        block.server_sleeping, request_event, client, INFINITE, spin_microseconds);
    if (awaited != Awaited::kReady || block.quit.load(std::memory_order_seq_cst) != 0) return 0;
    served = block.request_count.load(std::memory_order_seq_cst);
    Request& request = block.request;
    for (auto& text : request.texts) text[kArgumentTextBytes] = 0;
    library.serve(request, block.reply, block.memories);
    publish(block.reply_count, served, block.client_sleeping, reply_event);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(end_on_crash);
  // Every later load searches the application's folder and the system folders only: not the
  // current folder, not the PATH.
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_APPLICATION_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  Handles handles;
  if (!take_handles(handles)) return 1;
  if (HANDLE watcher = CreateThread(nullptr, 0, end_after_client, handles.client, 0, nullptr)) {
    CloseHandle(watcher);
  }
  auto* block = static_cast<SharedBlock*>(
      MapViewOfFile(handles.mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, sizeof(SharedBlock)));
  if (block == nullptr) return 1;
  return serve(*block, handles.request_event, handles.reply_event, handles.client);
}
