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

std::string read_record(CsvLines& lines, std::string_view column, int default_input, Track& track) {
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
    std::string problem = program_support::add_reading(track, seconds, result, lines.at());
    if (!problem.empty()) return problem;
  }
  if (track.values.empty()) {
    return std::string("the record has no reading of input ") +
           program_support::kInputLabels[input];
  }
  return {};
}

}  // namespace

std::string read_track(std::string_view text, std::string_view column, int default_input,
                       Track& track) {
  track = Track{};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  CsvLines lines(text);
  std::string_view header;
  if (!lines.next(header)) return "the file is empty";
  if (header == kRecordHeader) return read_record(lines, column, default_input, track);
  return program_support::read_watch_csv(lines, header, column, default_input, track);
}

uint32_t track_value(const Track& track, double seconds, bool loop, bool linear) {
  const std::vector<double>& s = track.seconds;
  const std::vector<uint32_t>& v = track.values;
  size_t n = s.size();
  if (n == 0) return 0;
  double first = s.front(), last = s.back();
  if (n == 1 || !(last > first)) return v.back();
  // A time that is not a number (or an infinite one, looped) stands nowhere on the track:
  // its first reading, rather than a search that would run past the end of the track.
  if (std::isnan(seconds) || (loop && std::isinf(seconds))) return v.front();
  double t = seconds;
  if (loop && t > first) {
    double period = (last - first) * static_cast<double>(n) / static_cast<double>(n - 1);
    t = first + std::fmod(t - first, period);
    if (t > last) {  // between the last row and the first one again
      if (!linear) return v.back();
      double share = (t - last) / (first + period - last);
      return static_cast<uint32_t>(std::llround(v.back() + (double(v.front()) - v.back()) * share));
    }
  }
  if (t <= first) return v.front();
  if (t >= last) return v.back();
  size_t i = static_cast<size_t>(std::upper_bound(s.begin(), s.end(), t) - s.begin()) - 1;
  if (!linear) return v[i];
  double share = (t - s[i]) / (s[i + 1] - s[i]);
  return static_cast<uint32_t>(std::llround(v[i] + (double(v[i + 1]) - v[i]) * share));
}

}  // namespace esao::sim
