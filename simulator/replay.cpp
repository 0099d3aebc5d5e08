/*
 * Turns the text of a recording into a Track and finds the reading for a given moment of it.
 * read_track drops a byte-order mark, takes the first non-blank line as the header, and hands the
 * same Lines object to read_record or read_watch, so that they begin at the data rows with the
 * line count already right. Both pass their rows through add_row, which refuses a time that goes
 * backwards and fills the two vectors in step. track_value needs both: sorted times for its binary
 * search, and equal lengths to index one vector by the other.
 */
#include "simulator/replay.h"

#include <algorithm>
#include <cmath>

#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/words.h"
#include "simulator/esaousb_sim.h"
#include "simulator/record_format.h"

namespace esao::sim {
namespace {

using program_support::quoted;
using program_support::same_word;

// There is no quoting: each separator splits, so "0.5,DRVMetValeur,0,1.2," gives five cells, the
// last one empty, and an empty line gives one empty cell. The views point into the caller's text.
std::vector<std::string_view> cells_of(std::string_view line, char separator) {
  std::vector<std::string_view> cells;
  while (true) {
    size_t end = line.find(separator);
    cells.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return cells;
}

// Volts as the converter would read them, but without saturating at the top, so that a
// reading above 4095 points (shown by the library as volts above +5) plays back as it was.
uint32_t points_of_watched_volts(double volts) {
  // Written as a negation so that NaN gives 0 too. Above that, 0 V gives 5 * 409.5 = 2047.5,
  // rounded to 2048; +5 V gives 4095 and +6 V gives 4505.
  if (!(volts > -5.0)) return 0;
  double points = std::round((volts + 5.0) * (4095.0 / 10.0));
  // The cap comes before the cast, since casting a double too large for uint32_t is undefined.
  return points >= 65535.0 ? 65535u : static_cast<uint32_t>(points);
}

class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // The next line that is not blank, without its line end; false at the end.
  bool next(std::string_view& line) {
    while (!text_.empty()) {
      size_t end = text_.find('\n');
      line = text_.substr(0, end);
      text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
      // Blank lines are counted although they are not returned, so at() gives the line's place in
      // the file.
      ++number_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (!line.empty()) return true;
    }
    return false;
  }
  std::string at() const { return "line " + std::to_string(number_) + ": "; }

 private:
  std::string_view text_;
  int number_ = 0;
};

std::string add_row(Track& track, double seconds, uint32_t value, const std::string& at) {
  // Equal times pass, and make a jump in the track.
  if (!track.seconds.empty() && seconds < track.seconds.back()) {
    return at + "time " + shortest(seconds) + " s comes before the previous row's " +
           shortest(track.seconds.back()) + " s";
  }
  track.seconds.push_back(seconds);
  track.values.push_back(value);
  return {};
}

bool read_time(std::string_view cell, double& seconds) {
  // The comparison is false for NaN as well, so NaN is refused with the negative times.
  return program_support::read_double(cell, seconds) && seconds >= 0;
}

std::string read_record(Lines& lines, std::string_view column, int default_input, Track& track) {
  int input = column.empty() ? default_input : program_support::input_of(column);
  if (input < 0) {
    return "column " + quoted(column) + " is not an input " + program_support::kInputChoices +
           " (in a record, COLUMN names the input whose readings to play)";
  }
  std::string_view line;
  while (lines.next(line)) {
    std::vector<std::string_view> cells = cells_of(line, ',');
    if (cells.size() != 5)
      return lines.at() + "a record line has 5 cells, this one " + std::to_string(cells.size());
    // Other driver calls need the right number of cells, but their contents are not read.
    if (cells[1] != operation_name(SIM_OP_CONTENU_CANAL)) continue;
    int32_t channel = 0;
    double seconds = 0;
    uint32_t result = 0;
    if (!program_support::read_int32(cells[2], channel) || !read_time(cells[0], seconds) ||
        !program_support::read_uint32(cells[4], result)) {
      return lines.at() + "cannot read the time, channel or result of this reading";
    }
    // The channel is compared after the cells are read, so an unreadable reading of another input
    // also stops the load. The order of times is checked among the chosen input's rows alone.
    if (channel != input) continue;
    std::string problem = add_row(track, seconds, result, lines.at());
    if (!problem.empty()) return problem;
  }
  if (track.values.empty()) {
    return std::string("the record has no reading of input ") +
           program_support::kInputLabels[input];
  }
  return {};
}

std::string read_watch(Lines& lines, std::string_view header, std::string_view column,
                       int default_input, Track& track) {
  // The header alone decides. A semicolon wins over the other two because in such a file a comma
  // may be the decimal sign.
  char separator = header.find(';') != std::string_view::npos    ? ';'
                   : header.find('\t') != std::string_view::npos ? '\t'
                                                                 : ',';
  std::vector<std::string_view> names = cells_of(header, separator);
  if (names.empty() || !same_word(names[0], "time_s")) {
    return "line 1: the first column is not time_s: this is neither a record of the simulator "
           "nor the output of probe watch --csv";
  }
  std::string wanted(column.empty() ? program_support::kInputLabels[default_input] : column);
  // Column 0 is the time, so index 0 can stand for "not found" and both searches start at 1.
  size_t index = 0;
  for (size_t i = 1; i < names.size() && index == 0; ++i) {
    if (same_word(names[i], wanted)) index = i;
  }
  int input = program_support::input_of(wanted);
  // No column had the wanted name as a whole, so it is tried as an input: "A0" finds A0_points or
  // A0_V, whichever stands further left.
  for (size_t i = 1; i < names.size() && index == 0 && input >= 0; ++i) {
    std::string label = program_support::kInputLabels[input];
    if (same_word(names[i], label + "_points") || same_word(names[i], label + "_V")) index = i;
  }
  if (index == 0) {
    std::string have;
    for (std::string_view name : names) have += (have.empty() ? "" : ", ") + std::string(name);
    return "no column " + quoted(wanted) + " (the header has " + have + ")";
  }
  std::string_view name = names[index];
  // The ending decides how the cells are read. It is checked here because a column found by its
  // whole name may end in anything.
  bool points = name.size() > 7 && same_word(name.substr(name.size() - 7), "_points");
  bool volts = name.size() > 2 && same_word(name.substr(name.size() - 2), "_V");
  if (!points && !volts) {
    return "column " + quoted(name) + " holds neither points (_points) nor volts (_V)";
  }
  std::string_view line;
  while (lines.next(line)) {
    std::vector<std::string_view> cells = cells_of(line, separator);
    if (cells.size() != names.size()) {
      return lines.at() + std::to_string(cells.size()) + " cells where the header has " +
             std::to_string(names.size());
    }
    std::string time(cells[0]), value(cells[index]);
    if (separator == ';') {  // a spreadsheet's decimal comma
      std::replace(time.begin(), time.end(), ',', '.');
      std::replace(value.begin(), value.end(), ',', '.');
    }
    double seconds;
    if (!read_time(time, seconds)) {
      return lines.at() + "time " + quoted(time) + " is not a number of seconds, 0 or above";
    }
    uint32_t reading;
    double read_volts = 0;
    program_support::NumberRead read = points ? program_support::read_uint32(value, reading)
                                              : program_support::read_double(value, read_volts);
    if (!read) {
      if (read.out_of_range()) {
        return lines.at() + quoted(value) + " " +
               (points ? program_support::whole_problem(read, program_support::kUint32Range) +
                             " points"
                       : program_support::decimal_problem(read));
      }
      return lines.at() + quoted(value) + " is not " + (points ? "a number of points" : "volts");
    }
    if (volts) reading = points_of_watched_volts(read_volts);
    std::string problem = add_row(track, seconds, reading, lines.at());
    if (!problem.empty()) return problem;
  }
  if (track.values.empty()) return "the file has a header but no readings";
  return {};
}

}  // namespace

std::string read_track(std::string_view text, std::string_view column, int default_input,
                       Track& track) {
  // The track is emptied first and then filled row by row, so after an error it may hold the rows
  // before the faulty one.
  track = Track{};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Lines lines(text);
  std::string_view header;
  if (!lines.next(header)) return "the file is empty";
  if (header == kRecordHeader) return read_record(lines, column, default_input, track);
  return read_watch(lines, header, column, default_input, track);
}

uint32_t track_value(const Track& track, double seconds, bool loop, bool linear) {
  const std::vector<double>& s = track.seconds;
  const std::vector<uint32_t>& v = track.values;
  size_t n = s.size();
  if (n == 0) return 0;
  double first = s.front(), last = s.back();
  // With one row, or all rows at one time, there is no span to loop over or divide by.
  if (n == 1 || !(last > first)) return v.back();
  // A time that is not a number (or an infinite one, looped) stands nowhere on the track:
  // its first reading, rather than a search that would run past the end of the track.
  if (std::isnan(seconds) || (loop && std::isinf(seconds))) return v.front();
  double t = seconds;
  if (loop && t > first) {
    // n rows have n - 1 gaps between them, and one more mean gap leads from the last row back to
    // the first. Rows at 0, 1 and 2 s give 2 * 3 / 2 = 3 s, so 5.5 s lands on 2.5 s.
    double period = (last - first) * static_cast<double>(n) / static_cast<double>(n - 1);
    t = first + std::fmod(t - first, period);
    if (t > last) {  // between the last row and the first one again
      if (!linear) return v.back();
      // The share of that closing gap already passed: (2.5 - 2) / (0 + 3 - 2) = 0.5 in the same
      // example.
      double share = (t - last) / (first + period - last);
      // Subtracting as double keeps a fall in value from wrapping round in unsigned arithmetic.
      return static_cast<uint32_t>(std::llround(v.back() + (double(v.front()) - v.back()) * share));
    }
  }
  if (t <= first) return v.front();
  if (t >= last) return v.back();
  // Here first < t < last, so a row after t exists and i + 1 is in range. Among rows with equal
  // times the last is taken: for times 0, 1, 1, 2 and t = 1, i is 2. So s[i] <= t < s[i + 1], and
  // the division below is never by zero.
  size_t i = static_cast<size_t>(std::upper_bound(s.begin(), s.end(), t) - s.begin()) - 1;
  if (!linear) return v[i];
  double share = (t - s[i]) / (s[i + 1] - s[i]);
  return static_cast<uint32_t>(std::llround(v[i] + (double(v[i + 1]) - v[i]) * share));
}

}  // namespace esao::sim
