// The replays a scenario asks for while its lines are read, loaded once every line is read:
// each file once, however many lines name it, one file's bytes in memory at a time, and each
// of its tracks once (lines that play the same column of it share one), within a limit of
// rows for all of them together. Plain C++, no Windows header.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "simulator/scenario_reader.h"
#include "simulator/signals.h"

namespace esao::sim {

// A message about one line of a scenario.
struct LineNote {
  int line;
  std::string text;
};

class ScenarioReplays {
 public:
  explicit ScenarioReplays(size_t row_limit) : rows_left_(row_limit), row_limit_(row_limit) {}

  // The track that line `line` plays on `input`, filled by load().
  std::shared_ptr<const Track> ask(int line, const Replay& replay, int input);
  // Drops what line `line` asked for: the line has an error, and is not applied.
  void forget(int line);
  // Reads every file asked for, in the order first asked, and each of its tracks; what goes
  // wrong is said at each line that asked for it, a last line cut once, at the first line.
  void load(const FileLoader& files, std::vector<LineNote>& errors,
            std::vector<LineNote>& warnings);

 private:
  struct Wanted {
    std::string column;
    int input;
    std::shared_ptr<Track> track;
    std::vector<int> lines;  // that play it
  };
  using Files = std::map<std::string, std::vector<Wanted>>;

  Files files_;
  std::vector<Files::value_type*> order_;  // in the order first asked
  size_t rows_left_, row_limit_;
};

}  // namespace esao::sim
