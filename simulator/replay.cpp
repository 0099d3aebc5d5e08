#include "simulator/replay.h"

#include <algorithm>
#include <cmath>

#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/watch_csv.h"
#include "program_support/words.h"
#include "simulator/esaousb_sim.h"
#include "simulator/record_format.h"

namespace esao::sim {
namespace {

using program_support::csv_cells;
using program_support::CsvLines;
using program_support::quoted;

std::string too_many(size_t limit) { return "more than " + std::to_string(limit) + " rows"; }

std::string read_record(CsvLines& lines, std::string_view column, int default_input,
                        size_t row_limit, Track& track) {
  int input = column.empty() ? default_input : program_support::input_of(column);
  if (input < 0) {
    return "column " + quoted(column) + " is not an input " + program_support::kInputChoices +
           " (in a record, COLUMN names the input whose readings to play)";
  }
  std::string_view line;
  while (lines.next(line)) {
    std::vector<std::string_view> cells = csv_cells(line, ',');
    if (cells.size() != 5)
      return lines.at() + "a record line has 5 cells, this one " + std::to_string(cells.size());
    if (cells[1] != operation_name(SIM_OP_CONTENU_CANAL)) continue;
    int32_t channel = 0;
    double seconds = 0;
    uint32_t result = 0;
    if (!program_support::read_int32(cells[2], channel) ||
        !program_support::read_seconds(cells[0], seconds) ||
        !program_support::read_uint32(cells[4], result)) {
      return lines.at() + "cannot read the time, channel or result of this reading";
    }
    if (channel != input) continue;
    if (track.values.size() >= row_limit) return lines.at() + too_many(row_limit);
    std::string problem = program_support::add_reading(track, seconds, result, lines.at());
    if (!problem.empty()) return problem;
  }
  if (track.values.empty()) {
    return std::string("the record has no reading of input ") +
           program_support::kInputLabels[input];
  }
  // The readings of one input are a share of a record's lines: the track grew as it was
  // read, and gives back what it did not fill.
  track.seconds.shrink_to_fit();
  track.values.shrink_to_fit();
  return {};
}

// The lines of `text` that are not blank: as many as the rows of a watch CSV at most.
size_t lines_not_blank(std::string_view text) {
  size_t count = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    count += !(line.empty() || line == "\r");
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return count;
}

}  // namespace

TrackRead read_track(std::string_view text, std::string_view column, int default_input,
                     Track& track, size_t row_limit) {
  track = Track{};
  TrackRead read;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // A last line without its line end is left out before anything is read.
  size_t whole = text.rfind('\n') + 1;  // 0 when there is no line end at all
  int cut = 0;
  if (std::string_view rest = text.substr(whole); !rest.empty() && rest != "\r") {
    cut = static_cast<int>(std::count(text.begin(), text.begin() + whole, '\n')) + 1;
    text = text.substr(0, whole);
  }
  CsvLines lines(text);
  std::string_view header;
  if (!lines.next(header)) {
    read.error = cut == 1 ? "the file has no whole line: its only line has no line end"
                          : "the file is empty";
    return read;
  }
  if (header == kRecordHeader) {
    read.error = read_record(lines, column, default_input, row_limit, track);
    read.too_many_rows = read.error.ends_with(too_many(row_limit));
  } else {
    // A row a line: a track that would hold too many is refused before it takes any room,
    // and one that may takes its room once, rather than growing by halves (a track of
    // millions of rows would need half as much again while it grew).
    size_t rows = lines_not_blank(text) - 1;  // but the header
    if (rows > row_limit) {
      read.error = too_many(row_limit);
      read.too_many_rows = true;
    } else {
      track.seconds.reserve(rows);
      track.values.reserve(rows);
      read.error = program_support::read_watch_csv(lines, header, column, default_input, track);
    }
  }
  if (!read.error.empty()) {
    // Cut, the file ended before a whole line gave the readings looked for.
    if (cut != 0 && (read.error == "the file has a header but no readings" ||
                     read.error.starts_with("the record has no reading"))) {
      read.error +=
          " (its last line, line " + std::to_string(cut) + ", has no line end and is ignored)";
    }
    track = Track{};
  } else if (cut != 0) {
    read.warning = "its last line, line " + std::to_string(cut) +
                   ", has no line end (a file cut while it was written?): that line is ignored";
  }
  return read;
}

std::string read_track(std::string_view text, std::string_view column, int default_input,
                       Track& track) {
  return read_track(text, column, default_input, track, kReplayRowLimit).error;
}

TrackReading track_reading(const Track& track, double seconds, bool loop, bool linear) {
  const std::vector<double>& s = track.seconds;
  const std::vector<uint32_t>& v = track.values;
  size_t n = s.size();
  if (n == 0) return {};
  // The row in force, and the straight line from it to `next` at `share` of the way.
  auto reading = [&](size_t row, size_t next, double share) -> TrackReading {
    if (track.unplugged_at(row)) return {v[row], true};
    if (!linear || share <= 0 || track.unplugged_at(next)) return {v[row], false};
    double line = v[row] + (double(v[next]) - v[row]) * share;
    return {static_cast<uint32_t>(std::llround(line)), false};
  };
  double first = s.front(), last = s.back();
  if (n == 1 || !(last > first)) return reading(n - 1, n - 1, 0);
  // A time that is not a number (or an infinite one, looped) stands nowhere on the track:
  // its first reading, rather than a search that would run past the end of the track.
  if (std::isnan(seconds) || (loop && std::isinf(seconds))) return reading(0, 0, 0);
  double t = seconds;
  if (loop && t > first) {
    double period = (last - first) * static_cast<double>(n) / static_cast<double>(n - 1);
    t = first + std::fmod(t - first, period);
    if (t > last) {  // between the last row and the first one again
      return reading(n - 1, 0, (t - last) / (first + period - last));
    }
  }
  if (t <= first) return reading(0, 0, 0);
  if (t >= last) return reading(n - 1, n - 1, 0);
  size_t i = static_cast<size_t>(std::upper_bound(s.begin(), s.end(), t) - s.begin()) - 1;
  return reading(i, i + 1, (t - s[i]) / (s[i + 1] - s[i]));
}

}  // namespace esao::sim
