#include "simulator/simulation.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "simulator/record_format.h"
#include "simulator/scenario_reader.h"

namespace esao::sim {

using Hold = std::unique_lock<CallLock>;

Simulation::Simulation() = default;

void Simulation::set_up(const Platform& platform, const ClockSettings& clock) {
  Hold hold(lock_);
  platform_ = platform;
  clock_ = clock;
  watch_ = ScenarioWatch(platform.scenario_file);
  interface_.on_change([this](const std::string& change) { log("%s", change.c_str()); });
}

double Simulation::clock_seconds() const {
  return clock_.fixed ? clock_.seconds : platform_.real_seconds();
}

void Simulation::log(const char* format, ...) {
  if (platform_.log == nullptr) return;
  char text[512];
  int length = std::snprintf(text, sizeof text, "%10.3f s  ", clock_seconds());
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text + length, sizeof text - length, format, arguments);
  va_end(arguments);
  platform_.log(std::string(text));
}

void Simulation::log_lines(const std::string& prefix, const std::string& lines) {
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    log("%s%s", prefix.c_str(), lines.substr(start, end - start).c_str());
    start = end == std::string::npos ? lines.size() : end + 1;
  }
}

void Simulation::say_lines(const std::string& prefix, const std::string& lines) {
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    platform_.say(prefix + lines.substr(start, end - start));
    start = end == std::string::npos ? lines.size() : end + 1;
  }
}

// ---- the scenario file ---------------------------------------------------------------------

void Simulation::load_scenario(const std::string& path, bool required) {
  Hold hold(lock_);
  FileStamp stamp = platform_.scenario_file.stamp();
  watch_.start(platform_.milliseconds(), stamp);
  watching_ = true;
  file_path_ = path;
  if (!required && !stamp.exists) return;  // none beside the simulator: fine
  path_ = path;
  ScenarioReading reading;
  platform_.scenario_file.read(reading);
  take_reading(reading, true);
}

// Puts a reading in place; `first` at load, else a reread. Nothing of a file with errors is
// used: at load the built-in inputs stay, on a reread the last good version.
void Simulation::take_reading(ScenarioReading& reading, bool first) {
  errors_ = reading.errors.text();
  warnings_ = reading.warnings.text();
  bool applied = reading.applied;
  if (applied) {
    interface_.use_scenario(std::move(reading.scenario), clock_seconds());
    summary_ = path_;
    file_in_use_ = true;
  } else if (file_in_use_) {
    summary_ = path_ + " (its last good version: the file now has errors)";
  } else {
    summary_ = path_ + " (refused; the built-in inputs are in use)";
  }
  std::string prefix = path_ + ": ";
  say_lines(prefix, warnings_);
  if (!applied) {
    say_lines(prefix, errors_);
    platform_.say(prefix + (file_in_use_ ? "nothing of it is applied; keeping its last good version"
                                         : "nothing of it is applied; using the built-in inputs"));
  }
  if (first) {
    log("%s read in %.3f s, before the clock started", path_.c_str(), reading.seconds_taken);
  } else {
    log("%s changed: %s (read in %.3f s while the calls went on)", path_.c_str(),
        applied ? "read again and applied" : "refused", reading.seconds_taken);
  }
  if (applied) log_lines("active: ", interface_.active_faults());
}

void Simulation::check_scenario_file() {
  if (!watching_) return;
  uint64_t now = platform_.milliseconds();
  if (watch_.idle(now)) return;
  ScenarioWatch::Outcome outcome = watch_.check(now);
  if (outcome.gone) log("%s is gone; keeping what was read", path_.c_str());
  if (outcome.started) {
    if (path_.empty()) path_ = file_path_;
    log("%s changed: reading it again beside the calls", path_.c_str());
  }
  if (outcome.set_aside) {
    log("%s changed while it was read: that reading is set aside, the file is read again",
        path_.c_str());
  }
  if (outcome.reading) take_reading(*outcome.reading, false);
}

// ---- the driver operations -----------------------------------------------------------------

CallTime Simulation::begin_call(Hold& hold, int32_t op, int32_t argument, uint64_t volts_bits) {
  if (interface_.setup().latency_ms > 0) {
    double latency = interface_.latency_ms();
    hold.unlock();
    platform_.wait(latency);
    hold.lock();
  }
  if (clock_.tick > 0) clock_.seconds += clock_.tick;
  check_scenario_file();
  interface_.log_call(op, argument, volts_bits);
  CallTime now = clock_.fixed ? CallTime(clock_.seconds) : CallTime(platform_.real_seconds);
  interface_.advance(now);
  return now;
}

void Simulation::record_call(const CallTime& time, int32_t op, int32_t argument,
                             uint64_t volts_bits, bool has_result, uint32_t result) {
  if (platform_.record == nullptr) return;
  // One write a call, so that a host that crashes leaves every call before it on disk.
  platform_.record(record_line(time.seconds(), op, argument, volts_bits, has_result, result));
}

void Simulation::start_dll(int32_t code) {
  Hold hold(lock_);
  CallTime now = begin_call(hold, SIM_OP_START_DLL, code, 0);
  record_call(now, SIM_OP_START_DLL, code, 0, false, 0);
  log("StartDll(%d)", static_cast<int>(code));
}

void Simulation::init_interface() {
  Hold hold(lock_);
  CallTime now = begin_call(hold, SIM_OP_INIT_INTERFACE, 0, 0);
  record_call(now, SIM_OP_INIT_INTERFACE, 0, 0, false, 0);
  log("DRVInitInterface()");
}

uint32_t Simulation::sensor_code(int32_t channel) {
  Hold hold(lock_);
  CallTime now = begin_call(hold, SIM_OP_CODE_CANAL, channel, 0);
  uint32_t code = interface_.sensor_code(channel, now);
  record_call(now, SIM_OP_CODE_CANAL, channel, 0, true, code);
  return code;
}

uint32_t Simulation::reading(int32_t channel) {
  Hold hold(lock_);
  CallTime now = begin_call(hold, SIM_OP_CONTENU_CANAL, channel, 0);
  uint32_t reading = interface_.reading(channel, now);
  record_call(now, SIM_OP_CONTENU_CANAL, channel, 0, true, reading);
  return reading;
}

void Simulation::set_output(int32_t channel, uint64_t volts_bits) {
  Hold hold(lock_);
  CallTime now = begin_call(hold, SIM_OP_MET_VALEUR, channel, volts_bits);
  bool taken = interface_.set_output(channel, volts_bits, now);
  record_call(now, SIM_OP_MET_VALEUR, channel, volts_bits, false, 0);
  if (platform_.log == nullptr) return;
  double volts;
  std::memcpy(&volts, &volts_bits, sizeof volts);
  const char* why = "";
  if (!taken) {
    why = interface_.setup().unplugged ? " (not applied: the interface is unplugged)"
                                       : " (not applied: the output ignores it)";
  }
  log("DRVMetValeur(output %d, %.17g V)%s", static_cast<int>(channel), volts, why);
}

// ---- scripting -----------------------------------------------------------------------------

void Simulation::script_reading(int32_t channel, uint32_t result) {
  Hold hold(lock_);
  interface_.script_reading(channel, result);
}

void Simulation::script_sensor_code(int32_t channel, uint32_t result) {
  Hold hold(lock_);
  interface_.script_sensor_code(channel, result);
}

void Simulation::reset() {
  Hold hold(lock_);
  platform_.restart_clock();
  if (clock_.tick > 0) clock_.seconds = 0.0;
  interface_.reset();
  interface_.clear_log();
}

bool Simulation::output_bits(int32_t channel, uint64_t& bits) {
  Hold hold(lock_);
  return interface_.output_bits(channel, bits);
}

uint32_t Simulation::call_count() {
  Hold hold(lock_);
  return interface_.call_count();
}

bool Simulation::call(uint32_t index, SimCall& call) {
  Hold hold(lock_);
  return interface_.call(index, call);
}

void Simulation::clear_log() {
  Hold hold(lock_);
  interface_.clear_log();
}

std::string Simulation::describe_input(int32_t channel) {
  Hold hold(lock_);
  interface_.advance(clock_seconds());
  return interface_.describe_input(channel);
}

std::string Simulation::describe_interface() {
  Hold hold(lock_);
  interface_.advance(clock_seconds());
  return interface_.describe_interface();
}

int Simulation::apply_scenario_text(std::string_view text, const FileLoader& files) {
  // Read before the lock is taken: the other threads' calls go on meanwhile.
  Scenario scenario;
  Messages errors("errors"), warnings("warnings");
  bool applied = read_scenario(text, default_scenario(), files, scenario, errors, warnings);
  Hold hold(lock_);
  errors_ = errors.text();
  warnings_ = warnings.text();
  if (applied) {
    interface_.use_scenario(std::move(scenario), clock_seconds());
    summary_ = "a scenario given by SimApplyScenario";
    log_lines("active: ", interface_.active_faults());
  }
  return applied ? 0 : errors.count();
}

std::string Simulation::scenario_path() {
  Hold hold(lock_);
  return path_;
}

std::string Simulation::scenario_errors() {
  Hold hold(lock_);
  return errors_;
}

std::string Simulation::scenario_warnings() {
  Hold hold(lock_);
  return warnings_;
}

std::string Simulation::scenario_summary() {
  Hold hold(lock_);
  return summary_;
}

}  // namespace esao::sim
