// Reading any bytes as a file to replay (a record of the simulator or the probe's watch CSV),
// then playing the track read: the reader always returns, a track it accepts has a reading
// for every time in a non-decreasing order, a limit on its rows refuses it exactly when it
// holds more, and playing it at any time, finite or not, stays
// on the track: a step or a hold gives one of its readings, a straight line between two rows
// a value between the two.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "simulator/replay.h"

namespace {

void fail(const char* what, double seconds, uint32_t value) {
  std::fprintf(stderr, "%s: at %a s the track gave %u\n", what, seconds, value);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the column asked for and the default input; the rest is the file.
  if (size == 0) return 0;
  static const char* const kColumns[] = {"", "A0", "B1", "7", "A0_points", "A0_V", "x"};
  const char* column = kColumns[data[0] % std::size(kColumns)];
  int default_input = data[0] / std::size(kColumns) % 8;
  std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  esao::sim::Track track;
  std::string why = esao::sim::read_track(text, column, default_input, track);
  if (!why.empty()) return 0;
  const auto& s = track.seconds;
  const auto& v = track.values;
  if (s.empty() || s.size() != v.size()) fail("a track without one reading a row", 0, 0);
  for (size_t i = 0; i < s.size(); ++i) {
    if (!std::isfinite(s[i]) || s[i] < 0 || (i > 0 && s[i] < s[i - 1])) {
      fail("a row's time out of order", s[i], v[i]);
    }
  }
  // Read again within 3 rows: refused exactly when the track holds more, else the same.
  esao::sim::Track limited;
  esao::sim::TrackRead small = esao::sim::read_track(text, column, default_input, limited, 3);
  if (small.too_many_rows != (s.size() > 3)) fail("a row limit misjudged", 0, s.size());
  if (!small.too_many_rows &&
      (limited.seconds != s || limited.values != v || !small.error.empty())) {
    fail("a track read within its limit differs", 0, limited.values.size());
  }
  const uint32_t low = *std::min_element(v.begin(), v.end());
  const uint32_t high = *std::max_element(v.begin(), v.end());
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> times = {0.0, -1.0, inf, -inf, std::nan(""), 1e300, s.back() * 3.7 + 0.1};
  for (size_t i = 0; i < s.size() && i < 64; ++i) {
    times.push_back(s[i]);
    if (i + 1 < s.size()) times.push_back(s[i] + (s[i + 1] - s[i]) * 0.3);
  }
  for (double t : times) {
    for (int mode = 0; mode < 4; ++mode) {
      bool loop = mode & 1, linear = mode & 2;
      uint32_t value = esao::sim::track_value(track, t, loop, linear);
      if (value < low || value > high) fail("a value beyond the track's readings", t, value);
      if (!linear && std::find(v.begin(), v.end(), value) == v.end()) {
        fail("a stepped value that is none of the track's readings", t, value);
      }
    }
  }
  // Between two rows, a straight line stays between their two readings.
  for (size_t i = 0; i + 1 < s.size() && i < 64; ++i) {
    if (!(s[i + 1] > s[i])) continue;
    double t = s[i] + (s[i + 1] - s[i]) * 0.3;
    if (!(t > s[i] && t < s[i + 1])) continue;
    // The reading at t is the one of the last row at or before it, among rows of equal times.
    size_t row = static_cast<size_t>(std::upper_bound(s.begin(), s.end(), t) - s.begin()) - 1;
    uint32_t a = v[row], b = v[row + 1];
    uint32_t value = esao::sim::track_value(track, t, false, true);
    if (value < std::min(a, b) || value > std::max(a, b)) {
      fail("a straight line that leaves its two rows", t, value);
    }
  }
  return 0;
}
