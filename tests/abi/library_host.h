// What the ABI hosts share: where the DLL sits, and the simulator's scripting exports,
// looked up by name once the DLL has loaded it. The hosts never link the simulator, so that
// the DLL's start-up calls are seen at LoadLibrary.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "simulator/esaousb_sim.h"
#include "tests/abi/driver_calls.h"

namespace esao::abi {

// The folder of the running host, with its trailing separator: the DLL and the simulator
// are built next to it.
inline std::string module_directory() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string directory(path, length);
  size_t slash = directory.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : directory.substr(0, slash + 1);
}

struct SimulatorExports {
  decltype(&SimSetRawReading) set_raw_reading;
  decltype(&SimSetSensorCode) set_sensor_code;
  decltype(&SimReset) reset;
  decltype(&SimCallCount) call_count;
  decltype(&SimGetCall) get_call;
  decltype(&SimClearLog) clear_log;

  bool bind(HMODULE module) {
    auto get = [module](auto& pointer, const char* name) {
      pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(
          reinterpret_cast<void*>(GetProcAddress(module, name)));
      return pointer != nullptr;
    };
    return get(set_raw_reading, "SimSetRawReading") & get(set_sensor_code, "SimSetSensorCode") &
           get(reset, "SimReset") & get(call_count, "SimCallCount") & get(get_call, "SimGetCall") &
           get(clear_log, "SimClearLog");
  }

  // The driver calls since the log was last cleared.
  std::vector<SimCall> log() const {
    std::vector<SimCall> calls;
    const uint32_t count = call_count();
    for (uint32_t i = 0; i < count; ++i) {
      SimCall call{};
      if (get_call(i, &call)) calls.push_back(call);
    }
    return calls;
  }

  std::vector<DriverCall> driver_calls() const { return driver_calls_of(log()); }
};

}  // namespace esao::abi
