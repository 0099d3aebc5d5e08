/*
 * Builds the header and rows as strings from one shared layout, which must stay the same for a
 * whole output so the columns line up.
 */
#include "tools/watch_csv.h"

#include "program_support/inputs.h"
#include "tools/text_layout.h"

namespace probe {
namespace {

std::string number(const CsvLayout& layout, std::string text) {
  return layout.separator == ';' ? with_decimal_comma(std::move(text)) : text;
}

}  // namespace

std::string csv_header(const CsvLayout& layout) {
  // A string, since adding a char to a literal such as "timestamp" would move the pointer instead
  // of joining text.
  const std::string separator(1, layout.separator);
  const char* unit = layout.points ? "points" : "V";
  std::string header = "time_s";
  if (layout.timestamps) header += separator + "timestamp";
  for (int input : layout.inputs) {
    header += separator + esao::program_support::kInputLabels[input] + "_" + unit;
  }
  return header + "\n";
}

std::string csv_row(const CsvLayout& layout, double seconds, const std::string& timestamp,
                    const std::vector<double>& values) {
  const std::string separator(1, layout.separator);
  std::string row = number(layout, format("%.3f", seconds));
  if (layout.timestamps) row += separator + timestamp;
  // Values carry no input number, so their order must be that of `layout.inputs`, which names the
  // columns.
  for (double value : values) {
    row += separator;
    row += layout.points ? format("%d", static_cast<int>(value)) : number(layout, exact(value));
  }
  return row + "\n";
}

}  // namespace probe
