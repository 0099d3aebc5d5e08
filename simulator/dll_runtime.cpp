#include "simulator/dll_runtime.h"

#include <windows.h>

#include "fpu/x87.h"
#include "simulator/runtime_clock.h"
#include "simulator/runtime_files.h"
#include "simulator/runtime_log.h"
#include "simulator/runtime_scenario_file.h"
#include "simulator/runtime_thread_texts.h"

namespace esao::sim {
namespace {

Simulation the_simulation;

uint64_t milliseconds() {
  // GetTickCount64 reads a counter in memory: cheaper than the performance counter, and fine
  // enough for a few looks a second at the scenario file.
  return GetTickCount64();
}

void start(HINSTANCE self) {
  runtime::open_log();
  runtime::open_record();
  Simulation::Platform platform;
  platform.real_seconds = runtime::real_seconds;
  platform.restart_clock = runtime::restart_clock;
  platform.wait = runtime::wait_milliseconds;
  platform.milliseconds = milliseconds;
  platform.say = runtime::say;
  if (runtime::logging()) platform.log = runtime::write_log;
  if (runtime::recording()) platform.record = runtime::write_record;
  runtime::ScenarioFile file = runtime::find_scenario_file(self);
  if (!file.path.empty()) platform.scenario_file = runtime::scenario_file_platform(file);
  the_simulation.set_up(platform, runtime::clock_settings());
  if (!file.path.empty()) the_simulation.load_scenario(file.shown, file.named);
  runtime::start_clock();
}

}  // namespace

Simulation& simulation() { return the_simulation; }

FileLoader current_folder_files() { return runtime::loader_in(L""); }

}  // namespace esao::sim

extern "C" BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(self);
    esao::sim::runtime::open_thread_texts();
    esao::x87::ExtendedPrecision guard;
    esao::sim::shielded([self] { esao::sim::start(self); });
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    esao::sim::runtime::close_thread_texts();  // freed by the host: nothing of it may stay
  }
  return TRUE;
}
