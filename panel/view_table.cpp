/*
 * Merges the traces' readings into tab-separated text in time order. Each column keeps its own
 * place in its sorted times; a row takes the earliest time a column stands at, and the columns at
 * that time fill their cells and move on. Header and rows list the columns in the same order,
 * volts first.
 */
#include "panel/view_table.h"

#include <algorithm>
#include <cmath>

#include "program_support/inputs.h"
#include "program_support/text_layout.h"

namespace esao::panel {
namespace {

std::string with_sign(std::string number, char decimal) {
  std::replace(number.begin(), number.end(), '.', decimal);
  return number;
}

}  // namespace

Table view_table(const std::vector<TableColumn>& columns, double from, double to, char decimal) {
  Table table;
  table.text = "time_s";
  for (const TableColumn& c : columns) {
    table.text += "\t" + std::string(program_support::kInputLabels[c.input & 7]) + "_V";
  }
  for (const TableColumn& c : columns) {
    if (c.scale.scaled()) table.text += "\t" + unit_column_name(c.input & 7, c.scale);
  }
  table.text += "\r\n";
  // Written as a negation so that a NaN at either end also gives the header alone.
  if (!(from <= to)) return table;
  // Each column's next reading in the span; the rows come in time order, each the earliest
  // time a column is at.
  std::vector<size_t> next(columns.size()), end(columns.size());
  for (size_t k = 0; k < columns.size(); ++k) {
    const TableColumn& c = columns[k];
    // A half-open range: times 0, 1, 2, 3 with a span of 1 to 2 give next 1 and end 3, so both
    // ends are in.
    next[k] =
        static_cast<size_t>(std::lower_bound(c.seconds, c.seconds + c.count, from) - c.seconds);
    end[k] = static_cast<size_t>(std::upper_bound(c.seconds, c.seconds + c.count, to) - c.seconds);
  }
  std::vector<std::string> volts(columns.size()), values(columns.size());
  while (true) {
    double t = INFINITY;
    for (size_t k = 0; k < columns.size(); ++k) {
      if (next[k] < end[k]) t = std::min(t, columns[k].seconds[next[k]]);
    }
    if (t == INFINITY) break;
    std::string row = with_sign(program_support::format("%.3f", t), decimal);
    for (size_t k = 0; k < columns.size(); ++k) {
      const TableColumn& c = columns[k];
      volts[k].clear();
      values[k].clear();
      // Equality is exact since t was copied from one of these times. A time a column holds twice
      // gives two rows, as one reading is taken per row.
      if (next[k] < end[k] && c.seconds[next[k]] == t) {
        const double v = c.volts[next[k]++];
        if (std::isfinite(v)) {
          volts[k] = with_sign(program_support::exact(v), decimal);
          values[k] = with_sign(program_support::exact(c.scale.value_of(v)), decimal);
        } else {
          volts[k] = values[k] = kNoAnswerCell;
        }
      }
      row += "\t" + volts[k];
    }
    for (size_t k = 0; k < columns.size(); ++k) {
      if (columns[k].scale.scaled()) row += "\t" + values[k];
    }
    table.text += row + "\r\n";
    ++table.rows;
  }
  return table;
}

}  // namespace esao::panel
