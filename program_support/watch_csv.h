// The CSV of `watch --csv`, which the probe and the panel write and the simulator replays: a
// header "time_s[,timestamp],A0_V,..." (or "_points"), then one row a reading. With ';' as the
// separator the numbers take decimal commas, for a spreadsheet set to a decimal comma. The
// writer and the reader are kept together so that what one writes the other reads. Plain
// C++, no Windows header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace esao::program_support {

// ---- writing ------------------------------------------------------------------------

struct CsvLayout {
  char separator = ',';     // ',' ';' (with decimal commas) or '\t'
  bool points = false;      // converter points rather than volts
  bool timestamps = false;  // a column of ISO 8601 local times after time_s
  std::vector<int> inputs;  // the inputs' columns, in order
};

// The header line, with its '\n'.
std::string csv_header(const CsvLayout& layout);

// What a cell holds for a reading the interface did not answer (65535 points and sensor
// code 65535 from the library), in a points column and a volts column alike: a word, which
// no spreadsheet or chart takes for a number.
inline constexpr std::string_view kUnpluggedCell = "unplugged";

// One row, with its '\n': `seconds` since the watch began, the local time (only when the
// layout has timestamps), and one value per input of the layout, in points (whole numbers)
// or in volts (the shortest text that reads back as the same double); a value that is not a
// number (NaN) stands for a reading the interface did not answer, written kUnpluggedCell.
std::string csv_row(const CsvLayout& layout, double seconds, const std::string& timestamp,
                    const std::vector<double>& values);

// ---- reading ------------------------------------------------------------------------

// One column of readings over time, as read from a file.
struct Track {
  std::vector<double> seconds;   // non-decreasing
  std::vector<uint32_t> values;  // driver results, as read or as converted from volts
  // The rows at which the interface did not answer (a cell kUnpluggedCell), one flag a row;
  // empty while no row is one. Their values are kUnpluggedPoints.
  std::vector<bool> unplugged{};
  bool unplugged_at(size_t row) const { return row < unplugged.size() && unplugged[row]; }
};

// The lines of a CSV text one at a time, blank lines skipped, each without its line end.
class CsvLines {
 public:
  explicit CsvLines(std::string_view text) : text_(text) {}
  // The next line that is not blank; false at the end.
  bool next(std::string_view& line);
  // "line N: ", N the line last given, for messages.
  std::string at() const { return "line " + std::to_string(number_) + ": "; }

 private:
  std::string_view text_;
  int number_ = 0;
};

// The cells of a line, as many as its separators plus one.
std::vector<std::string_view> csv_cells(std::string_view line, char separator);

// A time cell: seconds, 0 or above.
bool read_seconds(std::string_view cell, double& seconds);

// Adds a reading to the track (one the interface did not answer when `unplugged`); returns
// an empty text, or why not (`at` names the line) when its time comes before the previous
// row's.
std::string add_reading(Track& track, double seconds, uint32_t value, const std::string& at,
                        bool unplugged = false);

// Volts as the converter would read them, but without saturating at the top, so that a
// reading above 4095 points (shown by the library as volts above +5) plays back as it was.
uint32_t points_of_watched_volts(double volts);

// Reads a watch CSV whose first line `header` has been taken from `lines`: the column that
// `column` names (a column's name, or an input label for its _points or _V column; by default
// the label of `default_input`), separated by commas, semicolons with decimal commas, or
// tabs, into `track`. Volts become points as the converter makes them, without saturating at
// 4095; a cell kUnpluggedCell (any case) is a row the interface did not answer. Returns an
// empty text or why not, naming the line of the file at fault.
std::string read_watch_csv(CsvLines& lines, std::string_view header, std::string_view column,
                           int default_input, Track& track);

}  // namespace esao::program_support
