// The protocol of every call, the same on both sides of the shared block (see
// bridge/shared_block.h): publishing a count, and waiting for the other side's count.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>

#include "bridge/shared_block.h"

namespace esao::bridge {

// True when this process may run on more than one CPU: only then does spinning pay.
inline bool spinning_pays() {
  DWORD_PTR process_mask = 0, system_mask = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask)) return false;
  return (process_mask & (process_mask - 1)) != 0;
}

// Makes everything written before it visible, then `value` in `count`, and wakes the other
// side if it sleeps. True when it had to wake it.
inline bool publish(std::atomic<uint32_t>& count, uint32_t value,
                    const std::atomic<uint32_t>& peer_sleeping, HANDLE peer_event) {
  std::atomic_thread_fence(std::memory_order_seq_cst);
  count.store(value, std::memory_order_seq_cst);
  // The count must be visible before the other side's sleeping word is read.
  std::atomic_thread_fence(std::memory_order_seq_cst);
  if (peer_sleeping.load(std::memory_order_seq_cst) == 0) return false;
  SetEvent(peer_event);
  return true;
}

enum class Awaited { kReady, kPeerGone, kTimedOut };

// Waits until `ready()`: spins up to `spin_microseconds`, then sleeps on `event`, watching the
// other side's process handle `peer`, for at most `timeout_ms` in all (INFINITE: no limit).
// On kReady, what the other side wrote before publishing is visible.
template <typename Ready>
Awaited await(Ready ready, std::atomic<uint32_t>& sleeping, HANDLE event, HANDLE peer,
              DWORD timeout_ms, int64_t spin_microseconds) {
  if (spin_microseconds > 0) {
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    const LONGLONG spin_ticks = frequency.QuadPart * spin_microseconds / 1000000;
    for (;;) {
      for (int i = 0; i < 16; ++i) {
        if (ready()) {
          std::atomic_thread_fence(std::memory_order_seq_cst);
          return Awaited::kReady;
        }
        __builtin_ia32_pause();
      }
      QueryPerformanceCounter(&now);
      if (now.QuadPart - start.QuadPart > spin_ticks) break;
    }
  }
  const ULONGLONG deadline = GetTickCount64() + timeout_ms;
  const HANDLE handles[2] = {event, peer};
  for (;;) {
    sleeping.store(1, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (ready()) {
      sleeping.store(0, std::memory_order_seq_cst);
      std::atomic_thread_fence(std::memory_order_seq_cst);
      return Awaited::kReady;
    }
    DWORD wait = INFINITE;
    if (timeout_ms != INFINITE) {
      const ULONGLONG now = GetTickCount64();
      wait = now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
    }
    const DWORD woken = WaitForMultipleObjects(2, handles, FALSE, wait);
    sleeping.store(0, std::memory_order_seq_cst);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // What arrived counts even when the other side has ended since.
    if (ready()) return Awaited::kReady;
    if (woken == WAIT_OBJECT_0 + 1 || woken == WAIT_FAILED) return Awaited::kPeerGone;
    if (woken == WAIT_TIMEOUT) return Awaited::kTimedOut;
    // Woken by the event without a count: an extra wake-up (see bridge/shared_block.h).
  }
}

}  // namespace esao::bridge
