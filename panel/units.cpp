/*
 * Converts volts to a user's unit through a linear scale, and writes and finds the record columns
 * holding such values. read_scale lets a scale in only if its names can stand in a header, which
 * is what allows unit_columns_of to take apart the names unit_column_name builds.
 * unit_header_cells and unit_row_cells skip the same inputs in the same order, so their cells line
 * up, and with_cells adds either to a finished line. Nothing is kept between calls.
 */
#include "panel/units.h"

#include <algorithm>
#include <cmath>

#include "program_support/numbers.h"
#include "program_support/text_layout.h"

namespace esao::panel {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A name must sit in a record's header whatever its separator, and read back there.
ScaleProblem name_problem(std::string_view name, bool is_unit) {
  size_t characters = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes, of the form 10xxxxxx, are passed over,
  // so "°C" is three bytes but two characters.
  for (char c : name) characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  if (characters > kLongestName) return ScaleProblem::kTooLong;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    // An underscore is refused only in a unit, because unit_columns_of splits the name at its last
    // one.
    if (u < 0x20 || u == 0x7f || c == ',' || c == ';' || c == '"' || (is_unit && c == '_')) {
      return ScaleProblem::kCharacter;
    }
  }
  return ScaleProblem::kNone;
}

ScaleProblem number_problem(std::string_view typed, double& value) {
  std::string text(trimmed(typed));
  std::replace(text.begin(), text.end(), ',', '.');  // a decimal comma, as typed in French
  program_support::NumberRead read = program_support::read_double(text, value);
  if (read) return ScaleProblem::kNone;
  // A number that was understood but does not fit a double is told apart from text that is no
  // number.
  return read.out_of_range() ? ScaleProblem::kOutOfRange : ScaleProblem::kNotANumber;
}

std::string number_cell(const program_support::CsvLayout& layout, double value) {
  std::string text = program_support::exact(value);
  // With ';' between cells the comma is free to be the decimal mark.
  return layout.separator == ';' ? program_support::with_decimal_comma(text) : text;
}

}  // namespace

ScaleCheck read_scale(std::string_view quantity, std::string_view unit, std::string_view a,
                      std::string_view b, InputScale& scale) {
  quantity = trimmed(quantity);
  unit = trimmed(unit);
  if (quantity.empty() && unit.empty()) {
    // Resets a and b as well, to 1 and 0, whatever their boxes hold.
    scale = InputScale{};
    return {};
  }
  if (quantity.empty()) return {ScaleProblem::kMissing, ScaleField::kQuantity};
  if (unit.empty()) return {ScaleProblem::kMissing, ScaleField::kUnit};
  if (ScaleProblem p = name_problem(quantity, false); p != ScaleProblem::kNone) {
    return {p, ScaleField::kQuantity};
  }
  if (ScaleProblem p = name_problem(unit, true); p != ScaleProblem::kNone) {
    return {p, ScaleField::kUnit};
  }
  // Filled apart from `scale`, so that a refusal at any later step leaves the caller's scale
  // whole.
  InputScale read;
  if (ScaleProblem p = number_problem(a, read.a); p != ScaleProblem::kNone) {
    return {p, ScaleField::kA};
  }
  if (read.a == 0) return {ScaleProblem::kZero, ScaleField::kA};
  if (ScaleProblem p = number_problem(b, read.b); p != ScaleProblem::kNone) {
    return {p, ScaleField::kB};
  }
  read.quantity = quantity;
  read.unit = unit;
  scale = std::move(read);
  return {};
}

int value_decimals(const InputScale& scale) {
  if (!scale.scaled()) return 4;
  // At a = 100 the size is 2 and two decimals remain; at a = 0.05 it is -2, giving six. The clamp
  // keeps a = 1000000 at 0 rather than -2. read_scale refuses a = 0, which has no logarithm.
  double size = std::floor(std::log10(std::fabs(scale.a)));
  return static_cast<int>(std::clamp(4.0 - size, 0.0, 9.0));
}

std::string signed_number(double value, int decimals) {
  std::string text = program_support::format("%+.*f", decimals, value);
  // A value that rounds to zero has no sign worth showing: "+0.00", not "-0.00".
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text[0] = '+';
  return text;
}

std::string value_text(const InputScale& scale, double volts) {
  double value = scale.value_of(volts);
  if (!std::isfinite(value)) return {};
  return signed_number(value, value_decimals(scale)) + " " + scale.unit_shown();
}

std::string scale_formula(const InputScale& scale) {
  std::string formula = program_support::exact(scale.a) + " \xc3\x97 volts";
  if (scale.b > 0) formula += " + " + program_support::exact(scale.b);
  // The sign becomes the operator, so b = -50.5 reads " - 50.5"; a zero b adds no term.
  if (scale.b < 0) formula += " - " + program_support::exact(-scale.b);
  return formula;
}

std::string unit_column_name(int input, const InputScale& scale) {
  return std::string(program_support::kInputLabels[input]) + "_" + scale.quantity + "_" +
         scale.unit;
}

std::string unit_header_cells(const program_support::CsvLayout& layout, const InputScales& scales) {
  std::string cells;
  for (int input : layout.inputs) {
    if (!scales[input].scaled()) continue;
    cells += layout.separator;
    cells += unit_column_name(input, scales[input]);
  }
  return cells;
}

std::string unit_row_cells(const program_support::CsvLayout& layout, const InputScales& scales,
                           const double (&volts)[program_support::kInputCount],
                           const bool (&answered)[program_support::kInputCount]) {
  std::string cells;
  for (int input : layout.inputs) {
    // Must be the same test as in unit_header_cells, or the values would slide under other
    // columns' names.
    if (!scales[input].scaled()) continue;
    cells += layout.separator;
    cells += answered[input] ? number_cell(layout, scales[input].value_of(volts[input]))
                             : std::string(kNoAnswerCell);
  }
  return cells;
}

std::string with_cells(std::string line, const std::string& cells) {
  size_t end = line.size();
  // Cells ",3.5" put into "1,2\n" give "1,2,3.5\n"; a line without an ending simply gets them at
  // its end.
  if (end > 0 && line[end - 1] == '\n') --end;
  line.insert(end, cells);
  return line;
}

std::vector<UnitColumn> unit_columns_of(std::string_view header, char separator) {
  std::vector<UnitColumn> columns;
  std::vector<std::string_view> names = program_support::csv_cells(header, separator);
  // Cell 0 is the time, so the search begins at 1.
  for (size_t index = 1; index < names.size(); ++index) {
    std::string_view name = trimmed(names[index]);
    // "A0_", the quantity, "_", the unit.
    if (name.size() < 3 || name[2] != '_') continue;
    int input = -1;
    for (int i = 0; i < program_support::kInputCount; ++i) {
      if (program_support::same_word(name.substr(0, 2), program_support::kInputLabels[i])) {
        input = i;
      }
    }
    std::string_view rest = name.substr(3);
    // The last underscore parts quantity from unit, so "A0_flow_rate_L/min" gives "flow_rate" and
    // "L/min". A name without a second underscore, or with either part empty, is passed over.
    size_t last = rest.rfind('_');
    if (input < 0 || last == std::string_view::npos || last == 0 || last + 1 == rest.size()) {
      continue;
    }
    columns.push_back(
        {index, input, std::string(rest.substr(0, last)), std::string(rest.substr(last + 1))});
  }
  return columns;
}

}  // namespace esao::panel
