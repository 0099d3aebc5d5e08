// A host that loads the simulator (esaousb.dll, beside it) the way a test program does and
// checks what the probe cannot show: what many rereads of the scenario leave behind in the
// process.
//
//   simulator_host rereads SCENARIO COUNT
//     Writes COUNT versions of SCENARIO (the file ESAOUSB_SIM_SCENARIO names), one after the
//     other, each once the one before is applied, and prints "applied N" for each, then the
//     slot of the process's next handle and its threads before and after: "handles B A",
//     "threads B A".
//   simulator_host memory SCENARIO LARGE SMALL
//     Takes nearly all of the process's address space, then loads the simulator while
//     SCENARIO holds the text of the file LARGE (a replay far larger than what is left), and
//     prints its errors; gives the space back, writes SMALL's text into SCENARIO and waits
//     for it to apply; takes the space again, writes LARGE's text again and waits for the
//     reread to be refused. The process must live through it all.
//   simulator_host threads SCENARIO
//     16 threads call the driver and the scripting exports as fast as they can (a pause of a
//     millisecond every ten calls) while SCENARIO (the file ESAOUSB_SIM_SCENARIO names) is
//     written again every 0.3 s, six times, the last version waited for; then prints the
//     driver calls it made and the simulator counted, "calls N M", and the versions each
//     reading came from must be among those written.
//   simulator_host endings ROUNDS
//     ROUNDS times, 16 threads that wait for one another, then call every export that
//     returns a text, and end together; then the process ends. It must end: prints
//     "ended N" (the rounds) just before it does.
//   simulator_host scripting
//     Calls every scripting export, at and beyond the ends of what it takes, and prints a
//     line for each check that fails. ESAOUSB_SIM_SCENARIO names a scenario whose input A0
//     reads 1 and then 7 from 0.2 s on.
//
// Exits 0 when every step went as it should, 1 otherwise (with a line saying why).
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/esaousb_sim.h"

namespace {

using Contents = uint32_t(__stdcall*)(int32_t channel);
using SetOutput = void(__stdcall*)(int32_t channel, double volts);
using Text = const char* (*)();

// GetProcAddress gives a generic function pointer; through void (*)() it converts to any.
template <typename Function>
Function find(HMODULE module, const char* name) {
  FARPROC address = GetProcAddress(module, name);
  if (address == nullptr) {
    std::printf("failed: no %s\n", name);
    std::exit(1);
  }
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

int fail(const char* why) {
  std::printf("failed: %s\n", why);
  return 1;
}

bool write_file(const char* path, const std::string& text) {
  FILE* file = std::fopen(path, "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && ok;
}

unsigned thread_count() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry;
  entry.dwSize = sizeof entry;
  unsigned count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    count += entry.th32OwnerProcessID == GetCurrentProcessId();
  }
  CloseHandle(snapshot);
  return count;
}

// The threads of this process once those beyond `before` have ended, or after 10 s those
// left: a reading thread that put its reading in place may still be on its way out.
unsigned threads_once_back_to(unsigned before) {
  unsigned count = thread_count();
  for (int i = 0; i < 1000 && count > before; ++i) {
    Sleep(10);
    count = thread_count();
  }
  return count;
}

// The slot the next handle of the process takes: the lowest one free (as Wine gives them,
// and as Windows mostly does), so that it moves up by each handle left open meanwhile.
// (GetProcessHandleCount says 0 under Wine.)
unsigned next_handle() {
  HANDLE probe = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (probe == nullptr) return 0;
  CloseHandle(probe);
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(probe) / 4);
}

// Calls until input `channel` reads `wanted`, for 20 s at most.
bool reads(Contents contents, int32_t channel, uint32_t wanted) {
  for (int i = 0; i < 2000; ++i) {
    if (contents(channel) == wanted) return true;
    Sleep(10);
  }
  return false;
}

int rereads(const char* scenario, int count) {
  HMODULE driver = LoadLibraryW(L"esaousb.dll");
  if (driver == nullptr) return fail("cannot load esaousb.dll");
  auto contents = reinterpret_cast<Contents>(
      reinterpret_cast<void (*)()>(GetProcAddress(driver, "DRVContenuCanal")));
  if (contents == nullptr) return fail("no DRVContenuCanal");
  if (!reads(contents, 1, 100)) return fail("the first version is not in use");
  unsigned handles = next_handle(), threads = thread_count();
  for (int i = 1; i <= count; ++i) {
    // Each version of another size, so that it shows as changed whatever the clock's grain.
    std::string text = "input A1 raw " + std::to_string(100 + i) + "\n" + std::string(i, '#');
    if (!write_file(scenario, text)) return fail("cannot write the scenario");
    if (!reads(contents, 1, 100 + i)) return fail("a version was not applied");
    std::printf("applied %d\n", i);
  }
  unsigned threads_after = threads_once_back_to(threads);
  std::printf("handles %u %u\nthreads %u %u\n", handles, next_handle(), threads, threads_after);
  return 0;
}

// The process's address space taken in 1 MiB pieces until none is left, then `left_mib` of
// it given back, until this goes.
class Squeeze {
 public:
  explicit Squeeze(size_t left_mib) {
    pieces_.reserve(4096);  // as many as a 32-bit process has: no room is asked for below
    while (void* piece = VirtualAlloc(nullptr, 1 << 20, MEM_RESERVE, PAGE_NOACCESS)) {
      pieces_.push_back(piece);
    }
    for (size_t i = 0; i < left_mib && !pieces_.empty(); ++i) {
      VirtualFree(pieces_.back(), 0, MEM_RELEASE);
      pieces_.pop_back();
    }
  }
  ~Squeeze() {
    for (void* piece : pieces_) VirtualFree(piece, 0, MEM_RELEASE);
  }
  size_t taken_mib() const { return pieces_.size(); }

 private:
  std::vector<void*> pieces_;
};

std::string read_whole(const char* path) {
  std::string text;
  if (FILE* file = std::fopen(path, "rb")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
      text.append(buffer, got);
    }
    std::fclose(file);
  }
  return text;
}

// Enough room left for the simulator and the system, far less than the replay needs.
constexpr size_t kLeftMib = 48;

int memory(const char* scenario, const char* large_path, const char* small_path) {
  std::string large = read_whole(large_path), small = read_whole(small_path);
  if (large.empty() || small.empty()) return fail("cannot read the scenario texts");
  if (!write_file(scenario, large)) return fail("cannot write the scenario");
  HMODULE driver;
  {
    Squeeze squeeze(kLeftMib);
    std::printf("taken %u MiB\n", static_cast<unsigned>(squeeze.taken_mib()));
    driver = LoadLibraryW(L"esaousb.dll");
    if (driver == nullptr) return fail("cannot load esaousb.dll");
    auto errors = find<Text>(driver, "SimScenarioErrors");
    std::printf("load: %s", errors());
    auto contents = find<Contents>(driver, "DRVContenuCanal");
    contents(0);  // the built-in inputs answer
  }
  auto contents = find<Contents>(driver, "DRVContenuCanal");
  auto errors = find<Text>(driver, "SimScenarioErrors");
  if (!write_file(scenario, small)) return fail("cannot write the scenario");
  if (!reads(contents, 1, 77)) return fail("the small scenario was not applied");
  std::printf("small: applied\n");
  Squeeze squeeze(kLeftMib);
  if (!write_file(scenario, large)) return fail("cannot write the scenario");
  for (int i = 0; i < 3000 && std::strcmp(errors(), "") == 0; ++i) {
    contents(0);
    Sleep(10);
  }
  std::printf("reread: %s", errors());
  std::printf("A1 reads %u\n", static_cast<unsigned>(contents(1)));
  return 0;
}

// ---- many threads ---------------------------------------------------------------------

constexpr int kThreads = 16;

struct Shared {
  Contents contents, code;
  SetOutput set_output;
  Text errors, summary;
  const char* (*describe_input)(int32_t);
  std::atomic<bool> stop{false};
  std::atomic<uint32_t> calls{0};
  std::atomic<bool> foreign{false};  // a reading no version gives
  std::atomic<uint32_t> newest{0};   // the newest version written
};

DWORD WINAPI caller(LPVOID parameter) {
  Shared& shared = *static_cast<Shared*>(parameter);
  const int32_t channel = static_cast<int32_t>(GetCurrentThreadId() % 2);
  size_t sink = 0;
  for (uint32_t i = 0; !shared.stop; ++i) {
    switch (i % 5) {
      case 0: {
        uint32_t value = shared.contents(channel);
        // Versions are 1000, 1001, ...: each reading one of those written by now.
        if (value < 1000 || value > shared.newest) shared.foreign = true;
        shared.calls += 1;
        break;
      }
      case 1:
        sink += shared.code(static_cast<int32_t>(i % 8));
        shared.calls += 1;
        break;
      case 2:
        shared.set_output(channel, 2.5);
        shared.calls += 1;
        break;
      case 3:
        sink += std::strlen(shared.errors()) + std::strlen(shared.summary());
        break;
      case 4:
        sink += std::strlen(shared.describe_input(static_cast<int32_t>(i % 8)));
        break;
    }
    if (i % 10 == 9) Sleep(1);
  }
  return static_cast<DWORD>(sink & 1);
}

int threads(const char* scenario) {
  auto version = [](uint32_t n) {
    std::string v = std::to_string(n);
    return "input A0 raw " + v + "\ninput A1 raw " + v + "\n";
  };
  Shared shared;
  shared.newest = 1000;
  if (!write_file(scenario, version(1000))) return fail("cannot write the scenario");
  HMODULE driver = LoadLibraryW(L"esaousb.dll");
  if (driver == nullptr) return fail("cannot load esaousb.dll");
  shared.contents = find<Contents>(driver, "DRVContenuCanal");
  shared.code = find<Contents>(driver, "DRVCodeCanal");
  shared.set_output = find<SetOutput>(driver, "DRVMetValeur");
  shared.errors = find<Text>(driver, "SimScenarioErrors");
  shared.summary = find<Text>(driver, "SimScenarioSummary");
  shared.describe_input = find<const char* (*)(int32_t)>(driver, "SimDescribeInput");
  auto call_count = find<uint32_t (*)()>(driver, "SimCallCount");
  unsigned handles = next_handle(), before = thread_count();
  HANDLE workers[kThreads];
  for (HANDLE& worker : workers) {
    worker = CreateThread(nullptr, 0, caller, &shared, 0, nullptr);
    if (worker == nullptr) return fail("cannot start a thread");
  }
  uint32_t last = 1000;
  for (int edit = 1; edit <= 6; ++edit) {
    Sleep(300);
    // Written as an editor does: emptied, then the new text (a version with an error between).
    last = 1000 + edit;
    shared.newest = last;
    if (!write_file(scenario, edit == 3 ? "input A0 raw x\n" : version(last))) {
      return fail("cannot write the scenario");
    }
  }
  bool applied = false;
  for (int i = 0; i < 2000 && !applied; ++i) {
    uint32_t a0 = shared.contents(0), a1 = shared.contents(1);
    applied = a0 == last && a1 == last;
    shared.calls += 2;
    Sleep(10);
  }
  shared.stop = true;
  WaitForMultipleObjects(kThreads, workers, TRUE, INFINITE);
  for (HANDLE worker : workers) CloseHandle(worker);
  if (!applied) return fail("the last version was not applied");
  if (shared.foreign) return fail("a reading that no version gives");
  std::printf("calls %u %u\n", static_cast<unsigned>(shared.calls), call_count());
  unsigned threads_after = threads_once_back_to(before);
  std::printf("handles %u %u\nthreads %u %u\n", handles, next_handle(), before, threads_after);
  return 0;
}

// ---- threads that end together ------------------------------------------------------------

struct Endings {
  HANDLE go;  // set once every thread of the round is up
  Text texts[6];
  const char* (*describe_input)(int32_t);
};

DWORD WINAPI ender(LPVOID parameter) {
  Endings& endings = *static_cast<Endings*>(parameter);
  WaitForSingleObject(endings.go, INFINITE);
  size_t sink = 0;
  for (Text text : endings.texts) sink += std::strlen(text());
  for (int32_t channel = 0; channel < 8; ++channel) {
    sink += std::strlen(endings.describe_input(channel));
  }
  return static_cast<DWORD>(sink & 1);
}

int endings(int rounds) {
  HMODULE driver = LoadLibraryW(L"esaousb.dll");
  if (driver == nullptr) return fail("cannot load esaousb.dll");
  Endings endings;
  const char* names[] = {"SimScenarioPath",    "SimScenarioErrors",    "SimScenarioWarnings",
                         "SimScenarioSummary", "SimDescribeInterface", "SimRecordProblem"};
  for (int i = 0; i < 6; ++i) endings.texts[i] = find<Text>(driver, names[i]);
  endings.describe_input = find<const char* (*)(int32_t)>(driver, "SimDescribeInput");
  for (int round = 0; round < rounds; ++round) {
    endings.go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (endings.go == nullptr) return fail("cannot make an event");
    HANDLE workers[kThreads];
    for (HANDLE& worker : workers) {
      worker = CreateThread(nullptr, 0, ender, &endings, 0, nullptr);
      if (worker == nullptr) return fail("cannot start a thread");
    }
    SetEvent(endings.go);
    WaitForMultipleObjects(kThreads, workers, TRUE, INFINITE);
    for (HANDLE worker : workers) CloseHandle(worker);
    CloseHandle(endings.go);
  }
  std::printf("ended %d\n", rounds);
  return 0;
}

// ---- scripting ------------------------------------------------------------------------------

int failures = 0;

void check(bool passed, const char* what) {
  if (!passed) {
    std::printf("failed: %s\n", what);
    ++failures;
  }
}

bool has(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

int scripting() {
  HMODULE driver = LoadLibraryW(L"esaousb.dll");
  if (driver == nullptr) return fail("cannot load esaousb.dll");
  auto contents = find<Contents>(driver, "DRVContenuCanal");
  auto code = find<Contents>(driver, "DRVCodeCanal");
  auto set_output = find<SetOutput>(driver, "DRVMetValeur");
  auto set_raw = find<void (*)(int32_t, uint32_t)>(driver, "SimSetRawReading");
  auto set_code = find<void (*)(int32_t, uint32_t)>(driver, "SimSetSensorCode");
  auto reset = find<void (*)()>(driver, "SimReset");
  auto output_bits = find<int32_t (*)(int32_t, uint64_t*)>(driver, "SimGetOutputBits");
  auto call_count = find<uint32_t (*)()>(driver, "SimCallCount");
  auto get_call = find<int32_t (*)(uint32_t, SimCall*)>(driver, "SimGetCall");
  auto clear_log = find<void (*)()>(driver, "SimClearLog");
  auto path = find<Text>(driver, "SimScenarioPath");
  auto errors = find<Text>(driver, "SimScenarioErrors");
  auto summary = find<Text>(driver, "SimScenarioSummary");
  auto describe_input = find<const char* (*)(int32_t)>(driver, "SimDescribeInput");
  auto describe_interface = find<Text>(driver, "SimDescribeInterface");
  auto apply = find<int32_t (*)(const char*)>(driver, "SimApplyScenario");
  auto record_problem = find<Text>(driver, "SimRecordProblem");

  check(has(path(), "scenario.txt"), "SimScenarioPath names the scenario");
  check(std::strcmp(record_problem(), "") == 0, "SimRecordProblem is empty with no record");
  // What the scenario says now, without a driver call since its change came due: each of
  // the two asked after a change of its own (the interface's at 0.2 s, A0's at 0.7 s).
  Sleep(500);
  const std::string interface_now = describe_interface();
  check(has(interface_now.c_str(), "output 0 ignores") && !has(interface_now.c_str(), "at 0.2"),
        "SimDescribeInterface says what is due by now and leaves out what is done");
  Sleep(400);
  const std::string input_now = describe_input(0);
  check(has(input_now.c_str(), "raw 9") && !has(input_now.c_str(), "at 0.7"),
        "SimDescribeInput says what is due by now");
  check(std::strcmp(describe_input(-1), "") == 0 && std::strcmp(describe_input(8), "") == 0,
        "SimDescribeInput of no input is empty");
  // The call log, at and beyond its ends.
  clear_log();
  check(call_count() == 0, "SimClearLog empties the log");
  SimCall call{};
  check(get_call(0, &call) == 0, "SimGetCall of an empty log");
  contents(3);
  code(5);
  check(call_count() == 2, "SimCallCount counts the calls");
  check(get_call(0, &call) == 1 && call.op == SIM_OP_CONTENU_CANAL && call.argument == 3,
        "SimGetCall gives the first call");
  check(get_call(1, &call) == 1 && call.op == SIM_OP_CODE_CANAL && call.argument == 5,
        "SimGetCall gives the last call");
  check(get_call(2, &call) == 0 && get_call(UINT32_MAX, &call) == 0, "SimGetCall beyond the log");
  check(get_call(0, nullptr) == 0, "SimGetCall with no place for the call");
  // Outputs.
  uint64_t bits = 0;
  check(output_bits(1, &bits) == 0, "SimGetOutputBits of an output never set");
  set_output(1, 2.5);
  check(output_bits(1, &bits) == 1 && bits == 0x4004000000000000u, "SimGetOutputBits gives 2.5 V");
  check(output_bits(1, nullptr) == 0, "SimGetOutputBits with no place for the bits");
  check(output_bits(2, &bits) == 0 && output_bits(-1, &bits) == 0, "SimGetOutputBits of no output");
  // Scripted results, on the last input and on none.
  set_raw(7, 0xABCD0123u);
  set_code(7, 0x12345678u);
  set_raw(8, 1);
  set_raw(-1, 1);
  check(contents(7) == 0xABCD0123u && code(7) == 0x12345678u, "scripted results on input D1");
  check(contents(8) == 0 && contents(-1) == 0, "channels beyond the inputs read 0");
  check(has(describe_input(7), "(scripted)"), "SimDescribeInput says it is scripted");
  reset();
  check(contents(7) != 0xABCD0123u && code(7) != 0x12345678u, "SimReset ends the scripting");
  check(output_bits(1, &bits) == 0, "SimReset clears the outputs");
  check(call_count() == 2, "SimReset empties the log");
  // A scenario given as text.
  check(apply(nullptr) == 0, "SimApplyScenario of no text");
  check(apply("bogus\nbogus") == 2 && has(errors(), "line 1: unknown line 'bogus'"),
        "SimApplyScenario counts the errors");
  check(apply("input B0 raw 9\n") == 0 && contents(2) == 9, "SimApplyScenario applies");
  check(std::strcmp(errors(), "") == 0, "SimScenarioErrors after a good text");
  check(std::strcmp(summary(), "a scenario given by SimApplyScenario") == 0,
        "SimScenarioSummary after SimApplyScenario");
  std::printf("%d failed\n", failures);
  return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "scripting") == 0) return scripting();
  if (argc == 3 && std::strcmp(argv[1], "threads") == 0) return threads(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "endings") == 0) return endings(std::atoi(argv[2]));
  if (argc == 5 && std::strcmp(argv[1], "memory") == 0) return memory(argv[2], argv[3], argv[4]);
  if (argc == 4 && std::strcmp(argv[1], "rereads") == 0) {
    return rereads(argv[2], std::atoi(argv[3]));
  }
  std::fprintf(stderr,
               "usage: simulator_host rereads SCENARIO COUNT | memory SCENARIO LARGE SMALL | "
               "threads SCENARIO | endings ROUNDS | scripting\n");
  return 2;
}
