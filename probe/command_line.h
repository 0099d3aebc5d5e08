// The probe's command line: what a user can ask for, read into commands before anything
// is loaded, so that a malformed chain runs nothing. Plain C++, no Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace esao::probe {

enum ExitCode : int {
  kDone = 0,
  kMismatch = 1,         // the library answered otherwise than it should (a read-back differs)
  kUsage = 2,            // malformed command line
  kNoLibrary = 3,        // the library could not be loaded
  kMissingExport = 4,    // an export the command needs is missing, or none is there at all
  kScenarioRefused = 5,  // the simulator did not apply its scenario
  kOutputFailed = 6,     // the standard output could not be written (a closed pipe, a full disk)
  kInterrupted = 130,    // Ctrl+C: the rest of the chain was not run
};

// What `probe --help` prints.
extern const char* const kHelp;

struct UsageError {
  std::string message;
};

struct WatchOptions {
  double rate = 2.0;
  double seconds = 0.0;  // 0: until Ctrl+C (or --count)
  uint64_t count = 0;    // readings to take; 0: no limit
  bool csv = false;
  bool points = false;
  bool timestamps = false;  // a column of ISO 8601 local times
  char separator = ',';     // CSV: ',' ';' (with decimal commas) or '\t'
  std::vector<int> inputs;  // every input when none is named
};

struct Command {
  enum class Kind { kPanel, kRead, kInputs, kReadBack, kSetPoints, kSetVolts, kRelay, kWatch };
  Kind kind = Kind::kPanel;
  int channel = 0;
  int32_t points = 0;
  double volts = 0.0;
  bool on = false;
  WatchOptions watch;
};

struct Invocation {
  bool help = false;
  std::string dll;       // UTF-8; empty: the library next to the probe
  std::string scenario;  // UTF-8; empty: the simulator finds its own
  std::vector<Command> commands;
};

// Reads the arguments (without the program's name, UTF-8); throws UsageError. Command names,
// option names, "then" and channel labels may be written in any case.
Invocation read_invocation(const std::vector<std::string>& args);

}  // namespace esao::probe
