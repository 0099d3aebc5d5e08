// The inputs' units: per input a linear scale, value = a × volts + b, with the quantity's
// name and its unit as the user types them (a thermometer's "temperature" in "°C", a pH
// meter's "pH" in "pH"); how a value is shown in the rows, and how a record names its unit
// columns (after the volts) and writes their cells. Plain C++; texts in UTF-8.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "program_support/inputs.h"
#include "program_support/watch_csv.h"

namespace esao::panel {

struct InputScale {
  double a = 1, b = 0;
  std::string quantity;  // "temperature"
  std::string unit;      // "°C"; empty: the input is shown in volts, as read
  bool scaled() const { return !unit.empty(); }
  double value_of(double volts) const { return scaled() ? a * volts + b : volts; }
  // The unit its values are in: "V" for an input without a scale.
  std::string unit_shown() const { return scaled() ? unit : "V"; }
  bool operator==(const InputScale& other) const {
    return a == other.a && b == other.b && quantity == other.quantity && unit == other.unit;
  }
};

using InputScales = std::array<InputScale, program_support::kInputCount>;

// What is wrong with a scale as typed, and in which box.
enum class ScaleField { kNone, kQuantity, kUnit, kA, kB };
enum class ScaleProblem {
  kNone,
  kNotANumber,  // a or b
  kOutOfRange,  // a or b beyond what a double holds, or too close to 0 to be told from it
  kZero,        // a = 0 turns every reading into b
  kMissing,     // a quantity without a unit, or a unit without a quantity
  kCharacter,   // a separator, quote, line end or control character; "_" in the unit
  kTooLong,     // more than kLongestName characters
};
struct ScaleCheck {
  ScaleProblem problem = ScaleProblem::kNone;
  ScaleField field = ScaleField::kNone;
  bool ok() const { return problem == ScaleProblem::kNone; }
};
inline constexpr size_t kLongestName = 40;  // characters, of the quantity and of the unit

// Reads a scale as typed in its four boxes (spaces around each ignored; a and b with a
// decimal point or comma). Both names empty: volts, with a and b not read. `scale` is set
// only when the check is ok.
ScaleCheck read_scale(std::string_view quantity, std::string_view unit, std::string_view a,
                      std::string_view b, InputScale& scale);

// The decimals a value is shown with: the volts' four, shifted by the scale's size, so that
// one converter step shows in the last digit or two, as it does in volts.
int value_decimals(const InputScale& scale);
// A number with its sign and `decimals` ("+23.45"); one that rounds to zero is "+0.00".
std::string signed_number(double value, int decimals);
// A value as the rows show it: sign, its decimals and the unit ("+23.45 °C"); empty for a
// reading that is no value (NaN, the interface not answering).
std::string value_text(const InputScale& scale, double volts);

// The scale as a formula: "100 × volts - 50.5", "2.8 × volts" (numbers as exact as typed).
std::string scale_formula(const InputScale& scale);

// The column of an input's values in a record: "A0_temperature_°C" (never the name of a
// volts or points column, which the record's readers look for).
std::string unit_column_name(int input, const InputScale& scale);
// What a record's header and each of its rows take after the volts: one cell for each
// input of the layout that has a unit, in the layout's order, each with its separator
// before it. A reading the interface did not answer is written as the word kNoAnswerCell.
inline constexpr std::string_view kNoAnswerCell = program_support::kUnpluggedCell;
std::string unit_header_cells(const program_support::CsvLayout& layout, const InputScales& scales);
std::string unit_row_cells(const program_support::CsvLayout& layout, const InputScales& scales,
                           const double (&volts)[program_support::kInputCount],
                           const bool (&answered)[program_support::kInputCount]);
// `line` (a header or a row, with its '\n') with `cells` put before its line end.
std::string with_cells(std::string line, const std::string& cells);

// A record's unit column, as its header names it.
struct UnitColumn {
  size_t index = 0;  // of the cell, from 0 (time_s)
  int input = 0;
  std::string quantity, unit;
};
// The unit columns a header names, as unit_column_name writes them.
std::vector<UnitColumn> unit_columns_of(std::string_view header, char separator);

}  // namespace esao::panel
