// When the worker hands its readings to the window. Every message to the window passes
// through Wine's server and wakes the window's thread, which at 100 readings a second cost
// more than showing them did; the window shows its rows and chart twenty times a second, so
// readings go in batches that never hold one longer than that. Plain C++.
#pragma once

namespace esao::panel {

class ReadingBatches {
 public:
  // A reading waits `most` seconds at most after the batch before it went.
  explicit ReadingBatches(double most = 0.04) : most_(most) {}

  // A reading taken at `now` (seconds), the next one due `period` later: whether the batch,
  // this reading with those held, goes now. It goes when the next reading would come too
  // late to join it, so at 20 readings a second or fewer each reading goes alone, at once.
  bool add(double now, double period) {
    held_ = true;
    if (!sent_ || now + period - last_ >= most_) return send(now);
    return false;
  }
  // Between readings (the worker busy with something else): whether readings held have
  // waited long enough to go now.
  bool due(double now) {
    if (held_ && now - last_ >= most_) return send(now);
    return false;
  }
  bool holding() const { return held_; }

 private:
  bool send(double now) {
    held_ = false;
    sent_ = true;
    last_ = now;
    return true;
  }
  double most_;
  double last_ = 0;
  bool sent_ = false, held_ = false;
};

}  // namespace esao::panel
