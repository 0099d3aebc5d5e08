// The ABI suite: loads KELDOR_ESAOUSB_FP.dll on the simulated driver the way a host does,
// checks its start-up and its export names, then calls every row of the export table
// through the assembly thunk, for each of its cases under each host setting.
//
//   esao_abi_suite                every check below, in one run
//   esao_abi_suite --start-up     the driver's start-up at loading, and nothing at unloading
//   esao_abi_suite --table        the export names, and the case table against the export table
//   esao_abi_suite --export NAME  the cases of one export (its fresh-library cases first)
//   esao_abi_suite --harness      the harness itself, against deliberately faulty callees
//   esao_abi_suite --living       every export's boundary on the simulator's moving inputs
// CTest runs each of them on its own (tests/abi/CMakeLists.txt registers one test per export).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "simulator/esaousb_sim.h"
#include "tests/abi/abi_call.h"
#include "tests/abi/abi_model.h"
#include "tests/abi/cases.h"
#include "tests/abi/harness_selftest.h"
#include "tests/abi/library_host.h"
#include "tests/abi/report.h"

namespace esao::abi {
namespace {

Report report;

constexpr char kLibraryName[] = "KELDOR_ESAOUSB_FP.dll";
constexpr char kDriverName[] = "esaousb.dll";

using Simulator = SimulatorExports;

Simulator simulator;

// Loading runs StartDll(0) then DRVInitInterface(), once each and before any other driver
// call; a second load runs nothing; unloading calls nothing; a load after a full unload
// starts the driver again. Returns the loaded library, or null.
HMODULE load_and_check_start_up() {
  const std::string library_path = module_directory() + kLibraryName;
  if (GetModuleHandleA(kDriverName) != nullptr || GetModuleHandleA(kLibraryName) != nullptr) {
    report.fail("start-up",
                "the library or the driver is loaded before the suite loads it, "
                "so its start-up cannot be observed");
    return nullptr;
  }
  HMODULE library = LoadLibraryA(library_path.c_str());
  if (library == nullptr) {
    report.fail("start-up", "LoadLibrary(" + library_path + ") failed, error " +
                                std::to_string(GetLastError()));
    return nullptr;
  }
  HMODULE driver = GetModuleHandleA(kDriverName);
  if (driver == nullptr || !simulator.bind(driver)) {
    report.fail("start-up",
                "the library did not load the simulated esaousb.dll with its "
                "scripting exports");
    return nullptr;
  }

  const std::vector<DriverCall> start_up = {{SIM_OP_START_DLL, 0}, {SIM_OP_INIT_INTERFACE, 0}};
  auto check_log = [](const char* subject, const std::vector<DriverCall>& expected) {
    std::vector<DriverCall> seen = simulator.driver_calls();
    std::vector<std::string> failures;
    if (!same_calls(seen, expected)) {
      failures.push_back("driver calls: " + show_calls(seen) + "; expected " +
                         show_calls(expected));
    }
    report.record(subject, failures);
  };
  check_log("start-up on the first load", start_up);

  HMODULE again = LoadLibraryA(library_path.c_str());
  if (again != library) {
    report.fail("start-up", "a second LoadLibrary gave another module");
  }
  check_log("start-up on a second load in the same process", start_up);
  FreeLibrary(again);

  // Hold the driver so that its log survives the library's unloading.
  HMODULE driver_hold = LoadLibraryA(kDriverName);
  FreeLibrary(library);
  const bool unloaded = GetModuleHandleA(kLibraryName) == nullptr;
  if (!unloaded) {
    report.fail("unloading", "the library is still loaded after its last FreeLibrary");
  } else {
    check_log("unloading the library", start_up);
  }
  library = LoadLibraryA(library_path.c_str());
  if (library == nullptr) {
    report.fail("start-up", "loading the library again failed");
    return nullptr;
  }
  if (unloaded) {
    std::vector<DriverCall> twice = start_up;
    twice.insert(twice.end(), start_up.begin(), start_up.end());
    check_log("start-up on a load after a full unload", twice);
  }
  FreeLibrary(driver_hold);
  return library;
}

// Every row is exported by its name; names the table leaves out are not.
std::vector<const void*> resolve_rows(HMODULE library) {
  std::vector<const void*> functions;
  for (const Row& row : export_rows()) {
    const void* function = reinterpret_cast<const void*>(GetProcAddress(library, row.name));
    if (function == nullptr) report.fail(row.name, "not exported by name");
    functions.push_back(function);
  }
  std::vector<std::string> failures;
  for (const char* absent : absent_names()) {
    if (GetProcAddress(library, absent) != nullptr) {
      failures.push_back(std::string(absent) + " is exported, but is no export of the library");
    }
  }
  report.record("export names", failures);
  return functions;
}

const void* function_of(const std::vector<const void*>& functions, std::string_view name) {
  auto rows = export_rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (name == rows[i].name) return functions[i];
  }
  return nullptr;
}

// Each case group names rows of the table, and no row is in two groups.
const CaseGroup* group_of(const Row& row) {
  const CaseGroup* found = nullptr;
  for (const CaseGroup& group : case_groups()) {
    for (const std::string& name : group.exports) {
      if (name == row.name) {
        if (found != nullptr) report.fail(row.name, "appears in two case groups");
        found = &group;
      }
    }
  }
  return found;
}

void check_case_table() {
  std::vector<std::string> failures;
  auto check_name = [&failures](const std::string& name, const char* what) {
    if (!name.empty() && find_row(name) == nullptr) {
      failures.push_back(std::string(what) + name + ", which is no row of the table");
    }
  };
  for (const auto* groups : {&case_groups(), &fresh_library_groups()}) {
    for (const CaseGroup& group : *groups) {
      for (const std::string& name : group.exports) check_name(name, "cases are given for ");
      for (const Case& c : group.cases) {
        std::vector<const Step*> steps;
        for (const Step& step : c.before) steps.push_back(&step);
        for (const Outcome* outcome : {&c.expect, c.directed[0] ? &*c.directed[0] : nullptr,
                                       c.directed[1] ? &*c.directed[1] : nullptr,
                                       c.directed[2] ? &*c.directed[2] : nullptr}) {
          if (outcome == nullptr) continue;
          for (const Step& step : outcome->after) steps.push_back(&step);
        }
        for (const Step* step : steps) check_name(step->export_name, "a step calls ");
      }
    }
  }
  for (const CaseGroup& group : fresh_library_groups()) {
    for (const Case& c : group.cases) {
      if (!c.before.empty()) {
        failures.push_back("fresh-library case [" + c.label + "] calls something first");
      }
    }
  }
  report.record("case table", failures);
}

void apply_script(const std::vector<ScriptStep>& script) {
  for (const ScriptStep& step : script) {
    if (step.kind == ScriptStep::kRawReading) {
      simulator.set_raw_reading(step.channel, step.driver_result);
    } else {
      simulator.set_sensor_code(step.channel, step.driver_result);
    }
  }
}

std::string show_step(const std::string& name, const std::vector<Value>& arguments) {
  std::string shown = name + "(";
  for (size_t i = 0; i < arguments.size(); ++i) {
    shown += (i == 0 ? "" : ", ") + describe(arguments[i]);
  }
  return shown + ")";
}

bool is_area(Type type) { return type == Type::kTxt || type == Type::kPF64 || type == Type::kPF32; }

// Runs the calls a case makes before or after the call under test (`under_test` when a step
// names no export). After steps are held to the result areas' rule: `observed` is what the
// call under test returned, and its area must keep its contents through every call of
// another export.
void run_steps(const std::vector<Step>& steps, const char* when, const Row& under_test,
               const Observed* observed, const HostSetting& setting,
               const std::vector<const void*>& functions, std::vector<std::string>& failures) {
  const bool track = observed != nullptr && observed->has_result && is_area(under_test.result);
  bool tracking = track;
  std::string holding = track ? observed->result : std::string();
  std::string holding_shown = track ? observed->shown : std::string();
  for (const Step& step : steps) {
    const std::string name = step.export_name.empty() ? under_test.name : step.export_name;
    const std::string subject = std::string(when) + " step " + show_step(name, step.arguments);
    const Row* row = find_row(name);
    const void* function = function_of(functions, name);
    if (row == nullptr || function == nullptr) {
      failures.push_back(subject + ": no such export");
      continue;
    }
    std::vector<std::string> step_failures;
    Observed seen = call_through_thunk(*row, function, step.arguments, setting,
                                       step.expect ? &*step.expect : nullptr, step_failures);
    for (const std::string& f : step_failures) failures.push_back(subject + ": " + f);
    if (observed == nullptr || !observed->has_result) continue;

    const bool same_export = name == under_test.name;
    if (step.area != Area::kAny && seen.has_result && is_area(row->result)) {
      const bool want_same = step.area == Area::kSame || (step.area == Area::kOwn && same_export);
      if ((seen.pointer == observed->pointer) != want_same) {
        failures.push_back(
            subject + (want_same ? ": returned another area than" : ": returned the same area as") +
            " the call under test");
      }
    }
    if (!tracking) continue;
    if (same_export) {
      // Its own next call may replace the area; from a different one nothing is promised.
      tracking = seen.has_result && seen.pointer == observed->pointer;
      holding = seen.result;
      holding_shown = seen.shown;
      continue;
    }
    Observed now;
    if (!reread_result(under_test.result, observed->pointer, now)) {
      failures.push_back(subject + ": the result of the call under test is no longer readable");
      tracking = false;
    } else if (now.result != holding) {
      failures.push_back(subject + ": the result of the call under test now reads " + now.shown +
                         ", it was " + holding_shown);
      tracking = false;
    }
  }
}

// One case of `row` under every host setting.
void run_case(const Row& row, const void* function, const Case& c,
              const std::vector<const void*>& functions, const std::string& prefix) {
  // The result under the first setting of each rounding mode, which every other setting
  // of that mode must reproduce bit for bit.
  Observed first[4];
  const char* first_setting[4] = {};
  for (const HostSetting& setting : host_settings()) {
    std::vector<std::string> failures;
    int mode;
    const Outcome& outcome = expected_outcome(c, setting, mode);

    simulator.reset();
    apply_script(c.script);
    run_steps(c.before, "before", row, nullptr, setting, functions, failures);
    simulator.clear_log();
    Observed observed =
        call_through_thunk(row, function, c.arguments, setting, &outcome.result, failures);
    std::vector<DriverCall> seen = simulator.driver_calls();
    if (!same_calls(seen, outcome.calls)) {
      failures.push_back("driver calls: " + show_calls(seen) + "; expected " +
                         show_calls(outcome.calls));
    }
    run_steps(outcome.after, "after", row, &observed, setting, functions, failures);
    if (observed.has_result) {
      if (first_setting[mode] == nullptr) {
        first[mode] = observed;
        first_setting[mode] = setting.name;
      } else if (observed.result != first[mode].result) {
        failures.push_back("result " + observed.shown + " differs from " + first[mode].shown +
                           " under " + first_setting[mode]);
      }
    }
    report.record(prefix + row.name + " [" + c.label + "] under " + setting.name, failures);
  }
}

void sweep_row(const Row& row, const void* function, const std::vector<const void*>& functions) {
  const CaseGroup* group = group_of(row);
  if (group == nullptr) {
    // Still held to the boundary's rules, but without any result checked.
    for (const HostSetting& setting : host_settings()) {
      std::vector<std::string> failures;
      simulator.reset();
      call_through_thunk(row, function, smoke_arguments(row), setting, nullptr, failures);
      report.record(std::string(row.name) + " [channel 0, result unchecked] under " + setting.name,
                    failures);
    }
    report.fail(row.name, "no cases in the ABI suite");
    return;
  }
  for (const Case& c : group->cases) run_case(row, function, c, functions, "");
}

// The state of the library as loaded, before any case has called anything: the cases of
// `only` (every export when it is null).
void check_fresh_library(const std::vector<const void*>& functions, const char* only) {
  for (const CaseGroup& group : fresh_library_groups()) {
    for (const std::string& name : group.exports) {
      if (only != nullptr && name != only) continue;
      const Row* row = find_row(name);
      const void* function = function_of(functions, name);
      if (row == nullptr || function == nullptr) continue;  // reported by the table check
      for (const Case& c : group.cases) run_case(*row, function, c, functions, "fresh library: ");
    }
  }
}

// Loads the library as a host does, without the start-up checks; null when it cannot.
HMODULE load_library() {
  const std::string library_path = module_directory() + kLibraryName;
  HMODULE library = LoadLibraryA(library_path.c_str());
  HMODULE driver = library != nullptr ? GetModuleHandleA(kDriverName) : nullptr;
  if (library == nullptr || driver == nullptr || !simulator.bind(driver)) {
    report.fail("loading", "cannot load " + library_path + " on the simulated " + kDriverName +
                               " with its scripting exports");
    return nullptr;
  }
  return library;
}

// The arguments of a living-scenario call: the first argument carries the channel (as the
// row's type takes it), the others a mid-range value.
std::vector<Value> living_arguments(const Row& row, int channel) {
  std::vector<Value> arguments;
  for (int i = 0; i < row.arguments.count; ++i) {
    const bool first = i == 0;
    switch (row.arguments.types[i]) {
      case Type::kI32:
        arguments.push_back(i32(first ? channel : 1));
        break;
      case Type::kF64:
        arguments.push_back(f64(first ? channel : 2.5));
        break;
      case Type::kF32:
        arguments.push_back(f32(first ? static_cast<float>(channel) : 2.5f));
        break;
      case Type::kTxt:
        arguments.push_back(txt(std::to_string(first ? channel : 2)));
        break;
      case Type::kPF64:
        arguments.push_back(pf64(first ? channel : 2.5));
        break;
      case Type::kPF32:
        arguments.push_back(pf32_bits(0x40200000));  // 2.5f
        break;
    }
  }
  return arguments;
}

// Every export, on every channel and two it does not serve, under every host setting, a few
// rounds over, on the simulator's moving inputs (nothing scripted): the readings are what a
// host meets, not the few a case fixes, so a fault of the boundary that shows only for some
// readings (a value left on the x87 stack on one path of a conversion, a flag left pending)
// has its chance. Only the boundary's rules are checked; the results are not known.
int run_living(HMODULE library) {
  constexpr int kRounds = 8;
  constexpr int kChannels[] = {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8};
  simulator.reset();
  auto rows = export_rows();
  std::vector<const void*> functions;
  for (const Row& row : rows) {
    functions.push_back(reinterpret_cast<const void*>(GetProcAddress(library, row.name)));
  }
  // What the volts reading of each input gave, to show the inputs did move.
  std::vector<std::vector<std::string>> readings(8);
  unsigned calls = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (size_t i = 0; i < rows.size(); ++i) {
      if (functions[i] == nullptr) {
        if (round == 0) report.fail(rows[i].name, "not exported by name");
        continue;
      }
      for (const HostSetting& setting : host_settings()) {
        for (int channel : kChannels) {
          std::vector<std::string> failures;
          Observed observed =
              call_through_thunk(rows[i], functions[i], living_arguments(rows[i], channel), setting,
                                 nullptr, failures);
          ++calls;
          if (std::strcmp(rows[i].name, "stdead") == 0 && channel >= 0 && channel < 8 &&
              observed.has_result) {
            readings[channel].push_back(observed.result);
          }
          if (!failures.empty()) {
            report.record("living: " + std::string(rows[i].name) + "(" + std::to_string(channel) +
                              ") round " + std::to_string(round + 1) + " under " + setting.name,
                          failures);
          }
        }
      }
    }
  }
  // The run proves something only if the readings did move: most inputs gave more than one
  // value (a constant input of the scenario may not).
  int moving = 0;
  for (auto& seen : readings) {
    std::sort(seen.begin(), seen.end());
    if (std::unique(seen.begin(), seen.end()) - seen.begin() > 1) ++moving;
  }
  std::vector<std::string> failures;
  if (moving < 4) {
    failures.push_back("only " + std::to_string(moving) +
                       " of the 8 inputs gave more than one reading: the scenario is not living");
  }
  report.record("living: the inputs moved", failures);
  std::printf("living scenario: %u calls, %d of 8 inputs moving\n", calls, moving);
  return report.finish();
}

enum class Part { kAll, kStartUp, kTable, kExport };

int run_export_suite(Part part, const char* export_name) {
  install_exception_handlers([] { report.finish_after_crash(); });
  HMODULE library =
      part == Part::kAll || part == Part::kStartUp ? load_and_check_start_up() : load_library();
  if (library == nullptr || part == Part::kStartUp) return report.finish();
  std::vector<const void*> functions;
  if (part == Part::kAll || part == Part::kTable) {
    functions = resolve_rows(library);
    check_case_table();
    if (part == Part::kTable) {
      for (const Row& row : export_rows()) {
        if (group_of(row) == nullptr) report.fail(row.name, "no cases in the ABI suite");
      }
      return report.finish();
    }
  } else {
    // Other exports' steps need their functions too; their names are the table check's.
    for (const Row& row : export_rows()) {
      functions.push_back(reinterpret_cast<const void*>(GetProcAddress(library, row.name)));
    }
    const Row* row = find_row(export_name);
    const void* function = function_of(functions, export_name);
    if (row == nullptr || function == nullptr) {
      report.fail(export_name,
                  row == nullptr ? "no row of the export table" : "not exported by name");
      return report.finish();
    }
    check_fresh_library(functions, export_name);
    sweep_row(*row, function, functions);
    std::printf("swept %s under %u host settings\n", export_name,
                static_cast<unsigned>(host_settings().size()));
    return report.finish();
  }
  // First, while nothing has been set: the library's state as loaded.
  check_fresh_library(functions, nullptr);
  auto rows = export_rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    if (functions[i] != nullptr) sweep_row(rows[i], functions[i], functions);
  }
  std::printf("swept %u exports under %u host settings\n", static_cast<unsigned>(rows.size()),
              static_cast<unsigned>(host_settings().size()));
  return report.finish();
}

}  // namespace
}  // namespace esao::abi

int main(int argc, char** argv) {
  using esao::abi::Part;
  const auto option = [&](const char* name) { return argc > 1 && std::strcmp(argv[1], name) == 0; };
  if (option("--harness") && argc == 2) {
    static esao::abi::Report report;
    esao::abi::install_exception_handlers([] { report.finish_after_crash(); });
    esao::abi::run_harness_self_test(report);
    return report.finish();
  }
  if (argc == 1) return esao::abi::run_export_suite(Part::kAll, nullptr);
  if (option("--start-up") && argc == 2)
    return esao::abi::run_export_suite(Part::kStartUp, nullptr);
  if (option("--living") && argc == 2) {
    esao::abi::install_exception_handlers([] { esao::abi::report.finish_after_crash(); });
    HMODULE library = esao::abi::load_library();
    return library == nullptr ? esao::abi::report.finish() : esao::abi::run_living(library);
  }
  if (option("--table") && argc == 2) return esao::abi::run_export_suite(Part::kTable, nullptr);
  if (option("--export") && argc == 3) return esao::abi::run_export_suite(Part::kExport, argv[2]);
  std::fprintf(stderr,
               "usage: esao_abi_suite [--start-up | --table | --export NAME | --harness | "
               "--living]\n");
  return 2;
}
