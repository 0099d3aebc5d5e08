// The seeded generator of the stress run. Its sequence depends on the seed alone (xoshiro256**
// seeded through splitmix64, no library distribution), so a run replays exactly from its
// seed, whatever the toolchain.
#pragma once

#include <cstddef>
#include <cstdint>

namespace esao::stress {

class Random {
 public:
  explicit Random(uint64_t seed) {
    for (uint64_t& word : state_) {
      seed += 0x9E3779B97F4A7C15u;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      word = z ^ (z >> 31);
    }
  }

  uint64_t bits() {
    const uint64_t result = rotate(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = rotate(state_[3], 45);
    return result;
  }

  // 0 .. n-1 (n > 0); the bias of the modulo is far below anything a run could notice.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>((bits() >> 32) % n); }
  // lo .. hi, both included.
  int32_t between(int32_t lo, int32_t hi) {
    return static_cast<int32_t>(
        static_cast<int64_t>(lo) +
        static_cast<int64_t>(below(static_cast<uint32_t>(static_cast<int64_t>(hi) - lo + 1))));
  }
  bool one_in(uint32_t n) { return below(n) == 0; }

  template <class T, size_t N>
  const T& pick(const T (&items)[N]) {
    return items[below(static_cast<uint32_t>(N))];
  }

 private:
  static uint64_t rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t state_[4];
};

}  // namespace esao::stress
