// The texts the scripting exports hand back: one set for each thread that asks, freed as the
// thread ends, so that one thread's call never frees what another is reading.
//
// Not thread_local: in this DLL (GCC's emulated thread-local storage on the static POSIX
// threads runtime) a thread_local gives every host thread that touches it a value of a
// runtime key, and threads that then end together run the key's clean-up at the same time,
// which leaves the runtime's reader-writer lock counting readers that are gone (and at times
// its heap corrupted): the process then waits for ever as it exits, when the runtime deletes
// its keys. A fiber-local slot of the system, whose callback frees a thread's set, has none
// of that.
#pragma once

#include <string>

#include "simulator/interface.h"

namespace esao::sim::runtime {

struct ThreadTexts {
  std::string path, errors, warnings, summary, interface_text, record_problem;
  std::string inputs[kInputCount];
};

// At load, before any call; at unload (not at the process's exit: its other threads are
// gone, their sets with them), which frees every thread's set.
void open_thread_texts();
void close_thread_texts();

// The calling thread's set, made at its first call; nullptr when it cannot be had (no slot,
// no memory).
ThreadTexts* thread_texts() noexcept;

}  // namespace esao::sim::runtime
