// A host that loads the simulator (esaousb.dll, beside it) the way a test program does and
// checks what the probe cannot show: what many rereads of the scenario leave behind in the
// process.
//
//   simulator_host rereads SCENARIO COUNT
//     Writes COUNT versions of SCENARIO (the file ESAOUSB_SIM_SCENARIO names), one after the
//     other, each once the one before is applied, and prints "applied N" for each, then the
//     slot of the process's next handle and its threads before and after: "handles B A",
//     "threads B A".
//
// Exits 0 when every step went as it should, 1 otherwise (with a line saying why).
#include <windows.h>
// After windows.h, which it needs.
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using Contents = uint32_t(__stdcall*)(int32_t channel);
using Text = const char* (*)();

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
  std::printf("handles %u %u\nthreads %u %u\n", handles, next_handle(), threads, thread_count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "rereads") == 0) {
    return rereads(argv[2], std::atoi(argv[3]));
  }
  std::fprintf(stderr, "usage: simulator_host rereads SCENARIO COUNT\n");
  return 2;
}
