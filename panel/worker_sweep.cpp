// The worker's side of an output sweep: each level set on the output in volts, its answer
// and read-back taken at once, the inputs read at it (at the end of the dwell for a
// staircase, as it is set for a ramp), each reported to the window, and the end reported
// once the last level is read or the window stops it.
#include <chrono>
#include <memory>

#include "panel/worker.h"

namespace esao::panel {

using Clock = std::chrono::steady_clock;

void Worker::start_sweep(const SweepPlan& plan) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sweep_asked_ = plan;
    sweep_start_asked_ = true;
  }
  wake_.notify_all();
}

void Worker::stop_sweep() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    sweep_stop_asked_ = true;
  }
  wake_.notify_all();
}

Clock::time_point Worker::sweep_wake(Clock::time_point otherwise) const {
  return sweep_ && sweep_->due < otherwise ? sweep_->due : otherwise;
}

bool Worker::run_sweep() {
  bool start, stop;
  SweepPlan plan;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    start = sweep_start_asked_;
    stop = sweep_stop_asked_;
    plan = sweep_asked_;
    sweep_start_asked_ = sweep_stop_asked_ = false;
  }
  // A sweep asked for in place of one running ends that one first, where it is.
  if ((start || stop) && sweep_) end_sweep(false);
  if (start) {
    sweep_.emplace();
    sweep_->plan = plan;
    sweep_->levels = sweep_levels(plan);
    sweep_->due = Clock::now();
    return true;
  }
  if (stop) return true;
  if (!sweep_ || Clock::now() < sweep_->due) return false;
  step_sweep();
  return true;
}

void Worker::step_sweep() {
  SweepRun& s = *sweep_;
  if (!s.reading_due) {
    set_level();
    if (s.plan.shape == SweepShape::kStaircase) {
      // The level is held for the dwell; its inputs are read at its end.
      s.reading_due = true;
      s.due = s.set_at + std::chrono::duration_cast<Clock::duration>(
                             std::chrono::duration<double>(s.plan.dwell));
      return;
    }
  }
  s.reading_due = false;
  report_level();
  if (s.next == s.levels.size()) {
    end_sweep(true);
    return;
  }
  if (s.plan.shape == SweepShape::kRamp) {
    // A step every dwell from the level set before; a driver slower than that steps as soon
    // as it can.
    s.due = s.set_at + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(s.plan.dwell));
  } else {
    s.due = Clock::now();
  }
}

void Worker::set_level() {
  SweepRun& s = *sweep_;
  s.set_at = Clock::now();
  if (s.next == 0) s.started = seconds_at(s.set_at);
  s.level = s.levels[s.next++];
  s.answered = set_volts_now(s.plan.output, s.level, s.read_back);
}

void Worker::report_level() {
  SweepRun& s = *sweep_;
  std::unique_ptr<Reading> reading(take_reading());
  auto* report = new SweepStepReport;
  report->level_number = static_cast<int>(s.next);
  report->levels = static_cast<int>(s.levels.size());
  report->level = s.level;
  report->answered = s.answered;
  report->read_back = s.read_back;
  report->seconds = reading->seconds - s.started;
  report->reading = std::move(*reading);
  s.read = s.next;
  post(kSweepStepMessage, report);
}

void Worker::end_sweep(bool finished) {
  auto* report = new SweepEndReport;
  report->finished = finished;
  report->output = sweep_->plan.output;
  report->levels_set = static_cast<int>(sweep_->next);
  report->levels_read = static_cast<int>(sweep_->read);
  report->levels = static_cast<int>(sweep_->levels.size());
  report->held = sweep_->level;
  sweep_.reset();
  post(kSweepEndMessage, report);
}

}  // namespace esao::panel
