// The chart's view as a table for a spreadsheet: a row a reading time in the span shown, a
// column a trace in volts, then a column a trace with a unit (as a record names them),
// separated by tabs. Plain C++.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "panel/units.h"

namespace esao::panel {

struct TableColumn {
  int input = 0;
  const double* seconds = nullptr;  // sorted
  const double* volts = nullptr;
  size_t count = 0;
  InputScale scale;
};

struct Table {
  std::string text;  // UTF-8, each line ending in "\r\n" (what the clipboard's text takes)
  size_t rows = 0;   // readings, the header not counted
};

// The readings from `from` to `to` seconds (ends included): a row for each time any column
// has a reading at, its time with three decimals; a column's cell empty where it has no
// reading at that time, the word kNoAnswerCell where its reading is no value (the interface
// did not answer). Numbers as records write them (the shortest that reads back as the same
// double), with `decimal` as the decimal sign.
Table view_table(const std::vector<TableColumn>& columns, double from, double to, char decimal);

}  // namespace esao::panel
