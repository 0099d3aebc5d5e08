// The readings the live chart draws from: a time and eight volts per reading, the latest
// `keep` readings at least (by default the longest time window at the fastest rate), in
// arrays the chart's decimation reads in place. Plain C++.
#pragma once

#include <cstddef>
#include <vector>

#include "panel/chart_scale.h"
#include "program_support/inputs.h"

namespace esao::panel {

// The rates offered, readings a second.
inline constexpr int kReadingRates[] = {1, 2, 5, 10, 20, 50, 100};
inline constexpr size_t kReadingRateCount = sizeof kReadingRates / sizeof kReadingRates[0];
inline constexpr int kDefaultRate = 10;

class History {
 public:
  static constexpr int kInputs = program_support::kInputCount;
  // Every reading of the longest window at the fastest rate.
  static constexpr size_t kKeep = static_cast<size_t>(kReadingRates[kReadingRateCount - 1] *
                                                      kTimeWindows[kTimeWindowCount - 1]);
  explicit History(size_t keep = kKeep) : keep_(keep) {}

  void add(double seconds, const double (&volts)[kInputs]) {
    // Dropping the older half at twice the size keeps the arrays contiguous at a cost of
    // one move per `keep` readings.
    if (seconds_.size() >= 2 * keep_) {
      seconds_.erase(seconds_.begin(), seconds_.begin() + keep_);
      for (auto& v : volts_) v.erase(v.begin(), v.begin() + keep_);
    }
    seconds_.push_back(seconds);
    for (int i = 0; i < kInputs; ++i) volts_[i].push_back(volts[i]);
  }
  void clear() {
    seconds_.clear();
    for (auto& v : volts_) v.clear();
  }
  size_t size() const { return seconds_.size(); }
  const double* seconds() const { return seconds_.data(); }
  const double* volts(int input) const { return volts_[input].data(); }
  double latest_seconds() const { return seconds_.empty() ? 0.0 : seconds_.back(); }

 private:
  size_t keep_;
  std::vector<double> seconds_;
  std::vector<double> volts_[kInputs];
};

}  // namespace esao::panel
