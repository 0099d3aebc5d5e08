// Records of any size, read as a stream: the probe's and the panel's watch CSV, a chunk at a
// time, never held whole. What is kept of each input is bounded whatever the file's size:
// every reading while a record has few enough rows, else the first, the last, the lowest and
// the highest reading of each of a fixed number of equal spans of time (buckets) over the
// record, so that a reading that stands out still shows in the chart. The buckets are fixed by the
// record's first time and its last one, read from the file's end before the stream begins. Plain
// C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "panel/record_file.h"

namespace esao::panel {

// The bytes of a file, read at any place: a file on disk, or a generator in the tests.
class RecordBytes {
 public:
  virtual ~RecordBytes() = default;
  // The file's size, taken when it was opened: nothing past it is read.
  virtual uint64_t size() const = 0;
  // Up to `count` bytes from `offset` into `into`; how many were read (fewer only at the
  // end), or -1 with problem() saying why.
  virtual int64_t read_at(uint64_t offset, char* into, size_t count) = 0;
  virtual std::string problem() const { return "the file cannot be read"; }
};

struct StreamLimits {
  size_t full_rows = size_t{1} << 18;  // rows kept whole; past them, the buckets
  size_t buckets = size_t{1} << 16;    // per input, two readings each at most
  size_t chunk = size_t{1} << 20;      // bytes read at a time
  size_t longest_line = size_t{1} << 20;
};

// Told how far the stream has come; false stops it (the reader gives up, "cancelled").
using StreamProgress = std::function<bool(uint64_t done, uint64_t total)>;

// Where a decimated record's buckets begin in its file, so that a part of it can be read
// again at full resolution.
inline constexpr uint64_t kNoOffset = UINT64_MAX;
struct RecordIndex {
  std::string header;             // the record's header line
  double first = 0, last = 0;     // its first and last times
  double per_second = 0;          // buckets a second: bucket b from first + b / per_second
  std::vector<uint64_t> offsets;  // each bucket's first row's byte, or kNoOffset
  uint64_t size = 0, rows = 0;    // the bytes read, and the rows they held
};

struct StreamedRecord {
  std::vector<Trace> traces;  // as read_record gives them, or decimated
  std::string problem;        // why nothing can be shown, or empty
  std::string warning;        // about the last line, cut, that was left out; or empty
  bool decimated = false;     // the traces hold four readings of each bucket at most
  bool cancelled = false;
  uint64_t rows = 0;  // the record's rows
  RecordIndex index;  // when decimated
};

// The problem the stream gives when the progress callback stops it.
inline constexpr std::string_view kStreamCancelled = "cancelled";

// Whether `head` (the file's first bytes) starts with the header of a watch CSV: its first
// line that is not blank begins with a time_s column and is not a simulator's record.
bool starts_as_watch_csv(std::string_view head);

// Reads the watch CSV in `bytes`, with the messages read_record gives for the same text.
StreamedRecord stream_record(RecordBytes& bytes, const StreamLimits& limits,
                             const StreamProgress& progress = {});

// The rows of `bytes` (the file `index` was made of) in the buckets that the times `from`
// to `to` fall in, read again as stream_record reads a record of them.
StreamedRecord stream_part(RecordBytes& bytes, const RecordIndex& index, double from, double to,
                           const StreamLimits& limits);
// About how many rows a part from `from` to `to` holds (rows spread evenly over the record).
double rows_between(const RecordIndex& index, double from, double to);

// Bytes held in memory, for tests and a generator: `text` from `offset` on.
class TextBytes : public RecordBytes {
 public:
  explicit TextBytes(std::string text) : text_(std::move(text)) {}
  uint64_t size() const override { return text_.size(); }
  int64_t read_at(uint64_t offset, char* into, size_t count) override;

 private:
  std::string text_;
};

}  // namespace esao::panel
