#include "simulator/scenario_replays.h"

#include "program_support/inputs.h"
#include "program_support/words.h"

namespace esao::sim {
namespace {

void say(std::vector<LineNote>& notes, const std::vector<int>& lines, const std::string& text) {
  for (int line : lines) notes.push_back({line, text});
}

}  // namespace

std::shared_ptr<const Track> ScenarioReplays::ask(int line, const Replay& replay, int input) {
  // No column is the column of the input's own label, in a record as in a watch CSV.
  std::string column = replay.column.empty() ? program_support::kInputLabels[input] : replay.column;
  auto [file, first] = files_.try_emplace(replay.file);
  if (first) order_.push_back(&*file);
  for (Wanted& wanted : file->second) {
    if (wanted.column == column) {
      wanted.lines.push_back(line);
      return wanted.track;
    }
  }
  file->second.push_back({column, input, std::make_shared<Track>(), {line}});
  return file->second.back().track;
}

void ScenarioReplays::forget(int line) {
  for (auto& [name, wanted] : files_) {
    for (Wanted& track : wanted) std::erase(track.lines, line);
    std::erase_if(wanted, [](const Wanted& track) { return track.lines.empty(); });
  }
}

void ScenarioReplays::load(const FileLoader& files, std::vector<LineNote>& errors,
                           std::vector<LineNote>& warnings) {
  using program_support::quoted;
  for (auto* file : order_) {
    const std::string& name = file->first;
    std::vector<Wanted>& wanted = file->second;
    if (wanted.empty()) continue;
    std::string named = "cannot replay " + quoted(name) + ": ";
    std::string contents, why;  // one file's bytes at a time
    bool loaded = files && files(name, contents, why);
    if (!files) {
      why = "no files can be read here";
    } else if (loaded && contents.size() > kReplayFileLimit) {
      loaded = false;
      why = "it is over the limit of 64 MiB";
    }
    if (!loaded) {
      for (const Wanted& track : wanted) say(errors, track.lines, named + why);
      continue;
    }
    for (Wanted& track : wanted) {
      TrackRead read = read_track(contents, track.column, track.input, *track.track, rows_left_);
      if (read.too_many_rows) {
        say(errors, track.lines,
            named + "the replays of this scenario hold more than " + std::to_string(row_limit_) +
                " rows together, the limit for all of them");
      } else if (!read.error.empty()) {
        say(errors, track.lines, named + read.error);
      } else {
        rows_left_ -= track.track->values.size();
        if (!read.warning.empty()) {
          warnings.push_back({track.lines.front(), "replay " + quoted(name) + ": " + read.warning});
        }
      }
    }
  }
}

}  // namespace esao::sim
