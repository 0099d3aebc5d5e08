// The simulation clock as one driver call sees it: read the first time something needs it
// (a living signal, a scheduled change, the record), and the same for the rest of the call.
// A scripted reading needs no time, and reading a running clock costs more than the rest of
// such a call. Plain C++.
#pragma once

namespace esao::sim {

class CallTime {
 public:
  // A time known already (tests, a frozen clock).
  CallTime(double seconds) : seconds_(seconds), known_(true) {}  // NOLINT: a time is a time
  // A time read from `source` when needed.
  explicit CallTime(double (*source)()) : source_(source) {}

  double seconds() const {
    if (!known_) {
      seconds_ = source_();
      known_ = true;
    }
    return seconds_;
  }

 private:
  double (*source_)() = nullptr;
  mutable double seconds_ = 0.0;
  mutable bool known_ = false;
};

}  // namespace esao::sim
