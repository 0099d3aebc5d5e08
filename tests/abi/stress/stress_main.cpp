// The stress run: a long seeded sequence of calls of random exports of KELDOR_ESAOUSB_FP.dll
// with random arguments under random host floating-point settings, each call made through the
// ABI suite's thunk with every check of the boundary, and its result, its driver calls and the
// library's state checked against a model. After every call, every text or pointer result
// obtained earlier is read again: it must be unchanged until its export is called again.
//
//   esao_stress [--calls N] [--seed S] [--show N] [--trace FROM]
//     --calls  number of calls (default 50000)
//     --seed   seed of the sequence (default 1); the same seed replays the same calls
//     --show   failing calls printed in full (default 20); the rest are only counted
//     --trace  prints every call from index FROM on, with its result and driver calls
#include <windows.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "fpu/x87.h"
#include "program_support/numbers.h"
#include "simulator/esaousb_sim.h"
#include "tests/abi/abi_call.h"
#include "tests/abi/abi_model.h"
#include "tests/abi/library_host.h"
#include "tests/abi/stress/random.h"
#include "tests/abi/stress/stress_arguments.h"
#include "tests/abi/stress/stress_model.h"

namespace esao::stress {
namespace {

constexpr char kLibraryName[] = "KELDOR_ESAOUSB_FP.dll";
constexpr char kDriverName[] = "esaousb.dll";

struct Options {
  uint64_t calls = 50000;
  uint64_t seed = 1;
  uint64_t show = 20;
  uint64_t trace_from = UINT64_MAX;
};

struct Counts {
  uint64_t passed = 0;
  uint64_t failed = 0;
};
Counts counts;

void print_closing_line() {
  std::printf("%" PRIu64 " passed, %" PRIu64 " failed\n", counts.passed, counts.failed);
  std::fflush(stdout);
}

constexpr char kUsage[] = "usage: esao_stress [--calls N] [--seed S] [--show N] [--trace FROM]\n";

constexpr char kHelp[] =
    "esao_stress: a seeded random sequence of calls of every export of KELDOR_ESAOUSB_FP.dll,\n"
    "each checked at the boundary and against a model of the library.\n\n"
    "  --calls N      number of calls (default 50000)\n"
    "  --seed S       seed of the sequence (default 1); the same seed replays the same calls\n"
    "  --show N       failing calls printed in full (default 20); the rest are only counted\n"
    "  --trace FROM   prints every call from index FROM on, with its result and driver calls\n"
    "  --help         this text\n\n"
    "Numbers are whole, 0..18446744073709551615, decimal or 0x hexadecimal.\n"
    "Exit status: 0 every call passed; 1 some failed; 2 malformed command line.\n";

// False (after saying why) when the command line is malformed; `help` when --help was given.
bool parse_options(int argc, char** argv, Options& options, bool& help) {
  help = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view name = argv[i];
    if (name == "--help" || name == "-h") {
      help = true;
      return true;
    }
    uint64_t* target = nullptr;
    if (name == "--calls") target = &options.calls;
    if (name == "--seed") target = &options.seed;
    if (name == "--show") target = &options.show;
    if (name == "--trace") target = &options.trace_from;
    if (target == nullptr) {
      std::fprintf(stderr, "esao_stress: unknown option '%s'\n%s", argv[i], kUsage);
      return false;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "esao_stress: %s needs a value\n%s", argv[i], kUsage);
      return false;
    }
    // No sign, no wrap-around: "-5" or a number beyond 64 bits is refused, not taken as a
    // huge count.
    if (!esao::program_support::read_uint64(argv[i + 1], *target)) {
      std::fprintf(stderr, "esao_stress: %s '%s' is not a whole number 0..18446744073709551615\n%s",
                   argv[i], argv[i + 1], kUsage);
      return false;
    }
    ++i;
  }
  return true;
}

// A driver answer: a raw reading or sensor code, with garbage in the upper half.
uint32_t driver_answer(bool code, Random& random) {
  const uint32_t upper = random.one_in(3) ? 0 : static_cast<uint32_t>(random.bits()) & 0xFFFF0000u;
  uint32_t low;
  if (code) {
    // Mostly the codes that name a sensor (in 0..66, 128..158 and 255), some placeholders,
    // some beyond the catalogue.
    static constexpr uint32_t kNamedRanges[][2] = {{0, 66}, {128, 158}, {255, 255}};
    const auto& range = random.pick(kNamedRanges);
    low = random.one_in(8)   ? random.below(65536)
          : random.one_in(3) ? random.below(256)
                             : range[0] + random.below(range[1] - range[0] + 1);
  } else {
    low = random.one_in(8) ? random.below(65536) : random.below(4096);
  }
  return upper | low;
}

// What a text or pointer result designated when it was returned.
struct Area {
  bool held = false;
  uintptr_t address = 0;
  std::string bytes;  // a text without its NUL, or the value's bytes
  bool text = false;
  uint64_t since = 0;  // index of the call that returned it
};

bool area_unchanged(const Area& area) {
  const char* p = reinterpret_cast<const char*>(area.address);
  if (std::memcmp(p, area.bytes.data(), area.bytes.size()) != 0) return false;
  return !area.text || p[area.bytes.size()] == '\0';
}

std::string show_bytes(const std::string& bytes, bool text) {
  std::string shown = text ? "\"" : "0x";
  char hex[8];
  if (!text) {
    for (size_t i = bytes.size(); i-- > 0;) {
      std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(bytes[i]));
      shown += hex;
    }
    return shown;
  }
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      shown += hex;
    }
  }
  return shown + "\"";
}

std::string read_area_now(const Area& area) {
  const char* p = reinterpret_cast<const char*>(area.address);
  if (area.text) return std::string(p, strnlen(p, 4096));
  return std::string(p, area.bytes.size());
}

// What the run met, to show that the draws reach the cases that matter.
struct Tally {
  uint64_t no_channel = 0;  // double or text channels that select none
  uint64_t driver_calls = 0;
  uint64_t outputs_set = 0;
  uint64_t area_checks = 0;
};

int run(const Options& options) {
  std::printf("esao_stress: seed %" PRIu64 ", %" PRIu64 " calls\n", options.seed, options.calls);
  std::fflush(stdout);

  std::vector<std::string> problems;
  if (!model_self_check(problems)) {
    for (const std::string& p : problems) std::printf("FAIL model self-check: %s\n", p.c_str());
    counts.failed += problems.size();
    print_closing_line();
    return 1;
  }
  const std::vector<ExportModel> models = model_exports(problems);
  for (const std::string& p : problems) std::printf("FAIL export model: %s\n", p.c_str());
  counts.failed += problems.size();

  const std::string library_path = abi::module_directory() + kLibraryName;
  HMODULE library = LoadLibraryA(library_path.c_str());
  abi::SimulatorExports simulator{};
  HMODULE driver = library != nullptr ? GetModuleHandleA(kDriverName) : nullptr;
  if (library == nullptr || driver == nullptr || !simulator.bind(driver)) {
    std::printf("FAIL cannot load %s on the simulated %s\n", library_path.c_str(), kDriverName);
    ++counts.failed;
    print_closing_line();
    return 1;
  }
  std::vector<const void*> functions(abi::export_rows().size(), nullptr);
  for (const ExportModel& model : models) {
    functions[model.row_index] =
        reinterpret_cast<const void*>(GetProcAddress(library, model.row->name));
    if (functions[model.row_index] == nullptr) {
      std::printf("FAIL %s is not exported by name\n", model.row->name);
      ++counts.failed;
    }
  }
  if (counts.failed != 0) {
    print_closing_line();
    return 1;
  }

  // Every input scripted, so that nothing the simulator does of its own leaks into a reading.
  Random random(options.seed);
  Inputs inputs{};
  simulator.reset();
  for (int32_t input = 0; input < 8; ++input) {
    inputs.raw[input] = driver_answer(false, random);
    inputs.code[input] = driver_answer(true, random);
    simulator.set_raw_reading(input, inputs.raw[input]);
    simulator.set_sensor_code(input, inputs.code[input]);
  }

  State state;  // the library was loaded just now: everything zero
  std::vector<Area> areas(abi::export_rows().size());
  const auto settings = abi::host_settings();
  Tally tally;
  uint64_t shown = 0;
  std::vector<abi::Value> arguments;
  std::vector<std::string> failures;

  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);

  for (uint64_t index = 0; index < options.calls; ++index) {
    // Sensors plugged and signals moving between calls.
    if (random.one_in(3)) {
      const uint32_t input = random.below(8);
      inputs.raw[input] = driver_answer(false, random);
      simulator.set_raw_reading(static_cast<int32_t>(input), inputs.raw[input]);
    }
    if (random.one_in(6)) {
      const uint32_t input = random.below(8);
      inputs.code[input] = driver_answer(true, random);
      simulator.set_sensor_code(static_cast<int32_t>(input), inputs.code[input]);
    }
    const abi::HostSetting& setting =
        settings[random.below(static_cast<uint32_t>(settings.size()))];
    const ExportModel& model = models[random.below(static_cast<uint32_t>(models.size()))];
    arguments.clear();
    for (int a = 0; a < model.count; ++a)
      arguments.push_back(draw_argument(model.roles[a], model.channels, random));

    const State before = state;
    const Prediction prediction =
        predict(model, arguments, rounding_of_control_word(setting.control_word), inputs, state);
    if (prediction.no_channel) ++tally.no_channel;

    failures.clear();
    simulator.clear_log();
    const abi::Observed observed = abi::call_through_thunk(
        *model.row, functions[model.row_index], arguments, setting, &prediction.result, failures);

    const std::vector<DriverCall> seen = simulator.driver_calls();
    if (!abi::same_calls(seen, prediction.calls)) {
      failures.push_back("driver calls: " + abi::show_calls(seen) + "; expected " +
                         abi::show_calls(prediction.calls));
    }
    tally.driver_calls += seen.size();
    for (const DriverCall& call : seen) tally.outputs_set += call.op == SIM_OP_MET_VALEUR;

    // This call's result area replaces the one its export gave before.
    const abi::Type result_type = model.row->result;
    if (result_type == abi::Type::kTxt || result_type == abi::Type::kPF64 ||
        result_type == abi::Type::kPF32) {
      Area& area = areas[model.row_index];
      area.held = observed.has_result && observed.pointer != 0;
      area.address = observed.pointer;
      area.bytes = observed.result;
      area.text = result_type == abi::Type::kTxt;
      area.since = index;
    }
    for (size_t r = 0; r < areas.size(); ++r) {
      Area& area = areas[r];
      if (!area.held) continue;
      ++tally.area_checks;
      if (!area_unchanged(area)) {
        failures.push_back(std::string("result area of ") + abi::export_rows()[r].name +
                           ", returned by call " + std::to_string(area.since) + ", changed from " +
                           show_bytes(area.bytes, area.text) + " to " +
                           show_bytes(read_area_now(area), area.text));
        area.held = false;  // reported once
      }
    }

    auto call_text = [&] {
      std::string call = model.row->name;
      call += "(";
      for (size_t a = 0; a < arguments.size(); ++a) {
        call += (a ? ", " : "") + abi::describe(arguments[a]);
      }
      return call + ")";
    };
    if (index >= options.trace_from) {
      std::printf("call %" PRIu64 ": %s under %s -> %s; %s\n", index, call_text().c_str(),
                  setting.name, observed.has_result ? observed.shown.c_str() : "(no result)",
                  abi::show_calls(seen).c_str());
    }
    if (failures.empty()) {
      ++counts.passed;
      continue;
    }
    ++counts.failed;
    if (shown++ >= options.show) continue;
    const std::string call = call_text();
    std::printf("FAIL call %" PRIu64 " (seed %" PRIu64 "): %s under %s\n", index, options.seed,
                call.c_str(), setting.name);
    for (const std::string& failure : failures) std::printf("    %s\n", failure.c_str());
    std::printf("    state before: MEMOSA %u %u, MEMOSAD 0x%016" PRIX64 " 0x%016" PRIX64
                ", MEMOSB %d%d%d%d\n",
                before.memosa[0], before.memosa[1], before.memosad_bits[0], before.memosad_bits[1],
                before.memosb[0], before.memosb[1], before.memosb[2], before.memosb[3]);
    std::printf("    replay: esao_stress --seed %" PRIu64 " --calls %" PRIu64 "\n", options.seed,
                index + 1);
    std::fflush(stdout);
  }

  QueryPerformanceCounter(&end);
  const double seconds =
      static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  if (shown > options.show) {
    std::printf("(%" PRIu64 " more failing calls not shown)\n", shown - options.show);
  }
  std::printf("esao_stress: %" PRIu64
              " calls of %u exports under %u host settings in %.2f s "
              "(%.0f calls/s), seed %" PRIu64 "\n",
              options.calls, static_cast<unsigned>(models.size()),
              static_cast<unsigned>(settings.size()), seconds,
              seconds > 0 ? static_cast<double>(options.calls) / seconds : 0.0, options.seed);
  std::printf("esao_stress: %" PRIu64 " channels that select none, %" PRIu64
              " driver calls (%" PRIu64 " outputs set), %" PRIu64 " result areas re-read\n",
              tally.no_channel, tally.driver_calls, tally.outputs_set, tally.area_checks);
  print_closing_line();
  return counts.failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace esao::stress

int main(int argc, char** argv) {
  esao::stress::Options options;
  bool help = false;
  if (!esao::stress::parse_options(argc, argv, options, help)) return 2;
  if (help) {
    std::fputs(esao::stress::kHelp, stdout);
    return 0;
  }
  // The model's arithmetic and the core's conversions it calls expect 64-bit precision,
  // round to nearest, everything masked; the thunk gives each call its own host setting.
  esao::x87::set_control_word(esao::x87::kExtendedNearestMasked);
  esao::abi::install_exception_handlers([] {
    ++esao::stress::counts.failed;
    esao::stress::print_closing_line();
  });
  return esao::stress::run(options);
}
