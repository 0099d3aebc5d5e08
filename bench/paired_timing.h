// Times two conversions against each other on a machine that may be shared, whose speed may
// drift by tens of percent within a second: the two run in alternating slices of a few
// milliseconds, and each keeps its best slice. A slowdown that lasts longer than a slice
// then reaches both alike, and a preempted slice never counts, so the ratio of the two
// bests holds from run to run where separate timings, each over its own half second, do not.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace esao::bench {

struct PairedTimes {
  double ours;    // nanoseconds per call
  double theirs;  // nanoseconds per call
  double speed_up() const { return theirs / ours; }
};

namespace paired_detail {

// Nanoseconds per call over one slice of at least `slice` of whole passes over `inputs`.
template <class Input, class Convert>
double one_slice(const std::vector<Input>& inputs, Convert convert, double slice_ns) {
  volatile uint64_t sink = 0;
  size_t calls = 0;
  const auto start = std::chrono::steady_clock::now();
  std::chrono::duration<double, std::nano> elapsed{};
  do {
    uint64_t sum = 0;
    for (const Input& input : inputs) sum += convert(input);
    sink = sink + sum;
    calls += inputs.size();
    elapsed = std::chrono::steady_clock::now() - start;
  } while (elapsed.count() < slice_ns);
  return elapsed.count() / static_cast<double>(calls);
}

}  // namespace paired_detail

// `rounds` slices of each, alternating, the first slice of each a warm-up that is not kept:
// `ours` over `our_inputs` against `theirs` over `their_inputs`.
template <class OurInput, class Ours, class TheirInput, class Theirs>
PairedTimes paired_times(const std::vector<OurInput>& our_inputs, Ours ours,
                         const std::vector<TheirInput>& their_inputs, Theirs theirs,
                         int rounds = 30, double slice_ns = 3e6) {
  PairedTimes best{1e300, 1e300};
  for (int round = 0; round <= rounds; ++round) {
    const double a = paired_detail::one_slice(our_inputs, ours, slice_ns);
    const double b = paired_detail::one_slice(their_inputs, theirs, slice_ns);
    if (round == 0) continue;
    if (a < best.ours) best.ours = a;
    if (b < best.theirs) best.theirs = b;
  }
  return best;
}

// The same over one set of inputs.
template <class Input, class Ours, class Theirs>
PairedTimes paired_times(const std::vector<Input>& inputs, Ours ours, Theirs theirs) {
  return paired_times(inputs, ours, inputs, theirs);
}

}  // namespace esao::bench
