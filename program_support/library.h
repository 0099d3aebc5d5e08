// The library as the probe and the panel see it: loaded by path, its exports looked up by
// name the way a measurement program does, and, when the driver beside it is the simulator,
// the simulator's own scripting exports (declared by the simulator's header, which ships
// for that).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#define KELDOR_ESAO_NO_PROTOTYPES
#include "keldor_esaousb_fp.h"
#include "simulator/esaousb_sim.h"

namespace esao::program_support {

// The std family members the probe and the panel call (and crsa: the std family has no rsa). A
// member the library does not export is null and its name is listed in `missing`.
struct Exports {
  keldor_stdtitre_fn stdtitre;
  keldor_stddetail_fn stddetail;
  keldor_stdea_fn stdea;
  keldor_stdead_fn stdead;
  keldor_stdnea_fn stdnea;
  keldor_stdnead_fn stdnead;
  keldor_stdsa_fn stdsa;
  keldor_stdsad_fn stdsad;
  keldor_crsa_fn crsa;
  keldor_stdrsad_fn stdrsad;
  keldor_stdnsa_fn stdnsa;
  keldor_stdnsad_fn stdnsad;
  keldor_stdsb_fn stdsb;
  keldor_stdrsb_fn stdrsb;
  keldor_stdnsb_fn stdnsb;
  keldor_stdeb_fn stdeb;
  keldor_stdneb_fn stdneb;
};

// Present only when esaousb.dll is the simulator (the later ones only in recent versions).
struct SimulatorHooks {
  decltype(&SimGetOutputBits) get_output_bits;
  decltype(&SimScenarioPath) scenario_path;
  decltype(&SimScenarioErrors) scenario_errors;
  decltype(&SimScenarioWarnings) scenario_warnings;
  decltype(&SimDescribeInput) describe_input;
  decltype(&SimScenarioSummary) scenario_summary;
  decltype(&SimDescribeInterface) describe_interface;
  decltype(&SimRecordProblem) record_problem;
};

struct Library {
  HMODULE module = nullptr;
  std::wstring path;
  Exports exports{};
  std::vector<std::string> missing;
  size_t export_count = 0;   // looked up, found or not
  HMODULE driver = nullptr;  // esaousb.dll as loaded with the library
  std::wstring driver_path;
  SimulatorHooks simulator{};
};

enum class LoadResult { kLoaded, kFailed };

// Takes the current folder out of this process's DLL search, for every later load: a DLL
// planted in the folder a program is run from (an esaousb.dll, a system DLL's name) is never
// loaded. The programs call it first thing, before any DLL is loaded on their behalf.
void keep_dlls_out_of_the_current_folder();

// KELDOR_ESAOUSB_FP.dll beside the program.
std::wstring default_library_path();

// Loads the library at `path`, and with it its driver esaousb.dll from the library's own
// folder, else the system folders, else the PATH; never from the current folder. On failure
// `message` says why in words a user can act on; `program` ("probe", "panel") is who looks
// for the library by default.
LoadResult load_library(const std::wstring& path, Library& library, std::string& message,
                        const char* program = "probe");

// False, with why in `message`, for a file that has none of the library's exports: a wrong
// file (the simulator, a system DLL) would otherwise show nothing but missing names.
bool is_the_library(const Library& library, std::string& message);

// "1.0.0.0: description" from a module's version resource, or "" without one.
std::string version_of(const std::wstring& path);

}  // namespace esao::program_support
