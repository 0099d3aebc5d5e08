#include "simulator/scenario_watch.h"

namespace esao::sim {

void ScenarioWatch::start(uint64_t now_ms, const FileStamp& read) {
  read_ = seen_ = read;
  last_look_ = now_ms;
  pending_.reset();
}

ScenarioWatch::Outcome ScenarioWatch::check(uint64_t now_ms) {
  Outcome outcome;
  if (pending_ != nullptr) {
    if (!pending_->done.load(std::memory_order_acquire)) return outcome;
    outcome.reading = std::make_unique<ScenarioReading>(std::move(pending_->reading));
    pending_.reset();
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
  auto job = [pending, read = platform_.read] {
    read(pending->reading);
    pending->done.store(true, std::memory_order_release);
  };
  if (platform_.run_apart(job)) {
    pending_ = pending;
  } else {
    platform_.read(pending->reading);
    outcome.reading = std::make_unique<ScenarioReading>(std::move(pending->reading));
  }
  return outcome;
}

}  // namespace esao::sim
