#include "simulator/runtime_scenario_file.h"

#include <memory>

#include "fpu/x87.h"
#include "program_support/windows_text.h"
#include "simulator/runtime_clock.h"
#include "simulator/runtime_files.h"

namespace esao::sim::runtime {
namespace {

// The file found at load; read by the reading threads, never written after.
struct Watched {
  ScenarioFile file;
} watched;

FileStamp stamp() {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(watched.file.path.c_str(), GetFileExInfoStandard, &data)) return {};
  return {
      true, (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow,
      (uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime};
}

void read(ScenarioReading& reading) {
  double started = counter_seconds();
  std::string text, why;
  uint64_t size = 0;
  if (!read_file(watched.file.path, kScenarioFileLimit, text, size, why)) {
    reading.errors.add("cannot read " + watched.file.shown + ": " + why);
  } else if (std::string refusal = refuse_size(size); !refusal.empty()) {
    reading.errors.add(refusal);
  } else {
    reading.applied =
        read_scenario(text, default_scenario(), loader_in(folder_of(watched.file.path)),
                      reading.scenario, reading.errors, reading.warnings);
  }
  reading.seconds_taken = counter_seconds() - started;
}

// A reread runs on a thread of its own, which holds the DLL loaded while it runs: a host
// that frees the driver meanwhile would otherwise leave it running in unloaded code.
struct Job {
  std::function<void()> run;
};

DWORD WINAPI job_thread(LPVOID parameter) {
  {
    std::unique_ptr<Job> job(static_cast<Job*>(parameter));
    x87::ExtendedPrecision guard;
    job->run();  // it lets nothing escape (read_or_refuse)
  }
  HMODULE self = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&job_thread), &self);
  FreeLibraryAndExitThread(self, 0);
}

bool run_apart(std::function<void()> run) {
  HMODULE held = nullptr;  // released by the thread as it ends
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                          reinterpret_cast<LPCWSTR>(&job_thread), &held)) {
    return false;
  }
  auto job = std::make_unique<Job>(Job{std::move(run)});
  HANDLE thread = CreateThread(nullptr, 0, job_thread, job.get(), 0, nullptr);
  if (thread == nullptr) {
    FreeLibrary(held);
    return false;
  }
  job.release();  // the thread's now
  CloseHandle(thread);
  return true;
}

}  // namespace

ScenarioFile find_scenario_file(HINSTANCE self) {
  ScenarioFile file;
  file.path =
      program_support::windows_path(program_support::environment_variable(L"ESAOUSB_SIM_SCENARIO"));
  file.named = !file.path.empty();
  if (!file.named) {
    std::wstring folder = program_support::module_directory(self);
    if (!folder.empty()) file.path = folder + L"esaousb_scenario.txt";
  }
  file.shown = program_support::utf8_of_wide(file.path);
  return file;
}

ScenarioWatch::Platform scenario_file_platform(const ScenarioFile& file) {
  watched.file = file;
  return {stamp, read, run_apart};
}

}  // namespace esao::sim::runtime
