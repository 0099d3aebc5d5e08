// The lock every call of the simulator takes. Calls mostly come one at a time, from one
// thread: the lock then costs one atomic exchange to take and a store to give back, a few
// nanoseconds against the tens a call costs. A thread that finds it taken spins briefly, then
// yields the processor to the one holding it. Plain C++, no Windows header.
#pragma once

#include <atomic>
#include <thread>

namespace esao::sim {

class CallLock {
 public:
  void lock() {
    while (taken_.exchange(true, std::memory_order_acquire)) wait();
  }
  void unlock() { taken_.store(false, std::memory_order_release); }

 private:
  void wait() {
    for (int spins = 0; taken_.load(std::memory_order_relaxed); ++spins) {
      if (spins >= 64) std::this_thread::yield();
    }
  }

  std::atomic<bool> taken_{false};
};

}  // namespace esao::sim
