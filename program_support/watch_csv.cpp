/*
 * Writes readings as CSV rows and reads one column of such a file back into a Track. For writing,
 * csv_header and csv_row must be given the same layout, so that names and cells line up. For
 * reading, the caller takes the header from a CsvLines and passes both to read_watch_csv, which
 * splits the remaining lines with csv_cells and stores them through add_reading. Problems come
 * back as text, an empty one meaning success; rows stored before a fault stay in the track.
 */
#include "program_support/watch_csv.h"

#include <algorithm>
#include <cmath>

#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/text_layout.h"
#include "program_support/words.h"

namespace esao::program_support {
namespace {

// Only the semicolon layout can take decimal commas: in a comma-separated row they would split the
// number into two cells.
std::string number(const CsvLayout& layout, std::string text) {
  return layout.separator == ';' ? with_decimal_comma(std::move(text)) : text;
}

}  // namespace

uint32_t points_of_watched_volts(double volts) {
  // Written as a negation so that NaN gives 0 too, like -5 V and below.
  if (!(volts > -5.0)) return 0;
  // 4095 points span 10 V: 2.5 V gives 7.5 * 409.5 = 3071.25, so 3071, and 0 V gives 2047.5,
  // rounded up to 2048.
  double points = std::round((volts + 5.0) * (4095.0 / 10.0));
  // The limit is applied before the cast, because converting a double too large for the type is
  // undefined.
  return points >= 65535.0 ? 65535u : static_cast<uint32_t>(points);
}

std::string csv_header(const CsvLayout& layout) {
  const std::string separator(1, layout.separator);
  const char* unit = layout.points ? "points" : "V";
  std::string header = "time_s";
  if (layout.timestamps) header += separator + "timestamp";
  for (int input : layout.inputs) {
    // read_watch_csv looks for this same label and suffix, "A0_V" or "A0_points"; a change here
    // must be made there too.
    header += separator + kInputLabels[input] + "_" + unit;
  }
  return header + "\n";
}

// `values` must follow the order of the layout's inputs and have as many entries; the count is not
// checked here, but read_watch_csv refuses a row whose cells do not match the header.
std::string csv_row(const CsvLayout& layout, double seconds, const std::string& timestamp,
                    const std::vector<double>& values) {
  const std::string separator(1, layout.separator);
  std::string row = number(layout, format("%.3f", seconds));
  if (layout.timestamps) row += separator + timestamp;
  for (double value : values) {
    row += separator;
    // NaN is dealt with first, since casting it to int below would be undefined.
    if (std::isnan(value)) {
      row += kUnpluggedCell;
    } else {
      row += layout.points ? format("%d", static_cast<int>(value)) : number(layout, exact(value));
    }
  }
  return row + "\n";
}

bool CsvLines::next(std::string_view& line) {
  while (!text_.empty()) {
    size_t end = text_.find('\n');
    line = text_.substr(0, end);
    // The last line may have no '\n'; npos + 1 would wrap to 0, remove nothing and loop forever.
    text_.remove_prefix(end == std::string_view::npos ? text_.size() : end + 1);
    // Blank lines are counted although they are skipped, so the number in a message is the line's
    // place in the file.
    ++number_;
    // Done before the blank test, so a line holding just "\r" counts as blank.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) return true;
  }
  return false;
}

// Empty cells are kept, so "a,,b" gives three and an empty line one. Quotes have no special
// meaning. The cells are views into the caller's text and must not outlive it.
std::vector<std::string_view> csv_cells(std::string_view line, char separator) {
  std::vector<std::string_view> cells;
  while (true) {
    size_t end = line.find(separator);
    cells.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  return cells;
}

bool read_seconds(std::string_view cell, double& seconds) {
  return read_double(cell, seconds) && seconds >= 0;
}

std::string add_reading(Track& track, double seconds, uint32_t value, const std::string& at,
                        bool unplugged) {
  // Equal times are accepted, as csv_row rounds to milliseconds. The check comes before any
  // change, so a refused row leaves the track as it was.
  if (!track.seconds.empty() && seconds < track.seconds.back()) {
    return at + "time " + exact(seconds) + " s comes before the previous row's " +
           exact(track.seconds.back()) + " s";
  }
  // The flags begin with the first row that needs one.
  if (unplugged || !track.unplugged.empty()) {
    // Earlier rows get a false flag first, so the new one lands at this row's index: with three
    // rows stored, it becomes flag 3. Once begun, the flags grow with every row.
    track.unplugged.resize(track.values.size(), false);
    track.unplugged.push_back(unplugged);
  }
  track.seconds.push_back(seconds);
  track.values.push_back(value);
  return {};
}

std::string read_watch_csv(CsvLines& lines, std::string_view header, std::string_view column,
                           int default_input, Track& track) {
  char separator = header.find(';') != std::string_view::npos    ? ';'
                   : header.find('\t') != std::string_view::npos ? '\t'
                                                                 : ',';
  std::vector<std::string_view> names = csv_cells(header, separator);
  if (names.empty() || !same_word(names[0], "time_s")) {
    return "line 1: the first column is not time_s: this is neither a record of the simulator "
           "nor the output of probe watch --csv";
  }
  std::string wanted(column.empty() ? kInputLabels[default_input] : column);
  // 0 stands for not found, since that column is time_s. A full column name wins over an input
  // label, which is tried next.
  size_t index = 0;
  for (size_t i = 1; i < names.size() && index == 0; ++i) {
    if (same_word(names[i], wanted)) index = i;
  }
  int input = input_of(wanted);
  for (size_t i = 1; i < names.size() && index == 0 && input >= 0; ++i) {
    std::string label = kInputLabels[input];
    if (same_word(names[i], label + "_points") || same_word(names[i], label + "_V")) index = i;
  }
  if (index == 0) {
    std::string have;
    for (std::string_view name : names) have += (have.empty() ? "" : ", ") + std::string(name);
    return "no column " + quoted(wanted) + " (the header has " + have + ")";
  }
  std::string_view name = names[index];
  bool points = name.size() > 7 && same_word(name.substr(name.size() - 7), "_points");
  bool volts = name.size() > 2 && same_word(name.substr(name.size() - 2), "_V");
  // A column can be found by name and still be refused here, "timestamp" for example.
  if (!points && !volts) {
    return "column " + quoted(name) + " holds neither points (_points) nor volts (_V)";
  }
  std::string_view line;
  while (lines.next(line)) {
    std::vector<std::string_view> cells = csv_cells(line, separator);
    if (cells.size() != names.size()) {
      return lines.at() + std::to_string(cells.size()) + " cells where the header has " +
             std::to_string(names.size());
    }
    std::string time(cells[0]), value(cells[index]);
    // Done on copies of the cells, after the split; a decimal period still reads as well.
    if (separator == ';') {  // a spreadsheet's decimal comma
      std::replace(time.begin(), time.end(), ',', '.');
      std::replace(value.begin(), value.end(), ',', '.');
    }
    double seconds = 0;
    if (!read_seconds(time, seconds)) {
      return lines.at() + "time " + quoted(time) + " is not a number of seconds, 0 or above";
    }
    // Tested before the number is parsed, whichever unit the column has.
    if (same_word(value, kUnpluggedCell)) {
      std::string problem =
          add_reading(track, seconds, static_cast<uint32_t>(kUnpluggedPoints), lines.at(), true);
      if (!problem.empty()) return problem;
      continue;
    }
    uint32_t reading;
    double read_volts = 0;
    NumberRead read = points ? read_uint32(value, reading) : read_double(value, read_volts);
    if (!read) {
      if (read.out_of_range()) {
        return lines.at() + quoted(value) + " " +
               (points ? whole_problem(read, kUint32Range) + " points" : decimal_problem(read));
      }
      return lines.at() + quoted(value) + " is not " + (points ? "a number of points" : "volts");
    }
    // `reading` is set by the parse for a points column and here for a volts column; the suffix
    // check above lets no other column through.
    if (volts) reading = points_of_watched_volts(read_volts);
    std::string problem = add_reading(track, seconds, reading, lines.at());
    if (!problem.empty()) return problem;
  }
  if (track.values.empty()) return "the file has a header but no readings";
  return {};
}

}  // namespace esao::program_support
