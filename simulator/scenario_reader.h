// Reads scenario files. A file is applied whole or not at all: the whole file up to a size
// limit, checked to be text, every line read and every number checked against its range
// before anything of it is used. Plain C++, no Windows header: files a scenario names (for
// replay) are loaded through the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "simulator/scenario.h"

namespace esao::sim {

// A scenario is a few lines; a file larger than this is refused whole.
inline constexpr uint64_t kScenarioFileLimit = 1u << 20;
// How many errors (and, apart, warnings) are kept word for word; the rest are counted.
inline constexpr int kShownMessages = 10;
// The latest time an `at` line (or ESAOUSB_SIM_TIME) may name: about 32 years.
inline constexpr double kLatestSeconds = 1e9;

// Messages of one kind, "line N: why" each, kept up to kShownMessages.
class Messages {
 public:
  explicit Messages(const char* noun) : noun_(noun) {}
  void add(std::string message);
  int count() const { return static_cast<int>(shown_.size()) + more_; }
  bool empty() const { return count() == 0; }
  const std::vector<std::string>& shown() const { return shown_; }
  // One message a line, then "and N more errors" when some were left out; "" when none.
  std::string text() const;
  void clear() {
    shown_.clear();
    more_ = 0;
  }

 private:
  const char* noun_;
  std::vector<std::string> shown_;
  int more_ = 0;
};

// Loads a file a scenario names, as written there; false and why not when it cannot.
using FileLoader =
    std::function<bool(const std::string& path, std::string& contents, std::string& why)>;

// Why a scenario file of `size` bytes is refused, or "" when it is not too large.
std::string refuse_size(uint64_t size);

// Reads a scenario file's bytes as changes to `base`. With no errors, `scenario` is the
// result and true is returned; otherwise `scenario` is left as it was and `errors` says why.
// Warnings (a line repeating another's subject, a replay's last line cut) do not stop the
// file. Each file replayed is loaded once, and the tracks of all replays together hold
// `replay_rows` rows at most. Memory the process cannot give refuses the file, as an error.
bool read_scenario(std::string_view bytes, const Scenario& base, const FileLoader& files,
                   Scenario& scenario, Messages& errors, Messages& warnings,
                   size_t replay_rows = kReplayRowLimit);

// The interface as it looks with no scenario file: kBuiltinScenario, read.
Scenario default_scenario();

}  // namespace esao::sim
