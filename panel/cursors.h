// The chart's two cursors: each at the time of a reading, with every trace's value there
// (read from the readings, not from where the pointer stands), their differences, and the
// least, greatest, mean and root mean square of each trace between them. Plain C++.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "panel/units.h"

namespace esao::panel {

// A trace as the cursors read it: readings sorted by time, in volts, and its scale to its
// unit (a × volts + b).
struct CursorTrace {
  int input = 0;
  const double* seconds = nullptr;
  const double* volts = nullptr;
  size_t count = 0;
  double a = 1, b = 0;
};

// The reading nearest to `t` (the earlier of two as near), or `count` when there is none.
size_t nearest_reading(const double* seconds, size_t count, double t);

// Where a cursor stands: the time of the reading nearest to `t` of the first trace that has
// readings (the traces of one live chart share their times); `t` itself when none has.
double cursor_time(const std::vector<CursorTrace>& traces, double t);

// Over the readings from `from` to `to` seconds (ends included, in either order), those
// that are values (an interface not answering gives none), in the trace's unit.
struct Statistics {
  size_t count = 0;
  double min = 0, max = 0, mean = 0, rms = 0;
};
Statistics statistics_between(const CursorTrace& trace, double from, double to);

// What the readout shows of one trace: its value at each cursor (NaN for none: no reading,
// or one that is no value), their difference (second minus first) and the statistics.
struct CursorRow {
  int input = 0;
  double at[2] = {0, 0};
  double difference = 0;
  Statistics statistics;
};
struct CursorReadout {
  double time[2] = {0, 0};  // the cursors' times, snapped to readings
  std::vector<CursorRow> rows;
};
CursorReadout read_cursors(const std::vector<CursorTrace>& traces, double t1, double t2);

// One row of the readout, its cells separated by tabs: the input and its unit ("A0 °C"), the
// value at each cursor, their difference, then min, max, mean and RMS, with the decimals of
// the input's values (value_decimals) and `decimal` as their decimal sign; `none` in a cell
// that holds no value.
std::string readout_row(const CursorRow& row, const InputScale& scale, const std::string& none,
                        char decimal = '.');

}  // namespace esao::panel
