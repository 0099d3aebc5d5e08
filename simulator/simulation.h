// One simulated driver as its calls see it: the simulated interface, the simulation clock,
// the scenario file with the messages of its latest reading, and what each driver call and
// each scripting call does with them. Plain C++, no Windows header: what the simulator needs
// of the system (the clock, waiting, the file and a thread to read it on, the messages, the
// log and the record) comes through Platform, which the DLL gives from Windows and the tests
// from their own.
//
// Every call takes one lock for its whole work: the library's contract is one call at a
// time, but the simulator is a test instrument, and a host that calls it from several threads
// at once must find it whole (its call log counting every call, its record in the order of
// the calls, a reread put in place between two calls). A call's latency is waited out with
// the lock released, so that one slow call does not hold up another thread's.
//
// The callers run every call under a known x87 setting (the exports set one first).
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

#include "simulator/call_lock.h"
#include "simulator/interface.h"
#include "simulator/scenario_watch.h"

namespace esao::sim {

class Simulation {
 public:
  struct Platform {
    double (*real_seconds)() = nullptr;    // of the running clock since it started (or restarted)
    void (*restart_clock)() = nullptr;     // the running clock from 0 again
    void (*wait)(double ms) = nullptr;     // a call's latency
    uint64_t (*milliseconds)() = nullptr;  // a coarse counter, for the looks at the scenario file
    // A message for the user (the standard error, and the log).
    void (*say)(const std::string& message) = nullptr;
    // A line of the log, stamped already; nullptr when there is no log.
    void (*log)(const std::string& line) = nullptr;
    // A line of the record, with its line end; nullptr when none is written.
    void (*record)(const std::string& line) = nullptr;
    ScenarioWatch::Platform scenario_file;
  };

  // The simulation clock: the running one, or fixed (ESAOUSB_SIM_TIME) and moving by `tick`
  // seconds at each driver call (ESAOUSB_SIM_TICK).
  struct ClockSettings {
    bool fixed = false;
    double seconds = 0.0;
    double tick = 0.0;
  };

  Simulation();

  // At load, before any call.
  void set_up(const Platform& platform, const ClockSettings& clock);
  // The scenario file `path` (UTF-8, as messages name it), read now when it is there, or
  // when it is `required` (named by the user: its absence is an error); watched from here
  // on either way, through the platform's scenario file.
  void load_scenario(const std::string& path, bool required);

  // The driver operations.
  void start_dll(int32_t code);
  void init_interface();
  uint32_t sensor_code(int32_t channel);
  uint32_t reading(int32_t channel);
  void set_output(int32_t channel, uint64_t volts_bits);

  // Scripting (esaousb_sim.h).
  void script_reading(int32_t channel, uint32_t result);
  void script_sensor_code(int32_t channel, uint32_t result);
  void reset();
  bool output_bits(int32_t channel, uint64_t& bits);
  uint32_t call_count();
  bool call(uint32_t index, SimCall& call);
  void clear_log();
  std::string describe_input(int32_t channel);
  std::string describe_interface();
  // Reads `text` as a scenario, its files found by `files`; the number of its errors (0:
  // applied).
  int apply_scenario_text(std::string_view text, const FileLoader& files);
  std::string scenario_path();
  std::string scenario_errors();
  std::string scenario_warnings();
  std::string scenario_summary();

  // Runs `work` under the lock, for what the platform keeps that the calls change (the
  // record's failure, say).
  template <typename Work>
  auto locked(Work&& work) {
    std::lock_guard<CallLock> hold(lock_);
    return work();
  }

 private:
  // What every driver operation does first, under the lock `hold` holds: waits out the
  // latency (without the lock), moves a ticking clock on, takes a reread of the scenario
  // file, logs the call in memory and applies the scheduled changes due.
  CallTime begin_call(std::unique_lock<CallLock>& hold, int32_t op, int32_t argument,
                      uint64_t volts_bits);
  void record_call(const CallTime& time, int32_t op, int32_t argument, uint64_t volts_bits,
                   bool has_result, uint32_t result);
  double clock_seconds() const;
  void check_scenario_file();
  void take_reading(ScenarioReading& reading, bool first);
  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void log_lines(const std::string& prefix, const std::string& lines);
  void say_lines(const std::string& prefix, const std::string& lines);

  CallLock lock_;
  Platform platform_;
  ClockSettings clock_;
  Interface interface_;
  ScenarioWatch watch_;
  bool watching_ = false;     // a scenario file is named or looked for
  std::string file_path_;     // the file watched, as messages name it
  std::string path_;          // the same once there is a file to speak of; "" until then
  bool file_in_use_ = false;  // some version of the file is applied
  std::string summary_ = "built-in inputs (no scenario file)";
  std::string errors_, warnings_;  // of the latest reading
};

}  // namespace esao::sim
