// Any bytes that begin as a watch CSV, read as a stream in chunks of 1 to 32 bytes: the
// same traces or the same message as the whole-file reader gives; and read with two rows
// kept whole and 1 to 5 buckets: the same message, and traces whose readings are rows of
// the whole-file reader's, in time order, from its first time to its last, four a bucket
// at most, with its lowest and highest volts; and read again from its index, every row.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "panel/record_file.h"
#include "panel/record_stream.h"

namespace {

using esao::panel::Trace;

void fail(const char* what, size_t a = 0) {
  std::fprintf(stderr, "%s (%zu)\n", what, a);
  std::abort();
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

void check_whole(const std::vector<Trace>& got, const std::vector<Trace>& whole) {
  if (got.size() != whole.size()) fail("traces differ in number", got.size());
  for (size_t k = 0; k < got.size(); ++k) {
    if (got[k].input != whole[k].input || got[k].seconds != whole[k].seconds ||
        got[k].volts.size() != whole[k].volts.size()) {
      fail("a trace differs", k);
    }
    for (size_t i = 0; i < got[k].volts.size(); ++i) {
      if (!same(got[k].volts[i], whole[k].volts[i])) fail("volts differ", i);
    }
  }
}

// The lowest and highest finite volts of a trace (NaN when none).
void extremes(const Trace& t, double& low, double& high) {
  low = high = NAN;
  for (double v : t.volts) {
    if (std::isnan(v)) continue;
    if (!(v >= low)) low = v;
    if (!(v <= high)) high = v;
  }
}

void check_buckets(const std::vector<Trace>& got, const std::vector<Trace>& whole, size_t buckets) {
  if (got.size() != whole.size()) fail("decimated traces differ in number", got.size());
  for (size_t k = 0; k < got.size(); ++k) {
    const Trace &g = got[k], &w = whole[k];
    if (g.input != w.input || g.seconds.empty() || g.seconds.size() > 4 * buckets) {
      fail("a decimated trace of the wrong input or size", g.seconds.size());
    }
    if (g.seconds.front() != w.seconds.front() || g.seconds.back() != w.seconds.back()) {
      fail("a decimated trace without the record's ends", k);
    }
    size_t from = 0;  // each reading is a row of the whole trace, in order
    for (size_t i = 0; i < g.seconds.size(); ++i) {
      while (from < w.seconds.size() &&
             !(w.seconds[from] == g.seconds[i] && same(w.volts[from], g.volts[i]))) {
        ++from;
      }
      if (from == w.seconds.size()) fail("a decimated reading that is no row", i);
      ++from;
    }
    double low, high, whole_low, whole_high;
    extremes(g, low, high);
    extremes(w, whole_low, whole_high);
    if (!same(low, whole_low) || !same(high, whole_high)) fail("the extremes lost", k);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  // The panel streams watch CSVs only; a NUL in the first line is UTF-16 to the reader.
  if (!esao::panel::starts_as_watch_csv(text)) return 0;
  if (text.substr(0, text.find('\n')).find('\0') != std::string::npos) return 0;
  std::vector<Trace> whole;
  const std::string expected = esao::panel::read_record(text, whole);
  esao::panel::StreamLimits limits;
  limits.chunk = 1 + data[0] % 32;
  esao::panel::TextBytes bytes(text);
  esao::panel::StreamedRecord got = esao::panel::stream_record(bytes, limits);
  if (got.problem != expected) fail("the messages differ");
  check_whole(got.traces, whole);
  limits.full_rows = 2;
  limits.buckets = 1 + data[0] / 32 % 5;
  esao::panel::StreamedRecord small = esao::panel::stream_record(bytes, limits);
  if (small.problem != expected) fail("the messages of a decimated read differ");
  if (small.problem.empty() && small.decimated) {
    check_buckets(small.traces, whole, limits.buckets);
    // Read again from where its buckets begin, all of it is every row.
    esao::panel::StreamedRecord all =
        esao::panel::stream_part(bytes, small.index, -1, 2e9, esao::panel::StreamLimits{});
    if (!all.problem.empty()) fail("a part read again with a problem");
    check_whole(all.traces, whole);
  } else {
    check_whole(small.traces, whole);
  }
  return 0;
}
