// When the scenario file is looked at and read again while a host runs. Plain C++, no
// Windows header: the file's stamp, its reading and a thread to read it on are given by the
// caller, so that the rules below are tested natively.
//
// A look at the file (its size and time, never its bytes) is made at most once per
// kLookIntervalMs, and only when a driver call comes. A changed file is read once it has
// stayed as it is from one look to the next: an editor that truncates a file and then
// writes it would otherwise be caught with the file empty or cut at a line, which reads as
// a valid scenario. Each version is read once. The reading is made on a thread of its own,
// so that a large file (a replay of many megabytes takes seconds to read) stalls no driver
// call; meanwhile no look is made, and the first call after the reading is done takes it.
// The version counted as read is the one seen when its reading began, so that a file saved
// again while it is being read is read again afterwards; and a reading during which the
// file changed is set aside, never put in place: it may have caught the save half-way (an
// empty file, a cut line), and the file is read again once it settles.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

#include "simulator/scenario_reader.h"

namespace esao::sim {

// What a file looked like at one look: enough to tell a change without reading it.
struct FileStamp {
  bool exists = false;
  uint64_t size = 0;
  uint64_t written = 0;  // the time of its last write, in the file system's units
  bool operator==(const FileStamp&) const = default;
};

// One reading of the scenario file, made without touching anything the driver calls use.
struct ScenarioReading {
  bool applied = false;  // read whole, without an error
  Scenario scenario;
  Messages errors{"errors"}, warnings{"warnings"};
  double seconds_taken = 0.0;
};

// Reads with `read` into `reading`; a reading that throws (memory the process cannot give)
// is a reading refused with a message, so that nothing escapes into the host or ends the
// thread it runs on.
void read_or_refuse(const std::function<void(ScenarioReading&)>& read, ScenarioReading& reading);

class ScenarioWatch {
 public:
  static constexpr uint64_t kLookIntervalMs = 250;

  struct Platform {
    std::function<FileStamp()> stamp;            // the file as it is now
    std::function<void(ScenarioReading&)> read;  // reads it whole into a reading
    // Starts `job` on a thread of its own; false when no thread can be had (the watch then
    // reads in the call, as late as that is).
    std::function<bool(std::function<void()>)> run_apart;
  };

  // What a check found.
  struct Outcome {
    std::unique_ptr<ScenarioReading> reading;  // a finished reading, to put in place
    bool started = false;    // a reading of a changed file began (or was made, without a thread)
    bool set_aside = false;  // a reading ended, but the file changed while it was read
    bool gone = false;       // the file is no longer there; what was read stays
  };

  ScenarioWatch() = default;
  explicit ScenarioWatch(Platform platform) : platform_(std::move(platform)) {}

  // Watching from `now_ms` on, the file being as `read` says when it was read at load (a
  // stamp of a file that is not there when there was none).
  void start(uint64_t now_ms, const FileStamp& read);

  // At a driver call, at `now_ms`: takes a finished reading, or looks at the file when a
  // look is due and starts reading it when it changed and settled.
  Outcome check(uint64_t now_ms);

  // True when a check at `now_ms` would do nothing: no reading under way, no look due. A
  // call asks this first, inline, since almost every call finds it so.
  bool idle(uint64_t now_ms) const {
    return pending_ == nullptr && now_ms - last_look_ < kLookIntervalMs;
  }

  // True while a reading is under way.
  bool reading() const { return pending_ != nullptr; }

 private:
  // A reading under way, shared with the thread that makes it.
  struct Pending {
    ScenarioReading reading;
    FileStamp after;  // the file as it was once read
    std::atomic<bool> done{false};
  };

  // A reading ended: `outcome` takes it, or sets it aside when the file changed meanwhile.
  void finish(std::shared_ptr<Pending> pending, uint64_t now_ms, Outcome& outcome);

  Platform platform_;
  FileStamp read_;  // the version read (or being read)
  FileStamp seen_;  // at the last look, to tell a file still being written
  uint64_t last_look_ = 0;
  std::shared_ptr<Pending> pending_;
};

}  // namespace esao::sim
