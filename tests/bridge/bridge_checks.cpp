// Checks of KELDOR_ESAOUSB_FP64.dll that a comparison with the 32-bit library cannot make:
// what a 64-bit host sees when the server cannot start or dies, calls from several threads,
// the server's end with its client, and a few results whose meaning is known (so that a
// fault shared by the server and the 32-bit side of the differential test still shows).
//
//   bridge_checks64 CASE       CASE: semantics threads killed no-server no-library no-driver
//                              bad-library planted-driver slow-start handles restart-record
//                              restart-setters crash hang unload host-exit host-killed-in-call
//
// Each case works in a folder of its own beside the program, holding the 64-bit library and
// those 32-bit parts the case wants, copied from the program's folder. The simulator reads
// the inputs of tests/bridge/differential_scenario.txt (ESAOUSB_SIM_SCENARIO). Prints one
// line per check and "N passed, N failed"; exits non-zero on any failure.
#include <windows.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "frame/export_types.h"
#include "tests/bridge/host_support.h"

namespace {

using esao::bridge::host::own_folder;
using esao::bridge::host::own_servers;

int passed = 0, failed = 0;

void check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  (ok ? passed : failed)++;
}

const wchar_t kBridge[] = L"KELDOR_ESAOUSB_FP64.dll";
const wchar_t* const kServer = esao::bridge::host::kServerName;
const wchar_t kLibrary[] = L"KELDOR_ESAOUSB_FP.dll";
const wchar_t kDriver[] = L"esaousb.dll";

// A folder for the case holding the 64-bit library and `parts`.
std::wstring case_folder(const char* name, const std::vector<const wchar_t*>& parts) {
  const std::wstring from = own_folder();
  // A space in every case's folder, as in Program Files: the server's command line quotes
  // its path.
  std::wstring folder = from + L"case ";
  for (const char* c = name; *c; ++c) folder += static_cast<wchar_t>(*c);
  folder += L"\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* part : {kBridge, kServer, kLibrary, kDriver}) {
    DeleteFileW((folder + part).c_str());
  }
  CopyFileW((from + kBridge).c_str(), (folder + kBridge).c_str(), FALSE);
  for (const wchar_t* part : parts)
    CopyFileW((from + part).c_str(), (folder + part).c_str(), FALSE);
  return folder;
}

void add_part(const std::wstring& folder, const wchar_t* part) {
  CopyFileW((own_folder() + part).c_str(), (folder + part).c_str(), FALSE);
}

struct Bridge {
  HMODULE module = nullptr;
  int32_t (*ea)(int32_t) = nullptr;
  int32_t (*stdeb)(int32_t) = nullptr;
  double (*stdead)(int32_t) = nullptr;
  double (*sadouble)(double, double) = nullptr;
  double (*rsad)(int32_t) = nullptr;
  float (*stdsas)(int32_t, float) = nullptr;
  const double* (*psad)(int32_t, const double*) = nullptr;
  const float* (*pceas)(int32_t) = nullptr;
  const char* (*stdnea)(int32_t) = nullptr;
  const char* (*titre)() = nullptr;
  const char* (*stdeadstr)(const char*) = nullptr;
  const char* (*csbstr)(const char*, const char*) = nullptr;
  int32_t (*rsb)(int32_t) = nullptr;
  int32_t (*sa)(int32_t, int32_t) = nullptr;
  int32_t (*rsa)(int32_t) = nullptr;
  int32_t (*sb)(int32_t, int32_t) = nullptr;

  bool load(const std::wstring& folder) {
    module = LoadLibraryW((folder + kBridge).c_str());
    if (module == nullptr) return false;
    auto get = [this](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
          reinterpret_cast<void*>(GetProcAddress(module, name)));
      return function != nullptr;
    };
    return get(ea, "ea") && get(stdeb, "stdeb") && get(stdead, "stdead") &&
           get(sadouble, "sadouble") && get(rsad, "rsad") && get(stdsas, "stdsas") &&
           get(psad, "psad") && get(pceas, "pceas") && get(stdnea, "stdnea") &&
           get(titre, "titre") && get(stdeadstr, "stdeadstr") && get(csbstr, "csbstr") &&
           get(rsb, "rsb") && get(sa, "sa") && get(rsa, "rsa") && get(sb, "sb");
  }
};

double seconds_now() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Waits up to `seconds` for process `id` to end; true when it has.
bool ends_within(DWORD id, DWORD milliseconds) {
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
  if (process == nullptr) return true;  // already gone
  const bool ended = WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
  CloseHandle(process);
  return ended;
}

// The process's standard error caught in a pipe, read by a thread of its own (so that a
// writer never waits on a full pipe): what the 64-bit library and its servers write there.
// Neither end is inheritable.
class StandardErrorCapture {
 public:
  StandardErrorCapture() {
    InitializeCriticalSection(&lock_);
    if (!CreatePipe(&read_end_, &write_end_, nullptr, 0)) return;
    previous_ = GetStdHandle(STD_ERROR_HANDLE);
    SetStdHandle(STD_ERROR_HANDLE, write_end_);
    reader_ = std::thread([this] {
      char buffer[512];
      DWORD got;
      while (ReadFile(read_end_, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        EnterCriticalSection(&lock_);
        text_.append(buffer, got);
        LeaveCriticalSection(&lock_);
      }
    });
  }
  // Everything written so far: a mark is written after it, and the text read up to the mark
  // (waiting up to 10 s for it to come through the pipe).
  std::string text() {
    static int marks = 0;
    const std::string mark = "[mark " + std::to_string(++marks) + "]\n";
    DWORD written;
    WriteFile(write_end_, mark.data(), static_cast<DWORD>(mark.size()), &written, nullptr);
    std::string now = read_until(mark);
    const size_t at = now.find(mark);
    if (at != std::string::npos) now.erase(at, mark.size());
    return now;
  }

 private:
  std::string read_until(const std::string& until) {
    const ULONGLONG deadline = GetTickCount64() + 10000;
    for (;;) {
      EnterCriticalSection(&lock_);
      std::string now = text_;
      LeaveCriticalSection(&lock_);
      if (until.empty() || now.find(until) != std::string::npos || GetTickCount64() > deadline) {
        return now;
      }
      Sleep(10);
    }
  }

 public:
  // What was caught, on the standard error the process had.
  void echo() {
    const std::string caught = text();
    DWORD written;
    WriteFile(previous_, caught.data(), static_cast<DWORD>(caught.size()), &written, nullptr);
  }
  // The reader is left to end with the process (servers may hold the pipe open).
  ~StandardErrorCapture() {
    SetStdHandle(STD_ERROR_HANDLE, previous_);
    if (reader_.joinable()) reader_.detach();
  }

 private:
  CRITICAL_SECTION lock_;
  HANDLE read_end_ = nullptr, write_end_ = nullptr, previous_ = nullptr;
  std::thread reader_;
  std::string text_;
};

size_t count_of(const std::string& text, const std::string& word) {
  size_t count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

// Writes `text` into a new file at `path` (replacing one there).
void write_file(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  CloseHandle(file);
}

// What the file at `path` holds (empty when there is none).
std::string read_file(const std::wstring& path) {
  std::string text;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  char buffer[4096];
  DWORD got;
  while (file != INVALID_HANDLE_VALUE && ReadFile(file, buffer, sizeof buffer, &got, nullptr) &&
         got > 0) {
    text.append(buffer, got);
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  return text;
}

// An export looked up by name, as a function of type F.
template <typename F>
F as_function(FARPROC address) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(address));
}

// Ends the one server this process runs, by its process id, and waits for its end.
bool kill_server() {
  const std::vector<DWORD> servers = own_servers();
  if (servers.size() != 1) return false;
  HANDLE server = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, servers[0]);
  const bool ended = server != nullptr && TerminateProcess(server, 9) &&
                     WaitForSingleObject(server, 5000) == WAIT_OBJECT_0;
  if (server != nullptr) CloseHandle(server);
  return ended;
}

// Every result type's invalid-channel value, as a host sees it when no server answers. Gives
// how long the calls after the first took, in seconds.
double check_invalid_values(Bridge& bridge, const char* when) {
  const std::string suffix = std::string(" (") + when + ")";
  const double start = seconds_now();
  check(bridge.ea(1) == 777, "ea: 777" + suffix);
  const double elapsed = seconds_now() - start;
  check(elapsed < 15.0, "the first failing call returns within 15 s (" +
                            std::to_string(elapsed * 1e3) + " ms)" + suffix);
  const double rest = seconds_now();
  check(bridge.stdeb(1) == -777, "stdeb: -777" + suffix);
  check(bridge.stdead(1) == -777.0, "stdead: -777.0" + suffix);
  check(bridge.stdsas(0, 2.5f) == -777.0f, "stdsas: -777.0f" + suffix);
  const double volts = 1.0;
  const double* pointer = bridge.psad(0, &volts);
  check(pointer != nullptr && pointer != &volts && *pointer == -777.0,
        "psad: a pointer to -777.0" + suffix);
  const float* single = bridge.pceas(0);
  check(single != nullptr && *single == -777.0f, "pceas: a pointer to -777.0f" + suffix);
  check(std::strcmp(bridge.stdnea(0), "") == 0, "stdnea: the empty text" + suffix);
  check(std::strcmp(bridge.titre(), "") == 0, "titre: the empty text" + suffix);
  check(std::strcmp(bridge.stdeadstr("1"), "-7.77000000000000E+002") == 0,
        "stdeadstr: the number text of -777" + suffix);
  // Far below a start's bound, which a call that tried a start would wait.
  const double later = seconds_now() - rest;
  check(later < 5.0,
        "later calls answer at once (" + std::to_string(later * 1e3) + " ms)" + suffix);
  return later;
}

bool serves(Bridge& bridge) { return bridge.ea(1) == 4095 && bridge.ea(0) == 0; }

// The process's inheritable handles.
std::vector<uintptr_t> inheritable_handles() {
  std::vector<uintptr_t> found;
  for (uintptr_t value = 4; value < 4096; value += 4) {
    DWORD flags;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags) &&
        (flags & HANDLE_FLAG_INHERIT) != 0) {
      found.push_back(value);
    }
  }
  return found;
}

// Puts `replacement` in the place of `module`'s import of `function` (from `dll`); gives the
// function it replaced, or null when the module does not import it.
void* replace_import(HMODULE module, const char* dll, const char* function, void* replacement) {
  auto* base = reinterpret_cast<unsigned char*>(module);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
      base + reinterpret_cast<const IMAGE_DOS_HEADER*>(base)->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* entry =
           reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (_stricmp(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      const auto* named =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(named->Name), function) != 0) continue;
      DWORD protection;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
      void* original = reinterpret_cast<void*>(slots->u1.Function);
      slots->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return original;
    }
  }
  return nullptr;
}

// What the handles case sees: the handles inheritable before the library was loaded, and
// any other found inheritable since.
std::vector<uintptr_t> inheritable_before, inheritable_seen;
std::atomic<int> looks{0};
std::mutex seen_lock;
void look_for_inheritable() {
  const std::vector<uintptr_t> now = inheritable_handles();
  std::lock_guard<std::mutex> hold(seen_lock);
  for (uintptr_t value : now) {
    if (std::find(inheritable_before.begin(), inheritable_before.end(), value) ==
            inheritable_before.end() &&
        std::find(inheritable_seen.begin(), inheritable_seen.end(), value) ==
            inheritable_seen.end()) {
      inheritable_seen.push_back(value);
    }
  }
  ++looks;
}

decltype(&CreateProcessW) real_create_process = nullptr;
int server_starts = 0;
// The 64-bit library's CreateProcessW: a look at the handles at the moment a process would
// inherit them, then the call.
BOOL WINAPI looking_create_process(LPCWSTR application, LPWSTR command_line,
                                   LPSECURITY_ATTRIBUTES process, LPSECURITY_ATTRIBUTES thread,
                                   BOOL inherit, DWORD flags, LPVOID environment, LPCWSTR folder,
                                   LPSTARTUPINFOW startup, LPPROCESS_INFORMATION information) {
  ++server_starts;
  look_for_inheritable();
  return real_create_process(application, command_line, process, thread, inherit, flags,
                             environment, folder, startup, information);
}

// The server cannot start: the library answers every call with its invalid-channel value,
// quickly, says once on the host's standard error which file is missing (`named`), and a
// call after the missing part is in place starts a server; once that server has run, the part
// taken away again is said again. With `planted`, a copy of the
// simulator esaousb.dll lies in the host's current folder and in a folder on its PATH; the
// server must load neither (each would write its log, ESAOUSB_SIM_LOG, if it ran).
void missing_part(const char* name, const std::vector<const wchar_t*>& present,
                  const std::vector<const wchar_t*>& missing, const char* named,
                  bool planted = false) {
  const std::wstring folder = case_folder(name, present);
  const std::wstring planted_log = folder + L"planted_driver_ran.log";
  if (planted) {
    for (const wchar_t* place : {L"current\\", L"on_path\\"}) {
      CreateDirectoryW((folder + place).c_str(), nullptr);
      CopyFileW((own_folder() + kDriver).c_str(), (folder + place + kDriver).c_str(), FALSE);
    }
    SetCurrentDirectoryW((folder + L"current").c_str());
    wchar_t path[8192];
    const DWORD length = GetEnvironmentVariableW(L"PATH", path, std::size(path));
    SetEnvironmentVariableW(
        L"PATH",
        (folder + L"on_path;" + std::wstring(path, length < std::size(path) ? length : 0)).c_str());
    DeleteFileW(planted_log.c_str());
    SetEnvironmentVariableW(L"ESAOUSB_SIM_LOG", planted_log.c_str());
  }
  StandardErrorCapture caught;
  Bridge bridge;
  check(bridge.load(folder), "the 64-bit library loads without its server or the driver");
  // The starts it tries, counted.
  real_create_process = reinterpret_cast<decltype(&CreateProcessW)>(
      replace_import(bridge.module, "kernel32.dll", "CreateProcessW",
                     reinterpret_cast<void*>(&looking_create_process)));
  check(real_create_process != nullptr, "the library's CreateProcessW is watched");
  const double later = check_invalid_values(bridge, name);
  // (On a machine so busy that those calls took a second, one of them may rightly try.)
  check(server_starts == 1 || later >= 0.9,
        "the calls within a second of the failed start "
        "try none (" +
            std::to_string(server_starts) + " starts)");
  check(own_servers().empty(), "no server left running");
  Sleep(1100);  // past the pause after a failed start: the next call tries again, and fails
  const int starts = server_starts;
  check(bridge.ea(1) == 777 && server_starts == starts + 1, "a second start fails alike");
  const std::string said = caught.text();
  check(count_of(said, "KELDOR_ESAOUSB_FP64.dll: ") == 1 && said.find(named) != std::string::npos,
        std::string("said once on standard error, naming ") + named + ": [" + said + "]");
  if (planted) {
    check(GetFileAttributesW(planted_log.c_str()) == INVALID_FILE_ATTRIBUTES,
          "the planted esaousb.dll never ran");
    SetEnvironmentVariableW(L"ESAOUSB_SIM_LOG", nullptr);
  }
  for (const wchar_t* part : missing) add_part(folder, part);
  Sleep(1100);
  check(serves(bridge), "once the missing part is there, a later call starts the server");
  // A server has run since the failure was said: the same failure again is news, said again.
  check(kill_server(), "the server is killed by its process id");
  bool removed = true;
  for (const wchar_t* part : missing) removed = DeleteFileW((folder + part).c_str()) && removed;
  check(removed, "the missing part is taken away again");
  check(bridge.ea(1) == 777 && bridge.ea(1) == 777, "the calls after it answer 777");
  const std::string again = caught.text();
  check(count_of(again, "KELDOR_ESAOUSB_FP64.dll: ") == 2 &&
            again.rfind(named) > again.rfind("KELDOR_ESAOUSB_FP64.dll: "),
        std::string("said again after a server ran, naming ") + named + ": [" + again + "]");
}

// A KELDOR_ESAOUSB_FP.dll beside the server that is no library, the driver beside it: the
// failure says the library did not load, and why, not that the driver is missing.
void bad_library() {
  const std::wstring folder = case_folder("bad_library", {kServer, kDriver});
  write_file(folder + kLibrary, "not a library\n");
  StandardErrorCapture caught;
  Bridge bridge;
  check(bridge.load(folder), "loads");
  check(bridge.ea(1) == 777, "ea: 777");
  const std::string said = caught.text();
  check(said.find("KELDOR_ESAOUSB_FP.dll did not load: ") != std::string::npos &&
            said.find("neither") == std::string::npos,
        "said: the library did not load [" + said + "]");
}

// A start that takes 12 s (the scenario's latency on StartDll and DRVInitInterface, 6 s
// each) is not a call: it has its own bound, and the first call is answered.
void slow_start() {
  const std::wstring folder = case_folder("slow_start", {kServer, kLibrary, kDriver});
  Bridge bridge;
  check(bridge.load(folder), "loads");
  const double start = seconds_now();
  const int32_t first = bridge.ea(1);
  const double elapsed = seconds_now() - start;
  check(first == 4095,
        "the first call is answered after the driver's slow start (" + std::to_string(first) + ")");
  check(elapsed > 11.0, "the start took its 12 s (" + std::to_string(elapsed) + " s)");
  const double next = seconds_now();
  check(bridge.ea(1) == 4095 && seconds_now() - next < 2.0, "the next call is quick");
}

// No handle of the 64-bit library is inheritable at any moment: not when it starts a server
// (a look from inside its CreateProcessW, when a process would inherit them), nor while
// it runs (a thread looks all the while), through three starts; and no server inherits the
// host's own inheritable handles.
void handles() {
  const std::wstring folder = case_folder("handles", {kServer, kLibrary, kDriver});
  // The host's own inheritable handle, the write end of a pipe, open while the servers start:
  // none may inherit it, or a host waiting for the pipe's end would wait on the server.
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE pipe_read = nullptr, pipe_write = nullptr;
  check(CreatePipe(&pipe_read, &pipe_write, &inheritable, 0), "the host has an inheritable pipe");
  inheritable_before = inheritable_handles();
  // The look can see: an inheritable event of the test's own is found.
  SECURITY_ATTRIBUTES yes{sizeof yes, nullptr, TRUE};
  HANDLE own = CreateEventW(&yes, FALSE, FALSE, nullptr);
  check(inheritable_handles().size() == inheritable_before.size() + 1,
        "the look finds an inheritable handle");
  CloseHandle(own);

  Bridge bridge;
  check(bridge.load(folder), "loads");
  real_create_process = reinterpret_cast<decltype(&CreateProcessW)>(
      replace_import(bridge.module, "kernel32.dll", "CreateProcessW",
                     reinterpret_cast<void*>(&looking_create_process)));
  check(real_create_process != nullptr, "the library's CreateProcessW is watched");
  if (real_create_process == nullptr) return;
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    while (!done) look_for_inheritable();
  });
  bool served = true;
  for (int start = 0; start < 3; ++start) {
    served = serves(bridge) && served;
    if (start < 2) served = kill_server() && bridge.ea(1) == 777 && served;
  }
  done = true;
  watcher.join();
  look_for_inheritable();
  check(served && server_starts == 3,
        "three servers started and served (" + std::to_string(server_starts) + " starts)");
  std::string values;
  for (uintptr_t value : inheritable_seen) values.append(" ").append(std::to_string(value));
  check(inheritable_seen.empty(), "no inheritable handle appeared (" +
                                      std::to_string(looks.load()) + " looks; seen:" + values +
                                      ")");
  // The third server runs: with the host's write end closed, the pipe has no writer left.
  check(own_servers().size() == 1, "the third server runs");
  CloseHandle(pipe_write);
  DWORD available = 0;
  const BOOL peeked = PeekNamedPipe(pipe_read, nullptr, 0, nullptr, &available, nullptr);
  const DWORD error = GetLastError();
  check(!peeked && error == ERROR_BROKEN_PIPE,
        "the server holds none of the host's inheritable handles (the pipe " +
            std::string(peeked ? "still has a writer" : "is broken") + ")");
  CloseHandle(pipe_read);
}

// A restarted server gets the memories back: each output holds the volts it was last given
// (through the way it was last set), each relay its state.
void killed() {
  const std::wstring folder = case_folder("killed", {kServer, kLibrary, kDriver});
  Bridge bridge;
  check(bridge.load(folder), "loads");
  check(serves(bridge), "serves");
  // Output 0 in volts, in points, then in the same volts again (so it holds those volts);
  // output 1 in volts, then in points (so it holds the points' volts); relays 2 on, 1 set
  // off.
  check(bridge.sadouble(0.0, 2.5) == 2.5 && bridge.sa(0, 1000) == 1000 &&
            bridge.sadouble(0.0, 2.5) == 2.5 && bridge.rsad(0) == 2.5,
        "output 0 set to 2.5 V, to 1000 points, then to 2.5 V again");
  check(bridge.sadouble(1.0, -2.0) == -2.0 && bridge.sa(1, 3000) == 3000,
        "output 1 set to -2.0 V, then to 3000 points");
  check(bridge.sb(2, 1) == 1 && bridge.sb(1, 0) == 0 && bridge.rsb(2) == 1, "relay 2 on");
  // Inputs C1 and C0 follow outputs 0 and 1 (tests/bridge/differential_scenario.txt).
  const double c1 = bridge.stdead(5), c0 = bridge.stdead(4);
  const std::vector<DWORD> servers = own_servers();
  check(servers.size() == 1, "one server runs");
  check(kill_server(), "the server is killed by its process id");
  const double start = seconds_now();
  check(bridge.ea(1) == 777, "the call after the kill gets the invalid-channel value");
  const double elapsed = seconds_now() - start;
  // Far below the call's time limit (10 s), which a library not watching its server waits.
  check(elapsed < 5.0, "within 5 s (" + std::to_string(elapsed * 1e3) + " ms)");
  check(serves(bridge), "the next call starts a new server");
  const std::vector<DWORD> now = own_servers();
  check(now.size() == 1 && !servers.empty() && now[0] != servers[0],
        "a new server, the old one gone");
  check(bridge.rsad(0) == 2.5 && bridge.rsad(1) == -2.0 && bridge.rsa(1) == 3000 &&
            bridge.rsa(0) == 1000,
        "the new server's library remembers the outputs");
  check(bridge.rsb(0) == 0 && bridge.rsb(1) == 0 && bridge.rsb(2) == 1 && bridge.rsb(3) == 0,
        "and the relays");
  check(bridge.stdead(5) == c1 && bridge.stdead(4) == c0,
        "the outputs hold what they held: output 0 its volts, output 1 the volts of its points");
}

// Behind the bridge the simulator's messages reach the host's standard error, and a
// restarted server adds to the record (ESAOUSB_SIM_RECORD) of the first one, on a clock that
// goes on.
void restart_record() {
  const std::wstring folder = case_folder("restart_record", {kServer, kLibrary, kDriver});
  SetEnvironmentVariableW(L"ESAOUSB_SIM_TIME", nullptr);  // the clock runs
  SetEnvironmentVariableW(L"ESAOUSB_SIM_LOG", L"stderr");
  // The record starts as a file of an earlier run would leave it: the first server replaces
  // it, the second adds to it.
  const std::wstring record = folder + L"record.csv";
  write_file(record, "time_s,call,argument,volts,result\n9.0,left by an earlier run,,,\n");
  SetEnvironmentVariableW(L"ESAOUSB_SIM_RECORD", record.c_str());
  // Input A1 reads 4095, then 100 from 0.5 s on.
  const std::wstring scenario = folder + L"schedule.txt";
  write_file(scenario, "input A0 raw 0\ninput A1 raw 4095\nat 0.5 input A1 raw 100\n");
  SetEnvironmentVariableW(L"ESAOUSB_SIM_SCENARIO", scenario.c_str());
  StandardErrorCapture caught;
  Bridge bridge;
  check(bridge.load(folder), "loads");
  // Waits (10 s at most) for the schedule's change, at 0.5 s on the simulator's clock; how
  // many readings that takes depends on how quickly the first server started.
  bool changed = false;
  int readings = 0;
  for (const ULONGLONG until = GetTickCount64() + 10000; !changed && GetTickCount64() < until;) {
    changed = bridge.ea(1) == 100;
    ++readings;
    if (!changed) Sleep(20);
  }
  check(changed, "the schedule's change applies in the first server");
  // Output 0 set in volts alone: the second server sets it again in volts, and only so.
  check(bridge.sadouble(0.0, 2.5) == 2.5, "output 0 set to 2.5 V");
  check(kill_server() && bridge.ea(1) == 777 && bridge.ea(1) == 100 && bridge.ea(0) == 0,
        "killed, a second server goes on with the schedule where the first left it");
  const std::string said = caught.text();
  check(count_of(said, "StartDll(") == 2, "each server's simulator logs on the host's stderr");
  // The record holds the calls of this run and nothing else, each line whole: the first
  // server's start, readings and output set, the second's start, the output set again, and
  // its two readings.
  std::vector<std::string> expected = {"time_s,call,argument,volts,result", "StartDll,0,,",
                                       "DRVInitInterface,,,"};
  for (int i = 1; i < readings; ++i) expected.push_back("DRVContenuCanal,1,,4095");
  for (const char* call :
       {"DRVContenuCanal,1,,100", "DRVMetValeur,0,2.5,", "StartDll,0,,", "DRVInitInterface,,,",
        "DRVMetValeur,0,2.5,", "DRVContenuCanal,1,,100", "DRVContenuCanal,0,,0"}) {
    expected.push_back(call);
  }
  const std::string text = read_file(record);
  std::vector<std::string> calls;
  // Times: never going back, across the restart.
  double last = -1.0;
  bool onward = true, whole = !text.empty() && text.back() == '\n';
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = text.substr(at, end - at);
    if (at == 0) {
      calls.push_back(line);
      continue;
    }
    char* after = nullptr;
    const double time = std::strtod(line.c_str(), &after);
    whole = whole && after != line.c_str() && *after == ',';
    onward = onward && time >= last;
    last = time;
    calls.push_back(*after == ',' ? after + 1 : line);
  }
  std::string got;
  for (const std::string& call : calls) got.append(" | ").append(call);
  check(calls == expected, "the record holds this run's " + std::to_string(expected.size() - 1) +
                               " calls, one header (" + got + ")");
  check(whole, "each line of the record whole");
  check(onward, "the clock goes on across the restart");
  caught.echo();
}

// ---- Every export that sets an output or a relay, through a restart ------------------------

using namespace esao::export_types;

// An argument of a setting export made from a number: a channel or a value.
template <typename T>
T setting_argument(double value, std::string& text, double& pointee) {
  if constexpr (std::is_same_v<T, I32>) {
    return static_cast<int32_t>(value);
  } else if constexpr (std::is_same_v<T, F64>) {
    return value;
  } else if constexpr (std::is_same_v<T, F32>) {
    return static_cast<float>(value);
  } else if constexpr (std::is_same_v<T, TXT>) {
    char digits[40];
    std::snprintf(digits, sizeof digits, "%.17g", value);
    text = digits;
    return text.c_str();
  } else {
    static_assert(std::is_same_v<T, PF64>);
    pointee = value;
    return &pointee;
  }
}

// Calls an export of two arguments, its channel and its value, through its address.
template <typename Signature>
struct Setting {
  static void call(FARPROC, double, double) {}
};
template <typename Result, typename First, typename Second>
struct Setting<Result(First, Second)> {
  static void call(FARPROC address, double channel, double value) {
    std::string texts[2];
    double pointees[2];
    reinterpret_cast<Result (*)(First, Second)>(reinterpret_cast<void*>(address))(
        setting_argument<First>(channel, texts[0], pointees[0]),
        setting_argument<Second>(value, texts[1], pointees[1]));
  }
};

struct Setter {
  const char* name;
  const char* operation;
  void (*call)(FARPROC, double, double);
};

const Setter kSetters[] = {
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  {#name, #operation, &Setting<result arguments>::call},
#include "frame/export_table.h"
#undef ESAO_EXPORT
};

// What a host can read of the memories: the read-backs, and the inputs wired to the outputs
// (C1 follows output 0, C0 output 1), which show what each output holds.
std::string memories_seen(Bridge& bridge) {
  char text[400];
  std::snprintf(text, sizeof text,
                "rsa %d %d, rsad %016llx %016llx, rsb %d %d %d %d, C1 %016llx, C0 %016llx",
                bridge.rsa(0), bridge.rsa(1),
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(bridge.rsad(0))),
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(bridge.rsad(1))),
                bridge.rsb(0), bridge.rsb(1), bridge.rsb(2), bridge.rsb(3),
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(bridge.stdead(5))),
                static_cast<unsigned long long>(std::bit_cast<uint64_t>(bridge.stdead(4))));
  return text;
}

// Each export that sets an output or a relay, in every family and form (integer, double,
// single, pointer and text results and arguments): a restarted server holds every memory as
// the host left it, the export's call the last before the server was killed. An output is set
// by the export, then the other way (volts after points, points after volts), then by the
// export to the same value again: that changes no memory, yet the output holds that value
// once more. For an export of volts the other output holds the same volts, set before.
// What the host reads after the restart must be what it reads after the same calls on the
// running server.
void restart_setters() {
  const std::wstring folder = case_folder("restart_setters", {kServer, kLibrary, kDriver});
  Bridge bridge;
  check(bridge.load(folder) && serves(bridge), "serves");
  int tried = 0, held = 0;
  std::string differing;
  for (const Setter& setter : kSetters) {
    const std::string operation = setter.operation;
    if (operation != "sa" && operation != "sad" && operation != "sb") continue;
    const FARPROC address = GetProcAddress(bridge.module, setter.name);
    if (address == nullptr) {
      differing += std::string(" ") + setter.name + " (not exported)";
      continue;
    }
    const int k = tried++;
    // A relay is switched over, so that the call changes it.
    const int relay = k % 4, state = operation == "sb" && bridge.rsb(relay) == 0 ? 1 : 0;
    // The same calls each time: what they leave does not depend on what was there before.
    auto set = [&] {
      // Whatever a text call leaves in the shared block is no argument of the next.
      bridge.stdeadstr("1");
      if (operation == "sb") {
        setter.call(address, relay, state);
        return;
      }
      const int output = k % 2;
      if (operation == "sa") {
        const double points = 1000 + 37 * k;
        setter.call(address, output, points);
        bridge.sadouble(output, output == 0 ? 7.25 : 3.75);
        setter.call(address, output, points);
      } else {
        const double volts = 0.5 + 0.375 * k;
        bridge.sadouble(1 - output, volts);
        setter.call(address, output, volts);
        bridge.sa(output, 3000 - 41 * k);
        setter.call(address, output, volts);
      }
    };
    set();
    const bool killed = kill_server() && bridge.ea(1) == 777;
    const std::string restarted = memories_seen(bridge);
    set();
    const std::string running = memories_seen(bridge);
    if (killed && restarted == running) {
      ++held;
    } else {
      differing += std::string(" ") + setter.name + " [" + restarted + "] for [" + running + "]";
    }
  }
  check(tried == 22 && held == tried, std::to_string(held) + " of " + std::to_string(tried) +
                                          " setting exports held through a restart:" + differing);
  // Calls that set nothing (psad with a null pointer, channels that name no output as an
  // integer, a double or a text): both outputs still hold their points after a restart.
  const FARPROC sad_text = GetProcAddress(bridge.module, "stdsadstr");
  const FARPROC sad_double = GetProcAddress(bridge.module, "csadouble");
  auto set_points_then_nothing = [&] {
    bridge.sa(0, 1500);
    bridge.sa(1, 2500);
    bridge.psad(1, nullptr);
    bridge.psad(0, nullptr);
    as_function<const char* (*)(const char*, const char*)>(sad_text)("9", "1.0");
    as_function<double (*)(double, double)>(sad_double)(7.0, 2.0);
    bridge.sadouble(-1.0, 3.0);
  };
  set_points_then_nothing();
  const bool killed = kill_server() && bridge.ea(1) == 777;
  const std::string restarted = memories_seen(bridge);
  set_points_then_nothing();
  const std::string running = memories_seen(bridge);
  check(killed && restarted == running,
        "calls that set nothing, through a restart: [" + restarted + "] for [" + running + "]");
}

// Run with every floating-point exception unmasked in MXCSR, from the server's start on: the
// library must raise none into its host, even for signalling NaNs (a raised one would end
// this program).
// A server whose library crashes in a call ends at once (no debugger, no dialog); one whose
// library never returns is ended after the call's time limit. Either way the call gets its
// invalid-channel value and the next call starts a new server. The stand-in library's `ea`
// crashes for channel 99 and never returns for 98.
int broken_library(bool hangs) {
  const std::wstring folder = case_folder(hangs ? "hang" : "crash", {kServer});
  CopyFileW((own_folder() + L"bridge_stub\\" + kLibrary).c_str(), (folder + kLibrary).c_str(),
            FALSE);
  Bridge bridge;
  check(bridge.load(folder), "loads");
  check(bridge.ea(1) == 1, "the stand-in library answers");
  const std::vector<DWORD> servers = own_servers();
  HANDLE server = servers.size() == 1 ? OpenProcess(SYNCHRONIZE, FALSE, servers[0]) : nullptr;
  check(server != nullptr, "one server runs");
  const double start = seconds_now();
  check(bridge.ea(hangs ? 98 : 99) == 777, "the broken call gets the invalid-channel value");
  const double elapsed = seconds_now() - start;
  // Ended, not only told to end: what it held (a record file, the interface) is free for the
  // next one.
  check(server != nullptr && WaitForSingleObject(server, 0) == WAIT_OBJECT_0,
        "the broken server has ended when the call returns");
  if (server != nullptr) CloseHandle(server);
  // A crash is seen as the server's end, far below the call's time limit (10 s); a hang is
  // ended at that limit.
  const double limit = hangs ? 15.0 : 5.0;
  check(elapsed < limit,
        "within " + std::to_string(limit) + " s (" + std::to_string(elapsed) + " s)");
  check(bridge.ea(1) == 1, "the next call starts a new server");
  return 0;
}

int semantics() {
  const std::wstring folder = case_folder("semantics", {kServer, kLibrary, kDriver});
  const unsigned int mxcsr = _mm_getcsr();
  _mm_setcsr(mxcsr & ~0x1F80u);
  Bridge bridge;
  check(bridge.load(folder), "loads");
  // The base-family double form takes its channel first (deeper on the 32-bit stack).
  check(bridge.sadouble(0.0, 2.5) == 2.5, "sadouble(0.0, 2.5) sets output 0 and returns 2.5");
  check(bridge.rsad(0) == 2.5, "rsad(0) reads 2.5 back");
  check(bridge.sadouble(2.5, 0.0) == -777.0, "sadouble(2.5, 0.0): channel 2, invalid");
  check(bridge.rsad(0) == 2.5, "and output 0 still holds 2.5");
  const double minus_two = -2.0;
  const double* pointer = bridge.psad(1, &minus_two);
  check(pointer != &minus_two && *pointer == -2.0 && minus_two == -2.0,
        "psad(1, &-2.0): the library's own pointer to -2.0, the caller's double unchanged");
  check(bridge.rsad(1) == -2.0, "rsad(1) reads -2.0 back");
  pointer = bridge.psad(1, nullptr);
  check(pointer != nullptr && *pointer == -777.0, "psad(1, null): a pointer to -777.0");
  check(bridge.rsad(1) == -2.0, "and output 1 still holds -2.0");
  check(std::strcmp(bridge.stdeadstr("1"), " 5.00000000000000E+000") == 0,
        "stdeadstr(\"1\"): input A1 at the top of the scale");
  const std::string spaces255(255, ' ');
  check(std::strcmp(bridge.stdeadstr((spaces255 + "1").c_str()), "-5.00000000000000E+000") == 0,
        "a 256-byte channel text reads as 0: input A0");
  check(std::strcmp(bridge.stdeadstr((spaces255.substr(1) + "1").c_str()),
                    " 5.00000000000000E+000") == 0,
        "a 255-byte channel text is read: input A1");
  check(std::strcmp(bridge.stdeadstr(nullptr), "-5.00000000000000E+000") == 0,
        "a null channel text reads as 0");
  check(std::strcmp(bridge.csbstr("2", "0.6"), " 1.00000000000000E+000") == 0 && bridge.rsb(2) == 1,
        "csbstr(\"2\", \"0.6\") switches relay C on");
  const char* title = bridge.titre();
  check(std::strcmp(title, "Jeulin ESAO4-USB ou Visio") == 0, "titre");
  // A fixed text is a constant of the library: the same storage at every call, which no
  // other call changes, however many calls return fixed texts (here 1200, far more than
  // there are fixed texts).
  struct FixedText {
    const char* name;
    int32_t channel;
  };
  const FixedText kFixed[] = {{"stdnsa", 0}, {"cnsa", 1}, {"stdnsad", 0},   {"nsad", 1},
                              {"stdnsb", 0}, {"cnsb", 3}, {"stdneb", 0},    {"neb", 1},
                              {"stdnea", 8}, {"cnsa", 2}, {"stdtitre", -1}, {"cdetail", -1}};
  std::vector<const char*> first;
  std::vector<std::string> texts;
  bool same = true;
  for (int round = 0; round < 100; ++round) {
    for (size_t i = 0; i < std::size(kFixed); ++i) {
      const FARPROC address = GetProcAddress(bridge.module, kFixed[i].name);
      const char* text = address == nullptr ? nullptr
                         : kFixed[i].channel < 0
                             ? as_function<const char* (*)()>(address)()
                             : as_function<const char* (*)(int32_t)>(address)(kFixed[i].channel);
      if (round == 0) {
        first.push_back(text);
        texts.push_back(text != nullptr ? text : "");
      }
      same = same && text != nullptr && text == first[i];
    }
  }
  for (size_t i = 0; i < first.size(); ++i)
    same = same && first[i] != nullptr && texts[i] == first[i];
  check(same, "fixed texts: the same storage at each of 100 calls, unchanged");

  const double signalling = std::bit_cast<double>(uint64_t{0x7FF4000000000000});
  const float signalling_single = std::bit_cast<float>(uint32_t{0x7FA00000});
  const double set = bridge.sadouble(0.0, signalling);
  const float set_single = bridge.stdsas(1, signalling_single);
  const double read_back = bridge.rsad(0);
  const double* pointed = bridge.psad(0, &signalling);
  const bool all_nan =
      std::isnan(set) && std::isnan(set_single) && std::isnan(read_back) && std::isnan(*pointed);
  _mm_setcsr(mxcsr);
  check(all_nan, "signalling NaNs: NaNs back, nothing raised");

  // Subnormals under denormals-are-zero and flush-to-zero, every exception unmasked and no
  // flag set: they travel as bits, so they come back exactly, and no flag is raised. Read
  // as bits only: any arithmetic of this host's on them would raise or flush.
  const double tiny = std::bit_cast<double>(uint64_t{0x800FFFFFFFFFFFFF});
  const float tiny_single = std::bit_cast<float>(uint32_t{0x00000001});
  _mm_setcsr(0x8040);
  const auto set_tiny = std::bit_cast<uint64_t>(bridge.sadouble(0.0, tiny));
  const auto read_tiny = std::bit_cast<uint64_t>(bridge.rsad(0));
  const auto set_tiny_single = std::bit_cast<uint32_t>(bridge.stdsas(1, tiny_single));
  const auto pointed_tiny = std::bit_cast<uint64_t>(*bridge.psad(1, &tiny));
  const unsigned int flags = _mm_getcsr() & 0x3F;
  _mm_setcsr(mxcsr);
  check(set_tiny == 0x800FFFFFFFFFFFFF && read_tiny == 0x800FFFFFFFFFFFFF &&
            set_tiny_single == 0x00000001 && pointed_tiny == 0x800FFFFFFFFFFFFF,
        "subnormals under DAZ and FTZ: set, read back and pointed to bit for bit");
  check(flags == 0, "and no MXCSR flag raised (" + std::to_string(flags) + ")");
  return 0;
}

// Calls from several threads are carried out one at a time: each thread's results are its
// own calls' results.
int threads() {
  const std::wstring folder = case_folder("threads", {kServer, kLibrary, kDriver});
  Bridge bridge;
  check(bridge.load(folder), "loads");
  int32_t expected_ea[8];
  std::string expected_name[8];
  for (int channel = 0; channel < 8; ++channel) {
    expected_ea[channel] = bridge.ea(channel);
    expected_name[channel] = bridge.stdnea(channel);
  }
  std::atomic<int> wrong{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < 4; ++t) {
    workers.emplace_back([&, t] {
      for (int i = 0; i < 5000; ++i) {
        const int channel = (t + i) % 8;
        if (bridge.ea(channel) != expected_ea[channel]) ++wrong;
        // One thread asks for names: stdnea's one area is shared by all threads.
        if (t == 0 && expected_name[channel] != bridge.stdnea(channel)) ++wrong;
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  check(wrong == 0, "20000 calls from four threads, each with its own result (" +
                        std::to_string(wrong.load()) + " wrong)");
  return 0;
}

// Unloading the library ends its server.
// The values of the handles this process has open.
std::vector<uintptr_t> open_handles() {
  std::vector<uintptr_t> found;
  for (uintptr_t value = 4; value < 65536; value += 4) {
    DWORD flags;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) found.push_back(value);
  }
  return found;
}

// Unloading the library ends its server, and leaves none of the handles it took open (the
// shared memory, the events, the server's process), through two loads.
int unload() {
  const std::wstring folder = case_folder("unload", {kServer, kLibrary, kDriver});
  const std::vector<uintptr_t> before = open_handles();
  for (int load = 1; load <= 2; ++load) {
    const std::string which = " (load " + std::to_string(load) + ")";
    Bridge bridge;
    check(bridge.load(folder) && serves(bridge), "serves" + which);
    const std::vector<DWORD> servers = own_servers();
    check(servers.size() == 1, "one server runs" + which);
    FreeLibrary(bridge.module);
    check(servers.size() == 1 && ends_within(servers[0], 5000), "unloading ends it" + which);
  }
  std::string left;
  for (uintptr_t value : open_handles()) {
    if (std::find(before.begin(), before.end(), value) == before.end()) {
      left += " " + std::to_string(value);
    }
  }
  check(left.empty(), "no handle left open:" + left);
  return 0;
}

// A host that ends leaves nothing running: a child host makes a call and ends; its server
// follows it.
int host_exit(int argc) {
  const std::wstring folder = case_folder("host_exit", {kServer, kLibrary, kDriver});
  if (argc > 2) {  // the child
    Bridge bridge;
    if (!bridge.load(folder) || !serves(bridge)) return 1;
    const std::vector<DWORD> servers = own_servers();
    std::printf("%lu\n", servers.empty() ? 0ul : servers[0]);
    std::fflush(stdout);
    // Ends without unloading the library, as a host killed or leaving by ExitProcess does.
    ExitProcess(0);
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::string text;
  const bool started =
      esao::bridge::host::run_for_output(L"\"" + std::wstring(self) + L"\" host-exit child", text);
  check(started, "a child host makes a call and ends");
  if (!started) return 1;
  const DWORD server = std::strtoul(text.c_str(), nullptr, 10);
  check(server != 0, "the child's call started a server");
  check(server != 0 && ends_within(server, 5000), "the server ends with its client");
  return 0;
}

// A host that ends while its call never returns leaves nothing running either: a child host
// makes the stand-in library's endless call (`ea` for channel 98) and ends once the server
// is in it (the stand-in says so on standard error); its server ends after the time a call
// is given.
int host_killed_in_call(int argc) {
  const std::wstring folder = case_folder("host_killed_in_call", {kServer});
  if (argc > 2) {  // the child
    CopyFileW((own_folder() + L"bridge_stub\\" + kLibrary).c_str(), (folder + kLibrary).c_str(),
              FALSE);
    StandardErrorCapture caught;
    Bridge bridge;
    if (!bridge.load(folder) || bridge.ea(1) != 1) return 1;
    const std::vector<DWORD> servers = own_servers();
    std::printf("%lu\n", servers.empty() ? 0ul : servers[0]);
    std::fflush(stdout);
    std::thread([&bridge] { bridge.ea(98); }).detach();
    for (const ULONGLONG until = GetTickCount64() + 10000;
         caught.text().find("never returns") == std::string::npos && GetTickCount64() < until;) {
      Sleep(20);
    }
    ExitProcess(0);
  }
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::string text;
  const bool started = esao::bridge::host::run_for_output(
      L"\"" + std::wstring(self) + L"\" host-killed-in-call child", text);
  check(started, "a child host makes a call that never returns, and ends");
  const DWORD server = std::strtoul(text.c_str(), nullptr, 10);
  check(server != 0, "the child's first call started a server");
  const double start = seconds_now();
  const bool ended = server != 0 && ends_within(server, 30000);
  check(ended, "the server in the endless call ends after its client (" +
                   std::to_string(seconds_now() - start) + " s)");
  if (!ended && server != 0) {  // not left behind by a failed run
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, server);
    if (process != nullptr) TerminateProcess(process, 9), CloseHandle(process);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";
  if (which == "semantics") {
    semantics();
  } else if (which == "threads") {
    threads();
  } else if (which == "killed") {
    killed();
  } else if (which == "no-server") {
    missing_part("no_server", {}, {kServer, kLibrary, kDriver}, "KELDOR_ESAOUSB_FP64_SERVER.exe");
  } else if (which == "no-library") {
    missing_part("no_library", {kServer}, {kLibrary, kDriver}, "KELDOR_ESAOUSB_FP.dll is missing");
  } else if (which == "no-driver") {
    missing_part("no_driver", {kServer, kLibrary}, {kDriver}, "esaousb.dll");
  } else if (which == "bad-library") {
    bad_library();
  } else if (which == "planted-driver") {
    missing_part("planted_driver", {kServer, kLibrary}, {kDriver}, "esaousb.dll", true);
  } else if (which == "slow-start") {
    slow_start();
  } else if (which == "handles") {
    handles();
  } else if (which == "restart-record") {
    restart_record();
  } else if (which == "restart-setters") {
    restart_setters();
  } else if (which == "crash" || which == "hang") {
    broken_library(which == "hang");
  } else if (which == "unload") {
    unload();
  } else if (which == "host-exit") {
    host_exit(argc);
  } else if (which == "host-killed-in-call") {
    host_killed_in_call(argc);
  } else {
    std::fprintf(stderr,
                 "usage: bridge_checks64 semantics|threads|killed|no-server|no-library|"
                 "no-driver|bad-library|planted-driver|slow-start|handles|restart-record|"
                 "restart-setters|crash|hang|unload|host-killed-in-call|"
                 "host-exit\n");
    return 2;
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 && passed > 0 ? 0 : 1;
}
