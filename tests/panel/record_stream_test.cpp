// The reader of records of any size: what it reads of a small file is what the whole-file
// reader reads, however the file falls into chunks; past the rows it keeps whole, each
// bucket keeps its lowest and highest readings; what it holds is bounded whatever the size.
#include "panel/record_stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "panel/record_file.h"
#include "program_support/watch_csv.h"

namespace esao::panel {
namespace {

StreamedRecord streamed(const std::string& text, size_t chunk, size_t full_rows = 1 << 18,
                        size_t buckets = 1 << 16) {
  TextBytes bytes(text);
  StreamLimits limits;
  limits.chunk = chunk;
  limits.full_rows = full_rows;
  limits.buckets = buckets;
  return stream_record(bytes, limits);
}

// Equal traces, NaN equal to NaN.
void expect_same(const std::vector<Trace>& a, const std::vector<Trace>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_EQ(a[k].input, b[k].input);
    EXPECT_EQ(a[k].seconds, b[k].seconds);
    ASSERT_EQ(a[k].volts.size(), b[k].volts.size());
    for (size_t i = 0; i < a[k].volts.size(); ++i) {
      if (std::isnan(a[k].volts[i]) && std::isnan(b[k].volts[i])) continue;
      EXPECT_EQ(a[k].volts[i], b[k].volts[i]) << "input " << a[k].input << " row " << i;
    }
  }
}

struct SameCase {
  const char* name;
  std::string text;
  const char* warning;  // "" for none
};

// Each text read by both readers, in chunks of every size from 1 byte to the whole file:
// the same traces, or the same message; a cut last line gives the warning.
TEST(RecordStream, ReadsWhatTheWholeFileReaderReads) {
  const SameCase cases[] = {
      {"commas", "time_s,A0_V,C1_V\n0,-4.5,3\n1.5,4.5,-3\n3.25,0,0\n", ""},
      {"semicolons, decimal commas", "time_s;A0_V;C1_V\n0,000;-4,5;3\n1,500;4,5;-3\n", ""},
      {"tabs, points", "time_s\tB0_points\tD1_points\n0\t0\t4095\n0.5\t2048\t70000\n", ""},
      {"CRLF", "time_s,A0_V\r\n0,1\r\n\r\n1,2\r\n", ""},
      {"byte order mark, blank lines", "\xEF\xBB\xBFtime_s,A1_V\n\n0,1\n\n\n2,1.5\n", ""},
      {"timestamps and units", "time_s,timestamp,A0_V,A0_bar\n0,2027-01-03T06:00:00,1,2\n", ""},
      {"unplugged cells", "time_s,A0_V,B0_points\n0,unplugged,5\n1,2,UNPLUGGED\n2,3,6\n", ""},
      {"last line cut", "time_s,A0_V\n0,1\n1,2\n2,3", "line 4"},
      {"last line cut after CRLF", "time_s,A0_V\r\n0,1\r\n1,2", "line 3"},
      {"only a carriage return after", "time_s,A0_V\n0,1\n\r", ""},
      {"a time going backwards", "time_s,A0_V,A1_V\n0,1,1\n2,1,1\n1,1,1\n", ""},
      {"the same time twice", "time_s,A0_V\n1,1\n1,2\n", ""},
      {"NaN in one column", "time_s,A0_V,A1_V\n0,1,1\n1,NaN,1\n2,1,1\n", ""},
      {"volts too large", "time_s,A0_V,A1_V\n0,1e999,1\n", ""},
      {"points out of range", "time_s,A0_points\n0,4294967296\n", ""},
      {"a cell too many", "time_s,A0_V\n0,1\n1,2,3\n", ""},
      {"a bad time", "time_s,A0_V\n0,1\n-1,2\n", ""},
      {"a header but no readings", "time_s,A0_V\n", ""},
      {"a header and a cut row", "time_s,A0_V\n0,1", ""},
      {"no input column", "time_s,x,y\n0,1,2\n", ""},
      {"a column without unit", "time_s,A0,A1_V\n0,1,2\n", ""},
      {"not time_s", "seconds,A0_V\n0,1\n", ""},
      {"times past the bound", "time_s,A0_V\n0,1\n5e15,1\n", ""},
      {"empty", "", ""},
      {"blank lines only", "\n\r\n\n", ""},
      {"no whole line", "time_s,A0_V", ""},
  };
  for (const SameCase& c : cases) {
    std::vector<Trace> whole;
    const std::string expected = read_record(c.text, whole);
    for (size_t chunk : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{16}, size_t{1} << 20}) {
      SCOPED_TRACE(testing::Message() << c.name << ", chunks of " << chunk);
      StreamedRecord got = streamed(c.text, chunk);
      EXPECT_EQ(got.problem, expected);
      expect_same(got.traces, whole);
      EXPECT_FALSE(got.decimated);
      if (*c.warning == 0) {
        EXPECT_EQ(got.warning, "");
      } else {
        EXPECT_NE(got.warning.find(c.warning), std::string::npos) << got.warning;
      }
    }
  }
}

TEST(RecordStream, TellsAWatchCsvFromOtherFiles) {
  const std::pair<const char*, bool> cases[] = {
      {"time_s,A0_V\n", true},         {"\xEF\xBB\xBF\r\nTIME_S;A0_V;B0_V\r\n", true},
      {"time_s\tA0_points\n", true},   {"time_s,call,argument,volts,result\n", false},
      {"seconds,A0_V\n", false},       {"time_s,A0_V", false},  // no whole line
      {"\xff\xfet\0i\0m\0e\0", false}, {"", false},
  };
  for (const auto& [head, watch] : cases) {
    EXPECT_EQ(starts_as_watch_csv(head), watch) << head;
  }
}

// A record of `rows` rows of input A0 (volts) and B1 (points) with the times and values a
// function of the row, made on demand at any offset: every row the same width, so that no
// test writes the file it reads.
class GeneratedRecord : public RecordBytes {
 public:
  static constexpr size_t kRowBytes = 27;  // "0000000123.45,+0.1234,0042\n"
  explicit GeneratedRecord(uint64_t rows, uint64_t spike = 0, uint64_t dip = 0)
      : rows_(rows), spike_(spike), dip_(dip) {}
  uint64_t size() const override { return kHeader.size() + rows_ * kRowBytes; }
  int64_t read_at(uint64_t offset, char* into, size_t count) override {
    ++reads;
    size_t done = 0;
    while (done < count && offset + done < size()) {
      uint64_t at = offset + done;
      std::string piece;
      size_t from = 0;
      if (at < kHeader.size()) {
        piece = kHeader;
        from = static_cast<size_t>(at);
      } else {
        uint64_t row = (at - kHeader.size()) / kRowBytes;
        piece = row_text(row);
        from = static_cast<size_t>((at - kHeader.size()) % kRowBytes);
      }
      size_t n = std::min(count - done, piece.size() - from);
      std::memcpy(into + done, piece.data() + from, n);
      done += n;
    }
    return static_cast<int64_t>(done);
  }
  int reads = 0;
  double a0(uint64_t row) const {
    if (spike_ != 0 && row == spike_) return 4.9;
    if (dip_ != 0 && row == dip_) return -4.9;
    return std::sin(static_cast<double>(row) / 5000.0);
  }
  uint32_t b1(uint64_t row) const { return static_cast<uint32_t>(row % 4096); }
  static double seconds(uint64_t row) { return static_cast<double>(row) / 100; }

 private:
  inline static const std::string kHeader = "time_s,A0_V,B1_points\n";
  std::string row_text(uint64_t row) const {
    char text[64];
    int n = std::snprintf(text, sizeof text, "%013.2f,%+.4f,%04u", seconds(row), a0(row), b1(row));
    return std::string(text, static_cast<size_t>(n)) + "\n";
  }
  uint64_t rows_, spike_, dip_;
};

// The volts the panel shows for volts written in a record.
double shown(double volts) {
  return volts_of_points(program_support::points_of_watched_volts(volts));
}

// What the buckets should hold, worked out from the whole record's traces: in each of
// `buckets` equal spans from the first time to the last, the first and the last row, the
// first lowest and the first highest finite reading, in the rows' order.
Trace expected_buckets(const Trace& whole, double first, double last, size_t buckets) {
  const double per_second = static_cast<double>(buckets) / (last - first);
  std::vector<std::vector<size_t>> rows(buckets);
  for (size_t i = 0; i < whole.seconds.size(); ++i) {
    double at = std::floor((whole.seconds[i] - first) * per_second);
    rows[at > 0 ? std::min(static_cast<size_t>(at), buckets - 1) : 0].push_back(i);
  }
  Trace out;
  out.input = whole.input;
  for (const std::vector<size_t>& span : rows) {
    if (span.empty()) continue;
    std::vector<size_t> kept = {span.front(), span.back()};
    size_t low = SIZE_MAX, high = SIZE_MAX;
    for (size_t i : span) {
      double v = whole.volts[i];
      if (std::isnan(v)) continue;
      if (low == SIZE_MAX || v < whole.volts[low]) low = i;
      if (high == SIZE_MAX || v > whole.volts[high]) high = i;
    }
    if (low != SIZE_MAX) kept.insert(kept.end(), {low, high});
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    for (size_t i : kept) {
      out.seconds.push_back(whole.seconds[i]);
      out.volts.push_back(whole.volts[i]);
    }
  }
  return out;
}

// A record of random readings, some unplugged, with runs of rows at one time.
std::string random_record(size_t rows) {
  uint32_t state = 2027;
  auto next = [&] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::string text = "time_s,A0_V,C0_points\n";
  double seconds = 0;
  for (size_t i = 0; i < rows; ++i) {
    seconds += (next() % 4) * 0.01;
    char row[96];
    double volts = (next() % 10000) / 1000.0 - 5;
    std::snprintf(row, sizeof row, "%.2f,%.3f,%u\n", seconds, volts, next() % 4096);
    std::string line = row;
    if (next() % 50 == 0)
      line = std::to_string(seconds) + ",unplugged," + std::to_string(i % 4096) + "\n";
    text += line;
  }
  return text;
}

TEST(RecordStream, EachBucketKeepsItsLowestAndHighestReadings) {
  const std::string text = random_record(20000);
  std::vector<Trace> whole;
  ASSERT_EQ(read_record(text, whole), "");
  const double first = whole[0].seconds.front(), last = whole[0].seconds.back();
  for (size_t buckets : {size_t{1}, size_t{7}, size_t{64}, size_t{5000}}) {
    for (size_t chunk : {size_t{5}, size_t{4096}}) {
      SCOPED_TRACE(testing::Message() << buckets << " buckets, chunks of " << chunk);
      StreamedRecord got = streamed(text, chunk, 100, buckets);
      ASSERT_EQ(got.problem, "");
      EXPECT_TRUE(got.decimated);
      EXPECT_EQ(got.rows, 20000u);
      ASSERT_EQ(got.traces.size(), 2u);
      for (size_t k = 0; k < 2; ++k) {
        expect_same({got.traces[k]}, {expected_buckets(whole[k], first, last, buckets)});
        EXPECT_LE(got.traces[k].seconds.size(), 4 * buckets);
      }
    }
  }
}

TEST(RecordStream, RowsAreKeptWholeUpToTheLimit) {
  const std::string text = random_record(1000);
  std::vector<Trace> whole;
  ASSERT_EQ(read_record(text, whole), "");
  StreamedRecord at_limit = streamed(text, 100, 1000, 10);
  EXPECT_FALSE(at_limit.decimated);
  expect_same(at_limit.traces, whole);
  StreamedRecord past = streamed(text, 100, 999, 10);
  EXPECT_TRUE(past.decimated);
  ASSERT_EQ(past.traces.size(), 2u);
  EXPECT_LE(past.traces[0].seconds.size(), 40u);
}

// Past the rows kept whole, what cannot be read is said as the whole-file reader says it,
// and a cut last line (here with a later time) neither stretches the buckets nor shows.
TEST(RecordStream, ADecimatedRecordKeepsTheWholeReadersRules) {
  const std::string rows = random_record(3000);
  const std::string cases[] = {
      rows + "0,1,1\n",        // backwards at the end
      rows + "999999,1\n",     // a cell short
      rows + "99999,abc,1\n",  // one input's cell not volts: the other input opens
      rows + "99999,1,70000\n" + rows.substr(rows.find('\n') + 1),  // backwards after
  };
  for (const std::string& text : cases) {
    std::vector<Trace> whole;
    std::string expected = read_record(text, whole);
    StreamedRecord got = streamed(text, 333, 100, 16);
    EXPECT_EQ(got.problem, expected);
    EXPECT_EQ(got.traces.size(), whole.size());
    for (size_t k = 0; k < std::min(got.traces.size(), whole.size()); ++k) {
      EXPECT_EQ(got.traces[k].input, whole[k].input);
      EXPECT_EQ(got.traces[k].seconds.back(), whole[k].seconds.back());
    }
  }
  StreamedRecord cut = streamed(rows + "99999999,4.5,4000", 333, 100, 16);
  EXPECT_EQ(cut.problem, "");
  EXPECT_NE(cut.warning.find("line 3002, has no line end"), std::string::npos) << cut.warning;
  std::vector<Trace> whole;
  ASSERT_EQ(read_record(rows, whole), "");
  expect_same({cut.traces[0]},
              {expected_buckets(whole[0], whole[0].seconds.front(), whole[0].seconds.back(), 16)});
}

// The bucket of a time as the reader works it out: `buckets` equal spans from `first` to
// `last`.
size_t bucket_of(double seconds, double first, double last, size_t buckets) {
  double at = std::floor((seconds - first) * (static_cast<double>(buckets) / (last - first)));
  return at > 0 ? std::min(static_cast<size_t>(at), buckets - 1) : 0;
}

// A part of a decimated record read again from where its buckets begin: every row of the
// buckets its times fall in, as the whole-file reader reads them, with a file's byte order
// mark and CRLF too; each bucket begins at the start of a line.
TEST(RecordStream, APartReadAgainHoldsEveryRowOfItsBuckets) {
  for (bool windows : {false, true}) {
    std::string text = random_record(20000);
    if (windows) {
      std::string crlf = "\xEF\xBB\xBF";
      for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
      text = crlf;
    }
    std::vector<Trace> whole;
    ASSERT_EQ(read_record(text, whole), "");
    TextBytes bytes(text);
    StreamLimits limits;
    limits.chunk = 777;
    limits.full_rows = 100;
    limits.buckets = 64;
    StreamedRecord record = stream_record(bytes, limits);
    ASSERT_TRUE(record.decimated);
    const RecordIndex& index = record.index;
    EXPECT_EQ(index.rows, 20000u);
    ASSERT_EQ(index.offsets.size(), 64u);
    for (uint64_t offset : index.offsets) {
      if (offset != kNoOffset) EXPECT_EQ(text[offset - 1], '\n') << offset;
    }
    const double first = whole[0].seconds.front(), last = whole[0].seconds.back();
    const double bucket = (last - first) / 64;
    EXPECT_NEAR(rows_between(index, first, last), 20000, 1e-6);
    EXPECT_NEAR(rows_between(index, first - 100, first + (last - first) / 4), 5000, 1e-6);
    const std::pair<double, double> parts[] = {{first, first},
                                               {first + 10.5 * bucket, first + 12.2 * bucket},
                                               {last - bucket / 2, last + 100},
                                               {first - 5, last + 5}};
    for (const auto& [from, to] : parts) {
      SCOPED_TRACE(testing::Message() << (windows ? "CRLF " : "") << from << " to " << to);
      StreamedRecord part = stream_part(bytes, index, from, to, StreamLimits{});
      ASSERT_EQ(part.problem, "");
      EXPECT_FALSE(part.decimated);
      const size_t b0 = bucket_of(from, first, last, 64), b1 = bucket_of(to, first, last, 64);
      std::vector<Trace> expected;
      for (const Trace& trace : whole) {
        Trace kept;
        kept.input = trace.input;
        for (size_t i = 0; i < trace.seconds.size(); ++i) {
          size_t b = bucket_of(trace.seconds[i], first, last, 64);
          if (b < b0 || b > b1) continue;
          kept.seconds.push_back(trace.seconds[i]);
          kept.volts.push_back(trace.volts[i]);
        }
        expected.push_back(kept);
      }
      ASSERT_FALSE(expected[0].seconds.empty());
      expect_same(part.traces, expected);
    }
  }
}

// A record of several gigabytes' worth of rows, made as it is read: the readings that stand
// out are kept at their times, the span is whole, and what is kept stays within the buckets.
TEST(RecordStream, AHugeRecordIsHeldWithinItsBuckets) {
  const uint64_t rows = 4'000'000;  // 108 MB
  GeneratedRecord record(rows, 1'234'567, 3'000'001);
  StreamLimits limits;
  std::vector<uint64_t> done;
  StreamedRecord got = stream_record(record, limits, [&](uint64_t at, uint64_t total) {
    EXPECT_EQ(total, record.size());
    done.push_back(at);
    return true;
  });
  ASSERT_EQ(got.problem, "");
  EXPECT_TRUE(got.decimated);
  EXPECT_EQ(got.rows, rows);
  ASSERT_EQ(got.traces.size(), 2u);
  EXPECT_EQ(got.traces[0].input, 0);
  EXPECT_EQ(got.traces[1].input, 3);
  for (const Trace& trace : got.traces) {
    EXPECT_LE(trace.seconds.size(), 4 * limits.buckets);
    EXPECT_GE(trace.seconds.size(), limits.buckets);
    EXPECT_EQ(trace.seconds.front(), 0);
    EXPECT_EQ(trace.seconds.back(), GeneratedRecord::seconds(rows - 1));
    EXPECT_TRUE(std::is_sorted(trace.seconds.begin(), trace.seconds.end()));
  }
  const Trace& a0 = got.traces[0];
  auto high = std::max_element(a0.volts.begin(), a0.volts.end());
  auto low = std::min_element(a0.volts.begin(), a0.volts.end());
  EXPECT_EQ(*high, shown(4.9));
  EXPECT_EQ(a0.seconds[high - a0.volts.begin()], GeneratedRecord::seconds(1'234'567));
  EXPECT_EQ(*low, shown(-4.9));
  EXPECT_EQ(a0.seconds[low - a0.volts.begin()], GeneratedRecord::seconds(3'000'001));
  const Trace& b1 = got.traces[1];
  EXPECT_EQ(*std::min_element(b1.volts.begin(), b1.volts.end()), volts_of_points(0));
  EXPECT_EQ(*std::max_element(b1.volts.begin(), b1.volts.end()), volts_of_points(4095));
  ASSERT_FALSE(done.empty());
  EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
  EXPECT_EQ(done.back(), record.size());
}

TEST(RecordStream, ProgressMayCancelTheRead) {
  GeneratedRecord record(1'000'000);
  StreamLimits limits;
  limits.chunk = 1 << 16;
  int calls = 0;
  StreamedRecord got =
      stream_record(record, limits, [&](uint64_t, uint64_t) { return ++calls < 3; });
  EXPECT_TRUE(got.cancelled);
  EXPECT_EQ(got.problem, kStreamCancelled);
  EXPECT_TRUE(got.traces.empty());
  EXPECT_EQ(calls, 3);
  EXPECT_LE(record.reads, 4);  // the three chunks, and at most the file's end
}

class FailingBytes : public RecordBytes {
 public:
  uint64_t size() const override { return 1 << 20; }
  int64_t read_at(uint64_t offset, char* into, size_t count) override {
    if (offset > 0) return -1;
    std::string head = "time_s,A0_V\n0,1\n";
    std::memcpy(into, head.data(), std::min(count, head.size()));
    return static_cast<int64_t>(std::min(count, head.size()));
  }
  std::string problem() const override { return "Windows error 23: Data error"; }
};

TEST(RecordStream, WhatStopsTheReadIsSaid) {
  FailingBytes failing;
  EXPECT_EQ(stream_record(failing, StreamLimits{}).problem, "Windows error 23: Data error");
  std::string long_line = "time_s,A0_V\n0,1\n" + std::string(5000, '1') + "\n1,1\n";
  StreamLimits limits;
  limits.chunk = 1000;
  limits.longest_line = 4096;
  TextBytes bytes(long_line);
  EXPECT_EQ(stream_record(bytes, limits).problem,
            "line 3 is longer than 4096 bytes: it is no row of a record");
}

}  // namespace
}  // namespace esao::panel
