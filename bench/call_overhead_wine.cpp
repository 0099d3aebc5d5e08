// What an exported call adds to the driver call it wraps: stdead through
// KELDOR_ESAOUSB_FP.dll against a direct call of the driver's DRVContenuCanal, both on the
// simulator (which logs every call), timed in the same run. Runs in the 32-bit build, under
// Wine or on Windows, from the folder that holds the DLL and the simulator.
//
//   call_overhead_wine [--quick]
//
// Prints both costs in nanoseconds per call, the difference and the ratio. Then a text form
// side by side with a host doing the same work with the C runtime: stdeadstr("3") through the
// DLL against strtod of the channel text, the driver call, the volts and snprintf("%.14E"),
// each less the direct driver call, and the ratio of what the two add (target: the export
// adds at most a fifth). Last, the exports whose floating-point result is loaded before the
// host's setting is restored: stdrsad and stdrsas (a remembered output, no driver call) under
// the library's own control word (nothing switched) and under 53-bit precision (switched and
// restored around the result). Exit status 1 when the library or the simulator cannot be
// used, or stdead, stdeadstr, stdrsad or stdrsas returns a wrong value.
#ifdef _WIN32

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "forms/number_text/number_writer.h"

namespace {

using Contents = uint32_t(__stdcall*)(int32_t channel);
using ReadVolts = double(__stdcall*)(int32_t channel);
using SetRawReading = void (*)(int32_t channel, uint32_t result);
using ReadVoltsText = const char*(__stdcall*)(const char* channel);
using ReadBackSingle = float(__stdcall*)(int32_t channel);
using SetVolts = double(__stdcall*)(int32_t channel, double volts);

template <typename Function>
Function find(HMODULE module, const char* name) {
  FARPROC address = module != nullptr ? GetProcAddress(module, name) : nullptr;
  if (address == nullptr) std::fprintf(stderr, "call_overhead: %s is not exported\n", name);
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

double now_seconds() {
  static double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / frequency;
}

// The calls go through pointers the compiler cannot see through, and every result is
// used, so nothing is hoisted or dropped.
double time_direct(Contents contents, int32_t channel, long iterations, uint32_t& sink) {
  double start = now_seconds();
  uint32_t sum = 0;
  for (long i = 0; i < iterations; ++i) sum += contents(channel);
  double elapsed = now_seconds() - start;
  sink += sum;
  return elapsed / iterations * 1e9;
}

double time_export(ReadVolts read, int32_t channel, long iterations, double& sink) {
  double start = now_seconds();
  double sum = 0;
  for (long i = 0; i < iterations; ++i) sum += read(channel);
  double elapsed = now_seconds() - start;
  sink += sum;
  return elapsed / iterations * 1e9;
}

double time_text_export(ReadVoltsText read, const char* channel, long iterations, uint32_t& sink) {
  double start = now_seconds();
  uint32_t sum = 0;
  for (long i = 0; i < iterations; ++i) sum += static_cast<unsigned char>(read(channel)[3]);
  double elapsed = now_seconds() - start;
  sink += sum;
  return elapsed / iterations * 1e9;
}

double time_single_export(ReadBackSingle read, int32_t channel, long iterations, double& sink) {
  double start = now_seconds();
  float sum = 0;
  for (long i = 0; i < iterations; ++i) sum += read(channel);
  double elapsed = now_seconds() - start;
  sink += sum;
  return elapsed / iterations * 1e9;
}

// The x87 control word of this thread for the lifetime of the object.
class HostControlWord {
 public:
  explicit HostControlWord(uint16_t word) {
    __asm__ volatile("fnstcw %0" : "=m"(saved_));
    __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
  }
  ~HostControlWord() { __asm__ volatile("fldcw %0" : : "m"(saved_) : "memory"); }

 private:
  uint16_t saved_;
};

// What a host does without the text form: the channel from its text, the driver call, the
// volts (an offset and a scale, as the library applies them) and the text of the value.
double time_c_runtime(Contents contents, const char* channel, long iterations, uint32_t& sink) {
  char text[40];
  double start = now_seconds();
  uint32_t sum = 0;
  for (long i = 0; i < iterations; ++i) {
    const auto input = static_cast<int32_t>(std::strtod(channel, nullptr));
    const double volts = (static_cast<double>(contents(input)) - 2048.0) * (10.0 / 3640.0);
    std::snprintf(text, sizeof text, "%.14E", volts);
    sum += static_cast<unsigned char>(text[3]);
  }
  double elapsed = now_seconds() - start;
  sink += sum;
  return elapsed / iterations * 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const long iterations = quick ? 200000 : 2000000;
  const int rounds = quick ? 3 : 9;

  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/') --length;
  path[length] = 0;
  wcsncat(path, L"KELDOR_ESAOUSB_FP.dll", MAX_PATH - length - 1);
  HMODULE library = LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (library == nullptr) {
    std::fprintf(stderr, "call_overhead: cannot load KELDOR_ESAOUSB_FP.dll (error %lu)\n",
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  HMODULE driver = GetModuleHandleW(L"esaousb.dll");
  auto stdead = find<ReadVolts>(library, "stdead");
  auto contents = find<Contents>(driver, "DRVContenuCanal");
  auto set_raw_reading = find<SetRawReading>(driver, "SimSetRawReading");
  if (stdead == nullptr || contents == nullptr || set_raw_reading == nullptr) {
    std::fprintf(stderr, "call_overhead: needs the library and the simulator beside it\n");
    return 1;
  }

  // A fixed reading, so both sides do the same driver work every call: the driver's own
  // cost is then its call log.
  const int32_t channel = 3;
  set_raw_reading(channel, 2052);
  if (contents(channel) != 2052 || stdead(channel) != 0.010989010989010988) {
    std::fprintf(stderr, "call_overhead: wrong readings (%u, %.17g)\n", contents(channel),
                 stdead(channel));
    return 1;
  }

  // Two drivers: the scripted reading, where the driver's own cost is its call log, and a
  // living input (a sine evaluated at each call), closer to a driver that does some work.
  struct Case {
    const char* what;
    int32_t channel;
  };
  const Case cases[] = {{"scripted reading (the driver only logs the call)", channel},
                        {"living input (the driver computes a sine)", 0}};
  std::printf("call overhead, best of %d rounds of %ld calls each\n", rounds, iterations);
  uint32_t direct_sink = 0;
  double export_sink = 0;
  for (const Case& c : cases) {
    time_direct(contents, c.channel, iterations / 10, direct_sink);  // warm-up
    time_export(stdead, c.channel, iterations / 10, export_sink);
    // Best of several rounds, the two sides alternating so that a slow spell of the
    // machine hits both alike.
    double direct_best = 1e30, export_best = 1e30;
    for (int round = 0; round < rounds; ++round) {
      double direct = time_direct(contents, c.channel, iterations, direct_sink);
      double exported = time_export(stdead, c.channel, iterations, export_sink);
      if (direct < direct_best) direct_best = direct;
      if (exported < export_best) export_best = exported;
    }
    std::printf("%s:\n", c.what);
    std::printf("  DRVContenuCanal, direct      %7.1f ns per call\n", direct_best);
    std::printf("  stdead through the DLL       %7.1f ns per call\n", export_best);
    std::printf("  added by stdead              %7.1f ns (target: about 15 ns at most)\n",
                export_best - direct_best);
    std::printf("  ratio                        %7.2f\n", export_best / direct_best);
  }

  // A text form against the same work done by the host with the C runtime.
  auto stdeadstr = find<ReadVoltsText>(library, "stdeadstr");
  if (stdeadstr == nullptr) return 1;
  esao::NumberText expected;
  esao::CHAINEDENOMBRE(stdead(channel), expected);
  if (std::strcmp(stdeadstr("3"), expected.text) != 0) {
    std::fprintf(stderr, "call_overhead: stdeadstr(\"3\") gave \"%s\", not \"%s\"\n",
                 stdeadstr("3"), expected.text);
    return 1;
  }
  uint32_t text_sink = 0;
  time_text_export(stdeadstr, "3", iterations / 10, text_sink);
  time_c_runtime(contents, "3", iterations / 10, text_sink);
  double direct_best = 1e30, text_best = 1e30, runtime_best = 1e30;
  for (int round = 0; round < rounds; ++round) {
    const double direct = time_direct(contents, channel, iterations, direct_sink);
    const double text = time_text_export(stdeadstr, "3", iterations, text_sink);
    const double runtime = time_c_runtime(contents, "3", iterations, text_sink);
    if (direct < direct_best) direct_best = direct;
    if (text < text_best) text_best = text;
    if (runtime < runtime_best) runtime_best = runtime;
  }
  const double added_by_export = text_best - direct_best;
  const double added_by_runtime = runtime_best - direct_best;
  std::printf("text form against the C runtime (scripted reading):\n");
  std::printf("  DRVContenuCanal, direct      %7.1f ns per call\n", direct_best);
  std::printf("  stdeadstr(\"3\") through the DLL %5.1f ns, adds %7.1f ns\n", text_best,
              added_by_export);
  std::printf("  strtod, driver, snprintf     %7.1f ns, adds %7.1f ns\n", runtime_best,
              added_by_runtime);
  std::printf("  what the export adds / what the C runtime adds = %.2f (target <= 0.20: %s)\n",
              added_by_export / added_by_runtime,
              added_by_export <= 0.2 * added_by_runtime ? "met" : "MISSED");

  // Floating-point results loaded under the library's setting, with and without a switch.
  auto stdsad = find<SetVolts>(library, "stdsad");
  auto stdrsad = find<ReadVolts>(library, "stdrsad");
  auto stdrsas = find<ReadBackSingle>(library, "stdrsas");
  if (stdsad == nullptr || stdrsad == nullptr || stdrsas == nullptr) return 1;
  stdsad(0, 1.25);
  if (stdrsad(0) != 1.25 || stdrsas(0) != 1.25f) {
    std::fprintf(stderr, "call_overhead: output 0 does not read back 1.25\n");
    return 1;
  }
  std::printf("floating-point results (a remembered output, no driver call):\n");
  double result_sink = 0;
  for (const uint16_t word : {uint16_t{0x037F}, uint16_t{0x027F}}) {
    const HostControlWord host(word);
    time_export(stdrsad, 0, iterations / 10, result_sink);
    time_single_export(stdrsas, 0, iterations / 10, result_sink);
    double double_best = 1e30, single_best = 1e30;
    for (int round = 0; round < rounds; ++round) {
      const double d = time_export(stdrsad, 0, iterations, result_sink);
      const double f = time_single_export(stdrsas, 0, iterations, result_sink);
      if (d < double_best) double_best = d;
      if (f < single_best) single_best = f;
    }
    std::printf("  host 0x%04X (%s): stdrsad %5.1f ns, stdrsas %5.1f ns per call\n", word,
                word == 0x037F ? "the library's own setting" : "53-bit, switched", double_best,
                single_best);
  }
  // The sinks keep the loops honest; they are always positive.
  return direct_sink > 0 && export_sink != 0 && text_sink > 0 && result_sink > 0 ? 0 : 1;
}

#else

#include <cstdio>

int main() {
  std::puts("call_overhead_wine: times the 32-bit DLL; run it from the win32 build, under Wine");
  return 0;
}

#endif
