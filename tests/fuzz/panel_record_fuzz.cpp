// Reading any bytes as a record the panel opens, then what the chart makes of it: the
// reader always returns; a record it accepts has traces in input order with a volts value
// for every time, times in order and within the latest a record may reach; the view on
// opening holds it with room at both ends; and the chart's scaling of that view (the time
// and volts ticks, the fitted axis, the columns of every trace) stays finite, in order and
// inside what it scales, with labels of a reasonable length.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "panel/chart_scale.h"
#include "panel/record_file.h"

namespace {

void fail(const char* what, double a, double b) {
  std::fprintf(stderr, "%s: %a %a\n", what, a, b);
  std::abort();
}

// Ticks over `range`: at most the count asked for (at least 2), ascending, inside it, with
// labels a chart can show.
void check_ticks(esao::panel::Range range, int max_ticks) {
  esao::panel::Ticks ticks = esao::panel::ticks_for(range, max_ticks);
  if (ticks.values.empty()) fail("a range with no tick", range.low, range.high);
  if (static_cast<int>(ticks.values.size()) > std::max(max_ticks, 2)) {
    fail("more ticks than asked", range.low, range.high);
  }
  for (size_t i = 0; i < ticks.values.size(); ++i) {
    double v = ticks.values[i];
    if (!(v >= range.low - 1e-9 * std::fabs(range.low) &&
          v <= range.high + 1e-9 * std::fabs(range.high))) {
      fail("a tick outside its range", v, range.low);
    }
    if (i > 0 && !(v > ticks.values[i - 1])) fail("ticks out of order", v, ticks.values[i - 1]);
    if (esao::panel::tick_label(v, ticks.decimals).size() > 24) fail("a tick label too long", v, 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<esao::panel::Trace> traces;
  std::string why = esao::panel::read_record(text, traces);
  if (!why.empty()) {
    if (!traces.empty()) fail("traces kept with a problem", 0, 0);
    return 0;
  }
  if (traces.empty()) fail("a record accepted without a trace", 0, 0);
  std::vector<double> volts;
  for (size_t k = 0; k < traces.size(); ++k) {
    const esao::panel::Trace& t = traces[k];
    if (t.input < 0 || t.input > 7 || (k > 0 && t.input <= traces[k - 1].input)) {
      fail("traces out of input order", t.input, 0);
    }
    if (t.seconds.size() != t.volts.size()) fail("a time without volts", t.seconds.size(), 0);
    for (size_t i = 0; i < t.seconds.size(); ++i) {
      double s = t.seconds[i];
      if (!(s >= 0 && s <= esao::panel::kLatestRecordSeconds) || (i > 0 && s < t.seconds[i - 1])) {
        fail("a time out of order or out of bounds", s, 0);
      }
      // A reading the interface did not answer ("unplugged") is no value: NaN, drawn nowhere.
      if (std::isnan(t.volts[i])) continue;
      if (!std::isfinite(t.volts[i])) fail("volts that are not a number", t.volts[i], s);
      volts.push_back(t.volts[i]);
    }
  }
  esao::panel::TimeSpan span = esao::panel::time_span(traces);
  esao::panel::TimeSpan view = esao::panel::opening_view(span);
  if (!(view.from < span.from && view.to > span.to))
    fail("a view without room", view.from, view.to);
  for (int max_ticks : {2, 5, 11}) check_ticks({view.from, view.to}, max_ticks);
  esao::panel::Range fitted = esao::panel::fitted_range(volts);
  if (!(fitted.low < fitted.high) || !std::isfinite(fitted.low) || !std::isfinite(fitted.high)) {
    fail("a fitted axis with no height", fitted.low, fitted.high);
  }
  for (double v : volts) {
    if (v < fitted.low || v > fitted.high) fail("a value outside the fitted axis", v, fitted.low);
  }
  check_ticks(fitted, 8);
  for (const esao::panel::Trace& t : traces) {
    for (int columns : {1, 7, 640}) {
      std::vector<esao::panel::Column> out = esao::panel::decimate(
          t.seconds.data(), t.volts.data(), t.seconds.size(), view.from, view.to, columns);
      if (static_cast<int>(out.size()) != columns) fail("columns missing", out.size(), columns);
      size_t filled = 0;
      for (const esao::panel::Column& c : out) {
        if (c.empty) continue;
        ++filled;
        if (!(c.low <= c.high) || c.low < fitted.low || c.high > fitted.high) {
          fail("a column outside the trace's values", c.low, c.high);
        }
      }
      bool any_value =
          std::any_of(t.volts.begin(), t.volts.end(), [](double v) { return !std::isnan(v); });
      if (filled == 0 && any_value) {
        fail("a trace drawn nowhere in its own view", t.seconds.front(), view.to);
      }
      if (filled > 0 && !any_value) fail("a trace of no value drawn", t.seconds.front(), 0);
    }
  }
  return 0;
}
