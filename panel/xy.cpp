#include "panel/xy.h"

namespace esao::panel {

OutputHistory::OutputHistory(size_t keep) : keep_(keep) {}

void OutputHistory::add(double seconds, const double (&volts)[kOutputs]) {
  // As the inputs' history: the older half dropped at twice the size.
  if (seconds_.size() >= 2 * keep_) {
    seconds_.erase(seconds_.begin(), seconds_.begin() + keep_);
    for (auto& v : volts_) v.erase(v.begin(), v.begin() + keep_);
  }
  seconds_.push_back(seconds);
  for (int o = 0; o < kOutputs; ++o) volts_[o].push_back(volts[o]);
}

void OutputHistory::clear() {
  seconds_.clear();
  for (auto& v : volts_) v.clear();
}

}  // namespace esao::panel
