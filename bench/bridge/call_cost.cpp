// What a call costs a 64-bit host through KELDOR_ESAOUSB_FP64.dll, against the same call in a
// 32-bit host of KELDOR_ESAOUSB_FP.dll: stdead(3) on the simulator, back to back and with a
// 1 ms pause before each call (a host reading at 1 kHz), timed call by call.
//
// Built twice from this source. bridge_call_cost32 times the 32-bit library in its own
// process and prints its figures as one line per pattern. bridge_call_cost64 times the bridge,
// the host's and the server's CPU, and the server's CPU while the host is idle; then it runs
// bridge_call_cost32 from its own folder, reads its figures and prints both with the ratios:
// one run gives both sides.
//
//   bridge_call_cost64 [--quick]
//
// Exit status 1 when a library cannot be used, a call returns a wrong value, or the server
// takes CPU while its host is idle; the timings themselves are printed, not judged (they
// depend on the machine and on what else it runs).
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/bridge/host_support.h"

namespace {

using esao::bridge::host::own_folder;

using ReadVolts = double(__stdcall*)(int32_t channel);

constexpr int32_t kChannel = 3;

double now_us() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1e6 / frequency;
}

double microseconds(FILETIME t) {
  return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) /
         10.0;
}

// User and kernel time of this process, in microseconds.
double own_cpu_us() {
  FILETIME created, ended, kernel, user;
  if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) return 0;
  return microseconds(kernel) + microseconds(user);
}

// User and kernel time of another process, in microseconds: the sum over its threads, as
// Wine answers GetProcessTimes for another process with the caller's own times.
double process_cpu_us(DWORD process_id) {
  double sum = 0;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID != process_id) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ThreadID);
    FILETIME created, ended, kernel, user;
    if (thread != nullptr && GetThreadTimes(thread, &created, &ended, &kernel, &user)) {
      sum += microseconds(kernel) + microseconds(user);
    }
    if (thread != nullptr) CloseHandle(thread);
  }
  CloseHandle(snapshot);
  return sum;
}

struct Figures {
  double median_us = 0, p99_us = 0, host_cpu_us = 0, server_cpu_us = 0;
};

// Times `calls` calls one by one; `pause` sleeps 1 ms before each. `server` is the server's
// process id, or 0.
Figures time_calls(ReadVolts read, long calls, bool pause, DWORD server, double expected,
                   bool& wrong) {
  std::vector<double> times;
  times.reserve(calls);
  const double host_before = own_cpu_us();
  const double server_before = server != 0 ? process_cpu_us(server) : 0;
  for (long i = 0; i < calls; ++i) {
    if (pause) Sleep(1);
    const double start = now_us();
    const double volts = read(kChannel);
    times.push_back(now_us() - start);
    if (volts != expected) wrong = true;
  }
  Figures figures;
  figures.host_cpu_us = (own_cpu_us() - host_before) / calls;
  if (server != 0) figures.server_cpu_us = (process_cpu_us(server) - server_before) / calls;
  std::sort(times.begin(), times.end());
  figures.median_us = times[times.size() / 2];
  figures.p99_us = times[times.size() * 99 / 100];
  return figures;
}

// stdead of the library beside this program: the 64-bit one in the 64-bit build.
ReadVolts load_stdead() {
#if defined(__x86_64__)
  const std::wstring path = own_folder() + L"KELDOR_ESAOUSB_FP64.dll";
#else
  const std::wstring path = own_folder() + L"KELDOR_ESAOUSB_FP.dll";
#endif
  HMODULE library = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  void* address =
      library != nullptr ? reinterpret_cast<void*>(GetProcAddress(library, "stdead")) : nullptr;
  if (address == nullptr) std::fprintf(stderr, "bridge_call_cost: cannot use %ls\n", path.c_str());
  return reinterpret_cast<ReadVolts>(address);
}

struct Run {
  long back_to_back_calls, paused_calls;
};

#if defined(__x86_64__)

int cpu_count() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask);
  return __builtin_popcountll(process_mask);
}

// Runs the 32-bit side and reads its two lines of figures.
bool run_direct_side(bool quick, Figures& back_to_back, Figures& paused) {
  std::wstring command = L"\"" + own_folder() + L"bridge_call_cost32.exe\"";
  if (quick) command += L" --quick";
  std::string output;
  const bool started = esao::bridge::host::run_for_output(command, output);
  auto parse = [&](const char* label, Figures& figures) {
    const size_t at = output.find(label);
    return at != std::string::npos &&
           std::sscanf(output.c_str() + at + std::strlen(label), " %lf %lf %lf", &figures.median_us,
                       &figures.p99_us, &figures.host_cpu_us) == 3;
  };
  return started && parse("back-to-back", back_to_back) && parse("paused", paused);
}

int measure(const Run& run, bool quick) {
  const ReadVolts stdead = load_stdead();
  if (stdead == nullptr) return 1;
  const double expected = stdead(kChannel);  // starts the server
  const std::vector<DWORD> servers = esao::bridge::host::own_servers();
  const DWORD server = servers.empty() ? 0 : servers[0];
  if (expected == -777.0 || server == 0) {
    std::fprintf(stderr, "bridge_call_cost: no server answers (stdead(3) = %g)\n", expected);
    return 1;
  }
  bool wrong = false;
  time_calls(stdead, run.back_to_back_calls / 10, false, server, expected, wrong);  // warm-up
  const Figures back_to_back =
      time_calls(stdead, run.back_to_back_calls, false, server, expected, wrong);
  const Figures paused = time_calls(stdead, run.paused_calls, true, server, expected, wrong);

  // The host idles: the server must sleep.
  const double idle_before = process_cpu_us(server);
  Sleep(1000);
  const double idle_server_cpu_ms = (process_cpu_us(server) - idle_before) / 1000.0;

  Figures direct_back_to_back, direct_paused;
  if (!run_direct_side(quick, direct_back_to_back, direct_paused)) {
    std::fprintf(stderr, "bridge_call_cost: the 32-bit side gave no figures\n");
    return 1;
  }

  std::printf("stdead(3), %ld calls back to back and %ld with a 1 ms pause before each; %d CPUs\n",
              run.back_to_back_calls, run.paused_calls, cpu_count());
  std::printf("%-34s %9s %9s %11s %13s\n", "", "median", "p99", "host CPU", "server CPU");
  auto row = [](const char* what, const Figures& f, bool with_server) {
    std::printf("%-34s %7.2f us %7.2f us %8.2f us", what, f.median_us, f.p99_us, f.host_cpu_us);
    if (with_server) std::printf(" %10.2f us", f.server_cpu_us);
    std::printf("\n");
  };
  row("back to back, 32-bit host", direct_back_to_back, false);
  row("back to back, through the bridge", back_to_back, true);
  row("1 ms pauses, 32-bit host", direct_paused, false);
  row("1 ms pauses, through the bridge", paused, true);
  std::printf("ratio of medians, bridge / 32-bit: back to back %.1f, with pauses %.1f\n",
              back_to_back.median_us / direct_back_to_back.median_us,
              paused.median_us / direct_paused.median_us);
  std::printf("targets with 2 CPUs or more: back to back median <= 3 us, with pauses <= 100 us\n");
  std::printf("server CPU while the host idles for 1 s: %.1f ms\n", idle_server_cpu_ms);
  std::printf(
      "(CPU from process times, counted in ticks of 10 to 16 ms: rough on short runs;\n"
      " the Wine server's own work for events is not included)\n");
  if (wrong) std::fprintf(stderr, "bridge_call_cost: a call returned another value\n");
  // Process times come in ticks of up to about 16 ms: one tick is noise, more is spinning.
  const bool idle_ok = idle_server_cpu_ms <= 20.0;
  if (!idle_ok) std::fprintf(stderr, "bridge_call_cost: the server works while its host idles\n");
  return wrong || !idle_ok ? 1 : 0;
}

#else

int measure(const Run& run, bool) {
  const ReadVolts stdead = load_stdead();
  if (stdead == nullptr) return 1;
  const double expected = stdead(kChannel);
  bool wrong = false;
  time_calls(stdead, run.back_to_back_calls / 10, false, 0, expected, wrong);
  const Figures back_to_back =
      time_calls(stdead, run.back_to_back_calls, false, 0, expected, wrong);
  const Figures paused = time_calls(stdead, run.paused_calls, true, 0, expected, wrong);
  std::printf("back-to-back %.4f %.4f %.4f\n", back_to_back.median_us, back_to_back.p99_us,
              back_to_back.host_cpu_us);
  std::printf("paused %.4f %.4f %.4f\n", paused.median_us, paused.p99_us, paused.host_cpu_us);
  return wrong ? 1 : 0;
}

#endif

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const Run run = quick ? Run{20000, 200} : Run{200000, 2000};
  return measure(run, quick);
}
