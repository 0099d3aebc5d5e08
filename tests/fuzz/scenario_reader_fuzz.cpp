// Reading any bytes as a scenario file, then running the interface on what it accepts: the
// reader always returns, refuses with at least one message or accepts with none, and an
// accepted scenario runs through its schedule, every input read and every sensor asked at
// times finite or not, without a fault. A replay line may name any file: each reads the bytes
// after the input's first NUL byte (the scenario itself stops there, as a NUL is no text).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "simulator/interface.h"
#include "simulator/scenario_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t nul = input.find('\0');
  std::string_view text = input.substr(0, nul);
  std::string file(nul == std::string_view::npos ? std::string_view() : input.substr(nul + 1));
  esao::sim::FileLoader loader = [&file](const std::string& name, std::string& contents,
                                         std::string& why) {
    if (name == "absent") {
      why = "no such file";
      return false;
    }
    contents = file;
    return true;
  };

  using esao::sim::Messages;
  Messages errors("errors"), warnings("warnings");
  esao::sim::Scenario scenario;
  const esao::sim::Scenario base = esao::sim::default_scenario();
  bool accepted = esao::sim::read_scenario(text, base, loader, scenario, errors, warnings);
  if (accepted != errors.empty()) {
    std::fprintf(stderr, "accepted %d with %d errors:\n%s", accepted, errors.count(),
                 errors.text().c_str());
    std::abort();
  }
  if (!accepted) return 0;

  esao::sim::Interface interface;
  interface.use_scenario(scenario, 0.0);
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> times = {0.0, 0.5, 1.0, 30.0, 1e6, 1e9};
  for (const esao::sim::TimedChange& change : scenario.changes) {
    if (times.size() > 64) break;
    times.push_back(change.seconds);
  }
  std::sort(times.begin(), times.end());
  times.push_back(inf);
  times.push_back(std::nan(""));
  for (double t : times) {
    for (int32_t channel = -1; channel <= esao::sim::kInputCount; ++channel) {
      interface.reading(channel, esao::sim::CallTime(t));
      interface.sensor_code(channel, esao::sim::CallTime(t));
    }
    interface.set_output(1, 0x4004000000000000u, esao::sim::CallTime(t));  // 2.5 V
    interface.latency_ms();
    for (int input = 0; input < esao::sim::kInputCount; ++input) interface.describe_input(input);
    interface.describe_interface();
  }
  return 0;
}
