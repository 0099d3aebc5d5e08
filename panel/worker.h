// The one thread that calls the library: it loads it, takes the readings at the chosen rate
// and makes the calls the window queues (outputs, relays), one at a time, as the library
// expects; each result goes back to the window as a message whose LPARAM owns a report.
#pragma once

#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "panel/reading_batches.h"
#include "panel/readings.h"
#include "panel/sweep.h"

namespace esao::panel {

// The messages the window gets; LPARAM is the report, which the window deletes, and WPARAM
// the generation of the worker that sent it (a report still queued from a worker that has
// gone since, such as a reading of the library loaded before, is dropped).
enum : UINT {
  kLoadedMessage = WM_APP + 1,      // LoadReport
  kReadingMessage = WM_APP + 2,     // ReadingBatch
  kOutputMessage = WM_APP + 3,      // OutputReport
  kRelayMessage = WM_APP + 4,       // RelayReport
  kRateMessage = WM_APP + 70,       // RateReport
  kSweepStepMessage = WM_APP + 80,  // SweepStepReport
  kSweepEndMessage = WM_APP + 81,   // SweepEndReport
};

struct LoadReport {
  int exit_code = 0;    // the probe's: 0 loaded, 3 cannot be loaded, 4 not ours / missing
  std::string message;  // why not, UTF-8
  std::wstring title, detail, library_path, library_version, driver_path, driver_version;
  bool simulator = false;
  std::wstring missing;  // exports not found, comma-separated
  std::wstring output_names[kOutputCount], relay_names[kRelayCount], binary_names[kBinaryCount];
};

struct Reading {
  double seconds = 0;       // since the worker started
  int64_t local_ticks = 0;  // the panel's clock: the local time (panel_clock.h)
  int32_t points[kInputCount] = {};
  double volts[kInputCount] = {};
  std::wstring names[kInputCount];  // nea, as Unicode
  int32_t codes[kInputCount] = {};  // -1 when the name does not tell
  int32_t binary[kBinaryCount] = {};
  // Where each output stands, as the library holds it (output_held): the read-back of the
  // way it was last set, and what that is in the other.
  int32_t output_points[kOutputCount] = {};
  double output_volts[kOutputCount] = {};
  int32_t relays[kRelayCount] = {};
  std::wstring scenario_summary, scenario_errors, scenario_warnings;
};

// Readings in the order taken, a message for several (ReadingBatches).
struct ReadingBatch {
  std::vector<std::unique_ptr<Reading>> readings;
};

struct OutputReport {
  int output = 0;
  bool in_volts = true;
  double asked_volts = 0, returned_volts = 0;
  int32_t asked_points = 0, returned_points = 0;
  double back_volts = 0;  // where the output stands then, as a Reading's output_volts
  int32_t back_points = 0;
  bool differs = false;  // the library's answer or read-back of the value set is not it
};

// The readings fall behind the rate chosen: the first reading that began too late.
struct RateReport {
  double per_second = 0;
  uint64_t reading = 0;  // from 1
  double late_seconds = 0;
};

struct RelayReport {
  int relay = 0;
  int32_t asked = 0, returned = 0, back = 0;
};

// A level of a sweep set, what the library answered and reads back, and the inputs read at
// it, `seconds` after the sweep's first level was set.
struct SweepStepReport {
  int level_number = 0, levels = 0;  // from 1
  double level = 0, answered = 0, read_back = 0;
  double seconds = 0;
  Reading reading;
};

// A sweep ended, after its last level or stopped; the output holds the last level set.
struct SweepEndReport {
  bool finished = false;
  int output = 0;
  int levels_set = 0, levels_read = 0, levels = 0;
  double held = 0;
};

class Worker {
 public:
  explicit Worker(std::wstring library_path);
  ~Worker();
  // Each worker's own number, in the WPARAM of its reports.
  WPARAM generation() const { return generation_; }
  void start();  // loads the library at once; reports once attached to a window
  void stop();   // waits for the thread
  // Stops, then lets the library go (FreeLibrary) and with it the driver it loaded, so that
  // another file, of the same name or beside another driver, can be loaded in its place.
  void unload();
  // Waits until the library is loaded (or could not be), `milliseconds` at most.
  void wait_loaded(DWORD milliseconds);
  // The window the reports go to.
  void attach(HWND window);

  void set_rate(double per_second);
  void set_volts(int output, double volts);
  void set_points(int output, int32_t points);
  void set_relay(int relay, bool on);
  // Starts a sweep (worker_sweep.cpp), ending one that runs where it is; stop_sweep ends it
  // where it is, the output left at the last level set.
  void start_sweep(const SweepPlan& plan);
  void stop_sweep();

 private:
  struct Command {
    enum Kind { kVolts, kPoints, kRelay } kind;
    int channel;
    double volts;
    int32_t value;
  };
  void run();
  // The sweep running, the worker thread's own.
  struct SweepRun {
    SweepPlan plan;
    std::vector<double> levels;
    size_t next = 0, read = 0;  // the levels set and read so far
    bool reading_due = false;   // a staircase's level set, its inputs read at `due`
    std::chrono::steady_clock::time_point due, set_at;
    double started = 0;  // the worker's seconds when the first level was set
    double level = 0, answered = 0, read_back = 0;
  };
  // Takes a sweep asked for or stopped, or sets or reads the level that is due; false when
  // there was nothing to do.
  bool run_sweep();
  std::chrono::steady_clock::time_point sweep_wake(
      std::chrono::steady_clock::time_point otherwise) const;
  void step_sweep();
  void set_level();
  void report_level();
  void end_sweep(bool finished);
  // An output set in volts at once (a sweep's level): sad's answer, and rsad's read-back in
  // `read_back`.
  double set_volts_now(int output, double volts, double& read_back);
  // A moment as the seconds of the readings, since the worker started.
  double seconds_at(std::chrono::steady_clock::time_point moment) const;
  // Loads the library and reports it once the window is attached; false when it cannot be
  // used, or the worker stops first.
  bool load();
  // One reading of every channel, outputs and relays set meanwhile going first.
  Reading* take_reading();
  void queue(const Command& command);
  bool run_queued_command();  // one, if any
  template <typename Report>
  void post(UINT message, Report* report);
  // A reading is held with those before it and goes in their batch (ReadingBatches).
  void post(UINT message, Reading* reading);
  // The readings held, if they have waited long enough.
  void post_held_readings();

  HWND window_ = nullptr;
  WPARAM generation_;
  std::wstring library_path_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Command> commands_;
  double per_second_ = 10, period_ = 0.1;
  bool rate_chosen_ = true;  // since the last reading began
  bool stopping_ = false;
  bool loaded_ = false;
  SweepPlan sweep_asked_;
  bool sweep_start_asked_ = false, sweep_stop_asked_ = false;
  std::optional<SweepRun> sweep_;
  struct State;
  State* state_ = nullptr;
  // On the worker's thread only.
  std::unique_ptr<ReadingBatch> held_;
  ReadingBatches batches_;
};

// A library text (code page 850) as Unicode.
std::wstring wide_of_cp850(const char* text);

}  // namespace esao::panel
