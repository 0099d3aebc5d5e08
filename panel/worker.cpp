/*
 * Runs the library on a thread of its own and hands the results to the window as posted reports.
 * The window's side sets fields and queues commands under mutex_, then wakes the worker; run loads
 * the library, waits for a window, and then sees to queued commands, the sweep and the timed
 * readings, in that order. No report goes out before attach. The worker thread uses state_ without
 * a lock, so stop joins the thread before unload or the destructor touches it.
 */
#include "panel/worker.h"

#include <chrono>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <utility>

#include "panel/panel_clock.h"
#include "panel/readings.h"
#include "panel/record_file.h"
#include "program_support/library.h"
#include "program_support/windows_text.h"

namespace esao::panel {

using Clock = std::chrono::steady_clock;

// Made by run on the worker's thread and deleted by the destructor after the join. start is the
// zero that the readings' seconds count from; last_set remembers for each output whether volts or
// points set it last, which output_held is given to tell where it stands.
struct Worker::State {
  program_support::Library library;
  Clock::time_point start;
  OutputForm last_set[kOutputCount] = {OutputForm::kNotSet, OutputForm::kNotSet};
  RateWatch rate;
};

std::wstring wide_of_cp850(const char* text) {
  if (text == nullptr || *text == 0) return {};
  // A length of -1 makes the count include the terminator: "Volt" gives 5, and the string is cut
  // back to 4 once converted.
  int size = MultiByteToWideChar(850, 0, text, -1, nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(850, 0, text, -1, wide.data(), size);
  wide.resize(size - 1);
  return wide;
}

namespace {

std::wstring wide(const std::string& utf8) { return program_support::wide_of_utf8(utf8); }

// Workers are made on the window's thread only.
WPARAM workers_made = 0;

}  // namespace

Worker::Worker(std::wstring library_path)
    : generation_(++workers_made), library_path_(std::move(library_path)) {}

// Returns without saying which it was, loaded or out of time. loaded_ also turns true after a
// failed load, so a failure ends the wait early.
void Worker::wait_loaded(DWORD milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return loaded_; });
}

void Worker::attach(HWND window) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    window_ = window;
  }
  wake_.notify_all();
}

Worker::~Worker() {
  stop();
  delete state_;
}

void Worker::start() {
  local_ticks_now();  // the panel's clock starts with its first worker, as the panel starts
  thread_ = std::thread([this] { run(); });
}

// Can be called again, since a joined thread is no longer joinable. A library call under way is
// finished first, so this may take as long as the driver does. The worker's own thread must not
// call it, as it cannot join itself.
void Worker::stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void Worker::unload() {
  stop();
  // state_ is null when the thread never ran. Clearing module keeps a second unload from freeing
  // it twice.
  if (state_ != nullptr && state_->library.module != nullptr) {
    FreeLibrary(state_->library.module);
    state_->library.module = nullptr;
  }
}

// per_second must be above zero: 10 gives a period of 0.1 s. The wait in run does not test for a
// new rate, so a reading already due keeps its time and the new period counts after it.
void Worker::set_rate(double per_second) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    per_second_ = per_second;
    period_ = 1.0 / per_second;
    rate_chosen_ = true;
  }
  wake_.notify_all();
}

void Worker::queue(const Command& command) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(command);
  }
  wake_.notify_all();
}

void Worker::set_volts(int output, double volts) { queue({Command::kVolts, output, volts, 0}); }
void Worker::set_points(int output, int32_t points) {
  queue({Command::kPoints, output, 0, points});
}
void Worker::set_relay(int relay, bool on) { queue({Command::kRelay, relay, 0, on ? 1 : 0}); }

// Takes over the report: a posted one is the window's to delete, one that could not be posted is
// deleted here. The caller must not use it afterwards.
template <typename Report>
void Worker::post(UINT message, Report* report) {
  // A window already gone takes no report.
  if (!PostMessageW(window_, message, generation_, reinterpret_cast<LPARAM>(report))) {
    delete report;
  }
}
// The sweep's reports, posted from worker_sweep.cpp.
template void Worker::post(UINT, SweepStepReport*);
template void Worker::post(UINT, SweepEndReport*);

// Being no template, this overload wins for a Reading*, so readings are gathered here, while the
// ReadingBatch* goes through the template above to the window.
void Worker::post(UINT message, Reading* reading) {
  if (!held_) held_ = std::make_unique<ReadingBatch>();
  held_->readings.emplace_back(reading);
  double period;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    period = period_;
  }
  // reading is owned by held_ now and stays valid until release, which empties held_ so that the
  // next reading starts a new batch.
  if (batches_.add(reading->seconds, period)) post(message, held_.release());
}

void Worker::post_held_readings() {
  if (held_ && batches_.due(std::chrono::duration<double>(Clock::now() - state_->start).count())) {
    post(kReadingMessage, held_.release());
  }
}

// Takes the oldest command under the lock but calls the library without it, so the window can
// queue more while a driver is slow. True means a command was taken, even when an export it needs
// is absent; false means the queue was empty.
bool Worker::run_queued_command() {
  Command command;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (commands_.empty()) return false;
    command = commands_.front();
    commands_.pop_front();
  }
  const program_support::Exports& e = state_->library.exports;
  if (command.kind == Command::kRelay) {
    if (e.stdsb == nullptr || e.stdrsb == nullptr) return true;
    auto* report = new RelayReport;
    report->relay = command.channel;
    report->asked = command.value;
    report->returned = e.stdsb(command.channel, command.value);
    report->back = e.stdrsb(command.channel);
    post(kRelayMessage, report);
    return true;
  }
  auto* report = new OutputReport;
  report->output = command.channel;
  report->in_volts = command.kind == Command::kVolts;
  if (report->in_volts && e.stdsad && e.stdrsad) {
    report->asked_volts = command.volts;
    report->returned_volts = e.stdsad(command.channel, command.volts);
    report->back_volts = e.stdrsad(command.channel);
    report->differs =
        volts_read_back_differs(report->asked_volts, report->returned_volts, report->back_volts);
  } else if (!report->in_volts && e.stdsa && e.crsa) {
    report->asked_points = command.value;
    report->returned_points = e.stdsa(command.channel, command.value);
    report->back_points = e.crsa(command.channel);
    report->differs = points_read_back_differs(report->asked_points, report->returned_points,
                                               report->back_points);
  }
  if (report->in_volts ? e.stdsad && e.stdrsad : e.stdsa && e.crsa) {
    state_->last_set[command.channel] = report->in_volts ? OutputForm::kVolts : OutputForm::kPoints;
  }
  // differs was judged on the raw read-backs; now both fields are overwritten with where the
  // output stands, in volts and in points.
  OutputHeld held =
      output_held(command.channel, state_->last_set[command.channel],
                  e.stdrsad ? e.stdrsad(command.channel) : 0, e.crsa ? e.crsa(command.channel) : 0);
  report->back_volts = held.volts;
  report->back_points = held.points;
  post(kOutputMessage, report);
  return true;
}

double Worker::set_volts_now(int output, double volts, double& read_back) {
  // The exports are called unchecked because load refuses a library without them.
  const program_support::Exports& e = state_->library.exports;
  double answered = e.stdsad(output, volts);
  read_back = e.stdrsad(output);
  // Where the readings say the output stands from now on.
  if (output >= 0 && output < kOutputCount) state_->last_set[output] = OutputForm::kVolts;
  return answered;
}

double Worker::seconds_at(Clock::time_point moment) const {
  return std::chrono::duration<double>(moment - state_->start).count();
}

namespace {

// The exports the rows, outputs and relays all need, that the library lacks: a panel without
// them would show blanks as if they were readings.
std::string lacking_exports(const program_support::Exports& e) {
  std::string lacking;
  for (auto [name, present] :
       std::initializer_list<std::pair<const char*, bool>>{{"stdea", e.stdea != nullptr},
                                                           {"stdead", e.stdead != nullptr},
                                                           {"stdnea", e.stdnea != nullptr},
                                                           {"stdeb", e.stdeb != nullptr},
                                                           {"stdsa", e.stdsa != nullptr},
                                                           {"crsa", e.crsa != nullptr},
                                                           {"stdsad", e.stdsad != nullptr},
                                                           {"stdrsad", e.stdrsad != nullptr},
                                                           {"stdsb", e.stdsb != nullptr},
                                                           {"stdrsb", e.stdrsb != nullptr}}) {
    if (!present) lacking += (lacking.empty() ? "" : ", ") + std::string(name);
  }
  return lacking;
}

// What the window shows of a library loaded: its file, its driver, their versions, the
// exports it lacks, and the names of its channels.
void describe(const program_support::Library& library, LoadReport& loaded) {
  const program_support::Exports& e = library.exports;
  loaded.library_path = library.path;
  loaded.library_version = wide(program_support::version_of(library.path));
  loaded.driver_path = library.driver_path;
  if (!library.driver_path.empty()) {
    loaded.driver_version = wide(program_support::version_of(library.driver_path));
  }
  loaded.simulator = library.simulator.scenario_path != nullptr;
  for (const std::string& name : library.missing) {
    loaded.missing += (loaded.missing.empty() ? L"" : L", ") + wide(name);
  }
  if (e.stdtitre) loaded.title = wide_of_cp850(e.stdtitre());
  if (e.stddetail) loaded.detail = wide_of_cp850(e.stddetail());
  for (int o = 0; o < kOutputCount; ++o) {
    if (e.stdnsad) loaded.output_names[o] = wide_of_cp850(e.stdnsad(o));
  }
  for (int r = 0; r < kRelayCount; ++r) {
    if (e.stdnsb) loaded.relay_names[r] = wide_of_cp850(e.stdnsb(r));
  }
  for (int b = 0; b < kBinaryCount; ++b) {
    if (e.stdneb) loaded.binary_names[b] = wide_of_cp850(e.stdneb(b));
  }
}

}  // namespace

bool Worker::load() {
  program_support::Library& library = state_->library;
  auto loaded = std::make_unique<LoadReport>();
  std::string message;
  program_support::LoadResult result =
      program_support::load_library(library_path_, library, message, "panel");
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Set whether or not loading worked, and before the wait for a window, so that wait_loaded can
    // return to a thread that has yet to attach one.
    loaded_ = true;
    wake_.notify_all();
    wake_.wait(lock, [&] { return stopping_ || window_ != nullptr; });
    if (stopping_) return false;
  }
  // The checks go from the file to its contents: 3 when it did not load, 4 when it is another
  // library or lacks exports. describe runs only for one that passed.
  if (result != program_support::LoadResult::kLoaded) {
    loaded->exit_code = 3;
  } else if (!program_support::is_the_library(library, message)) {
    loaded->exit_code = 4;
  } else if (std::string lacking = lacking_exports(library.exports); !lacking.empty()) {
    loaded->exit_code = 4;
    message =
        program_support::utf8_of_wide(library.path) + " does not export " + lacking +
        ", which the panel needs: " + program_support::windows_error_text(ERROR_PROC_NOT_FOUND);
  } else {
    describe(library, *loaded);
  }
  bool usable = loaded->exit_code == 0;
  if (!usable) loaded->message = message;
  post(kLoadedMessage, loaded.release());
  return usable;
}

// Gives a new reading that the caller owns. Its time is taken before the inputs are read, so it
// marks the start of the calls, not their end.
Reading* Worker::take_reading() {
  const program_support::Exports& e = state_->library.exports;
  const program_support::SimulatorHooks& sim = state_->library.simulator;
  auto* reading = new Reading;
  reading->seconds = std::chrono::duration<double>(Clock::now() - state_->start).count();
  reading->local_ticks = local_ticks_now();
  for (int i = 0; i < kInputCount; ++i) {
    // Outputs set meanwhile go first, so that a slow driver delays them by one input's
    // calls at most.
    while (run_queued_command()) {
    }
    // One reading of the driver: the points, and their volts as the library converts them
    // (a second call would read the input again, and a noisy input would disagree).
    reading->points[i] = e.stdea ? e.stdea(i) : 0;
    reading->volts[i] = volts_of_points(static_cast<uint32_t>(reading->points[i]));
    const char* name = e.stdnea ? e.stdnea(i) : nullptr;
    reading->names[i] = wide_of_cp850(name);
    reading->codes[i] = name ? sensor_code_of_name(name) : -1;
    // A code still unknown is looked up by description, where the library offers this hook.
    if (reading->codes[i] < 0 && sim.describe_input) {
      // For catalogue texts that several codes share.
      reading->codes[i] = sensor_code_of_description(sim.describe_input(i));
    }
  }
  for (int b = 0; b < kBinaryCount; ++b) reading->binary[b] = e.stdeb ? e.stdeb(b) : 0;
  for (int o = 0; o < kOutputCount; ++o) {
    OutputHeld held =
        output_held(o, state_->last_set[o], e.stdrsad ? e.stdrsad(o) : 0, e.crsa ? e.crsa(o) : 0);
    reading->output_points[o] = held.points;
    reading->output_volts[o] = held.volts;
  }
  for (int r = 0; r < kRelayCount; ++r) reading->relays[r] = e.stdrsb ? e.stdrsb(r) : 0;
  if (sim.scenario_summary) reading->scenario_summary = wide(sim.scenario_summary());
  if (sim.scenario_errors) reading->scenario_errors = wide(sim.scenario_errors());
  if (sim.scenario_warnings) reading->scenario_warnings = wide(sim.scenario_warnings());
  return reading;
}

void Worker::run() {
  state_ = new State;
  state_->start = Clock::now();
  if (!load()) return;
  Clock::time_point due = Clock::now();
  bool on_time = true;  // the next reading waits for its time
  while (true) {
    post_held_readings();  // when the worker has been busy with commands meanwhile
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Sleeps until something is due, or less if a command, a sweep request or a stop comes. The
      // condition is tested under the lock, so a request made just before the wait is not missed.
      wake_.wait_until(lock, sweep_wake(due), [&] {
        return stopping_ || !commands_.empty() || sweep_start_asked_ || sweep_stop_asked_;
      });
      if (stopping_) return;
    }
    // Back to the top after each command, so that the queue empties before a sweep step or a
    // reading, and a stop is seen in between.
    if (run_queued_command()) continue;
    if (run_sweep()) continue;
    if (Clock::now() < due) continue;
    double per_second, period;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      per_second = per_second_;
      period = period_;
      // A rate chosen: its readings are due from the next one on.
      if (rate_chosen_) state_->rate = RateWatch(per_second);
      rate_chosen_ = false;
    }
    double begins = std::chrono::duration<double>(Clock::now() - state_->start).count();
    if (state_->rate.begins(begins, on_time)) {
      post(kRateMessage,
           new RateReport{per_second, state_->rate.late_reading(), state_->rate.late_seconds()});
    }
    post(kReadingMessage, take_reading());
    // Counted from the last due time, not from now, so the time a reading takes does not add up:
    // due at 1.0 and read by 1.03, the next is due at 1.1.
    due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
    // A slow driver does not pile readings up: the next one is due a period from now.
    on_time = due >= Clock::now();
    // With a period of 0.1 s, a reading due at 1.0 that ends at 1.25 leaves due at 1.1, already
    // past; it moves to 1.25, so the next reading begins at once and the ones missed are skipped.
    if (!on_time) due = Clock::now();
  }
}

}  // namespace esao::panel
