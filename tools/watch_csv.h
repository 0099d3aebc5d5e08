// The CSV of `watch --csv`, which the panel writes too and the simulator replays: a header
// "time_s[,timestamp],A0_V,..." (or "_points"), then one row a reading. With ';' as the
// separator the numbers take decimal commas, for a spreadsheet set to a decimal comma.
// Plain C++, no Windows header.
#pragma once

#include <string>
#include <vector>

namespace probe {

struct CsvLayout {
  char separator = ',';     // ',' ';' (with decimal commas) or '\t'
  bool points = false;      // converter points rather than volts
  bool timestamps = false;  // a column of ISO 8601 local times after time_s
  std::vector<int> inputs;  // the inputs' columns, in order
};

// The header line, with its '\n'.
std::string csv_header(const CsvLayout& layout);

// One row, with its '\n': `seconds` since the watch began, the local time (only when the
// layout has timestamps), and one value per input of the layout, in points (whole numbers)
// or in volts (the shortest text that reads back as the same double).
std::string csv_row(const CsvLayout& layout, double seconds, const std::string& timestamp,
                    const std::vector<double>& values);

}  // namespace probe
