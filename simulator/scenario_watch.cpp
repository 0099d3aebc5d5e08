#include "simulator/scenario_watch.h"

namespace esao::sim {

void read_or_refuse(const std::function<void(ScenarioReading&)>& read, ScenarioReading& reading) {
  try {
    read(reading);
    return;
  } catch (...) {
  }
  reading.applied = false;
  try {
    reading.errors.clear();
    reading.warnings.clear();
    reading.errors.add("there is not enough memory in this process to read the scenario");
  } catch (...) {  // not even for the message: refused all the same
  }
}

void ScenarioWatch::start(uint64_t now_ms, const FileStamp& read) {
  read_ = seen_ = read;
  last_look_ = now_ms;
  pending_.reset();
}

ScenarioWatch::Outcome ScenarioWatch::check(uint64_t now_ms) {
  Outcome outcome;
  if (pending_ != nullptr) {
    if (!pending_->done.load(std::memory_order_acquire)) return outcome;
    finish(std::move(pending_), now_ms, outcome);
    return outcome;
  }
  if (now_ms - last_look_ < kLookIntervalMs) return outcome;
  last_look_ = now_ms;
  FileStamp stamp = platform_.stamp();
  bool settled = stamp == seen_;
  seen_ = stamp;
  if (stamp == read_ || !settled) return outcome;
  read_ = stamp;
  if (!stamp.exists) {
    outcome.gone = true;
    return outcome;
  }
  outcome.started = true;
  auto pending = std::make_shared<Pending>();
  auto job = [pending, read = platform_.read, stamp = platform_.stamp] {
    read_or_refuse(read, pending->reading);
    pending->after = stamp();
    pending->done.store(true, std::memory_order_release);
  };
  if (platform_.run_apart(job)) {
    pending_ = pending;
  } else {
    job();
    finish(std::move(pending), now_ms, outcome);
  }
  return outcome;
}

void ScenarioWatch::finish(std::shared_ptr<Pending> pending, uint64_t now_ms, Outcome& outcome) {
  if (pending->after == read_) {
    outcome.reading = std::make_unique<ScenarioReading>(std::move(pending->reading));
    return;
  }
  // The file as last seen is the one read once it stays so: one look on, at the earliest.
  outcome.set_aside = true;
  seen_ = pending->after;
  last_look_ = now_ms;
}

}  // namespace esao::sim
