// The simulation called from many threads at once while its scenario file changes under it,
// as a threaded host's test does: every call counted and recorded in order, every reading one
// that a version of the file gives, and (built with ThreadSanitizer, or AddressSanitizer) no
// race and no use of freed memory. The file, the clock and the reading thread are the test's.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "simulator/simulation.h"

namespace esao::sim {
namespace {

constexpr int kThreads = 16;
constexpr int kCallsEach = 3000;

// The bench the platform's functions see (they are plain functions).
struct ThreadedBench {
  std::mutex mutex;
  std::string text = "input A0 raw 1000\ninput A1 raw 1000\n";
  uint64_t written = 1;
  std::atomic<uint64_t> milliseconds{0};
  std::mutex threads_mutex;
  std::vector<std::thread> threads;
  std::mutex record_mutex;  // only to read the record; the simulation writes it under its lock
  std::vector<std::string> record;
  std::atomic<int> said{0};
} threaded;

FileStamp threaded_stamp() {
  std::lock_guard<std::mutex> hold(threaded.mutex);
  return {true, threaded.text.size(), threaded.written};
}

void threaded_read(ScenarioReading& reading) {
  std::string text;
  {
    std::lock_guard<std::mutex> hold(threaded.mutex);
    text = threaded.text;
  }
  reading.applied = read_scenario(text, default_scenario(), nullptr, reading.scenario,
                                  reading.errors, reading.warnings);
}

bool threaded_run_apart(std::function<void()> job) {
  std::lock_guard<std::mutex> hold(threaded.threads_mutex);
  threaded.threads.emplace_back(std::move(job));
  return true;
}

Simulation::Platform threaded_platform() {
  Simulation::Platform p;
  p.real_seconds = [] { return 0.0; };
  p.restart_clock = [] {};
  p.wait = [](double) {};
  // Each look at the clock moves it on: a look at the file is due every few calls.
  p.milliseconds = [] { return threaded.milliseconds.fetch_add(50) + 50; };
  p.say = [](const std::string&) { ++threaded.said; };
  p.log = [](const std::string&) {};
  p.record = [](const std::string& line) {
    std::lock_guard<std::mutex> hold(threaded.record_mutex);
    threaded.record.push_back(line);
  };
  p.scenario_file = {threaded_stamp, threaded_read, threaded_run_apart};
  return p;
}

TEST(SimulationThreads, ManyThreadsCallWhileTheScenarioChanges) {
  Simulation simulation;
  simulation.set_up(threaded_platform(), {true, 0.0, 0.001});  // a clock that ticks a call
  simulation.load_scenario("scenario.txt", true);
  ASSERT_EQ(simulation.scenario_errors(), "");

  std::atomic<bool> writing{true};
  std::set<uint32_t> versions = {1000};
  std::thread writer([&] {
    for (uint32_t version = 1001; writing; ++version) {
      {
        std::lock_guard<std::mutex> hold(threaded.mutex);
        threaded.text = "input A0 raw " + std::to_string(version) + "\ninput A1 raw " +
                        std::to_string(version) + "\n";
        ++threaded.written;
        versions.insert(version);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::vector<std::vector<uint32_t>> readings(kThreads);
  std::vector<std::thread> callers;
  for (int t = 0; t < kThreads; ++t) {
    callers.emplace_back([&, t] {
      for (int i = 0; i < kCallsEach; ++i) {
        switch (i % 6) {
          case 0:
            readings[t].push_back(simulation.reading(t % 2));
            break;
          case 1:
            simulation.sensor_code(t % 8);
            break;
          case 2:
            simulation.set_output(t % 2, 0x4004000000000000u);  // 2.5 V
            break;
          case 3:
            simulation.describe_input(t % 8);
            simulation.describe_interface();
            break;
          case 4:
            simulation.scenario_summary();
            simulation.scenario_errors();
            break;
          case 5:
            readings[t].push_back(simulation.reading(t % 2));
            break;
        }
      }
    });
  }
  for (std::thread& caller : callers) caller.join();
  writing = false;
  writer.join();
  {
    std::lock_guard<std::mutex> hold(threaded.threads_mutex);
    for (std::thread& thread : threaded.threads) thread.join();
  }
  // Every driver call counted (four of the six kinds of turn are driver calls), and recorded
  // once, in the order of the simulation clock.
  const uint32_t calls = kThreads * (kCallsEach / 6) * 4;
  EXPECT_EQ(simulation.call_count(), calls);
  ASSERT_EQ(threaded.record.size(), calls);
  double last = 0;
  for (const std::string& line : threaded.record) {
    double seconds = std::stod(line.substr(0, line.find(',')));
    EXPECT_GT(seconds, last) << line;
    last = seconds;
  }
  // Every reading is one that a version of the file gave.
  std::lock_guard<std::mutex> hold(threaded.mutex);
  for (const auto& seen : readings) {
    for (uint32_t value : seen) EXPECT_EQ(versions.count(value), 1u) << value;
  }
  EXPECT_GT(threaded.threads.size(), 2u);  // the file was read again, several times
  EXPECT_EQ(threaded.said, 0);
}

}  // namespace
}  // namespace esao::sim
