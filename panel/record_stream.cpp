#include "panel/record_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/text_layout.h"
#include "program_support/watch_csv.h"
#include "program_support/words.h"
#include "simulator/record_format.h"

namespace esao::panel {
namespace {

using program_support::kInputCount;
using program_support::kInputLabels;
using program_support::quoted;
using program_support::same_word;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kNoReadings = "the file has a header but no readings";

char separator_of(std::string_view header) {
  return header.find(';') != std::string_view::npos    ? ';'
         : header.find('\t') != std::string_view::npos ? '\t'
                                                       : ',';
}

// The cells of `line` into `cells`, whose room is kept from line to line.
void split(std::string_view line, char separator, std::vector<std::string_view>& cells) {
  cells.clear();
  while (true) {
    size_t end = line.find(separator);
    cells.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return;
    line.remove_prefix(end + 1);
  }
}

// A number's cell as it reads: a spreadsheet's decimal comma (';' files) made a point.
std::string_view with_point(std::string_view cell, char separator, std::string& scratch) {
  if (separator != ';' || cell.find(',') == std::string_view::npos) return cell;
  scratch.assign(cell);
  std::replace(scratch.begin(), scratch.end(), ',', '.');
  return scratch;
}

// The watch CSV's columns: each input's cell and unit, or why it has none (the header's
// rules of the whole-file reader).
struct Columns {
  char separator = ',';
  size_t cells = 0;
  size_t index[kInputCount] = {};  // 0: no column
  bool points[kInputCount] = {};
  std::string problem[kInputCount];
};

std::string column_problem(const std::vector<std::string_view>& names, int input, size_t& index,
                           bool& points) {
  const std::string label = kInputLabels[input];
  index = 0;
  for (size_t i = 1; i < names.size() && index == 0; ++i) {
    if (same_word(names[i], label)) index = i;
  }
  for (size_t i = 1; i < names.size() && index == 0; ++i) {
    if (same_word(names[i], label + "_points") || same_word(names[i], label + "_V")) index = i;
  }
  if (index == 0) {
    std::string have;
    for (std::string_view name : names) have += (have.empty() ? "" : ", ") + std::string(name);
    return "no column " + quoted(label) + " (the header has " + have + ")";
  }
  std::string_view name = names[index];
  points = name.size() > 7 && same_word(name.substr(name.size() - 7), "_points");
  bool volts = name.size() > 2 && same_word(name.substr(name.size() - 2), "_V");
  if (!points && !volts) {
    index = 0;
    return "column " + quoted(name) + " holds neither points (_points) nor volts (_V)";
  }
  return {};
}

Columns columns_of(std::string_view header) {
  Columns columns;
  columns.separator = separator_of(header);
  std::vector<std::string_view> names;
  split(header, columns.separator, names);
  columns.cells = names.size();
  for (int input = 0; input < kInputCount; ++input) {
    if (!same_word(names[0], "time_s")) {
      columns.problem[input] =
          "line 1: the first column is not time_s: this is neither a record of the simulator "
          "nor the output of probe watch --csv";
      continue;
    }
    columns.problem[input] =
        column_problem(names, input, columns.index[input], columns.points[input]);
  }
  return columns;
}

// A reading's volts as the library gives them (NaN: unplugged), or why its cell is none.
std::string read_volts(std::string_view cell, bool points, double& volts) {
  if (same_word(cell, program_support::kUnpluggedCell)) {
    volts = NAN;
    return {};
  }
  uint32_t reading = 0;
  double read_volts = 0;
  program_support::NumberRead read = points ? program_support::read_uint32(cell, reading)
                                            : program_support::read_double(cell, read_volts);
  if (!read) {
    if (read.out_of_range()) {
      return quoted(cell) + " " +
             (points
                  ? program_support::whole_problem(read, program_support::kUint32Range) + " points"
                  : program_support::decimal_problem(read));
    }
    return quoted(cell) + " is not " + (points ? "a number of points" : "volts");
  }
  if (!points) reading = program_support::points_of_watched_volts(read_volts);
  volts = volts_of_points(reading);
  return {};
}

// A span of time's first and last rows and its first lowest and first highest finite
// readings, each with its row's number: the four, in the rows' order, draw the span as its
// rows would (the line in and out at its ends, the extremes between).
struct Bucket {
  struct Kept {
    uint64_t row = 0;
    double seconds = 0, volts = 0;
  };
  Kept first, last, low, high;
  bool any = false, finite = false;

  void add(uint64_t row, double seconds, double volts) {
    const Kept kept{row, seconds, volts};
    if (!any) first = kept;
    last = kept;
    any = true;
    if (std::isnan(volts)) return;
    if (!finite || volts < low.volts) low = kept;
    if (!finite || volts > high.volts) high = kept;
    finite = true;
  }
  // Its readings in the rows' order into `trace`, each row once.
  void put(Trace& trace) const {
    if (!any) return;
    Kept four[4] = {first, last, low, high};
    const size_t count = finite ? 4 : 2;
    for (size_t i = 1; i < count; ++i) {  // four at most: sorted in place
      for (size_t j = i; j > 0 && four[j].row < four[j - 1].row; --j)
        std::swap(four[j], four[j - 1]);
    }
    for (size_t i = 0; i < count; ++i) {
      if (i > 0 && four[i].row == four[i - 1].row) continue;
      trace.seconds.push_back(four[i].seconds);
      trace.volts.push_back(four[i].volts);
    }
  }
};

// The bucket of a time, of `count` buckets from `first`, `per_second` a second.
size_t bucket_at(double seconds, double first, double per_second, size_t count) {
  double at = std::floor((seconds - first) * per_second);
  if (!(at > 0)) return 0;
  return std::min(static_cast<size_t>(std::min(at, 1e18)), count - 1);
}

// The readings kept of the inputs read: every row up to the limit, then buckets over the
// record's time span.
class Kept {
 public:
  explicit Kept(const StreamLimits& limits) : limits_(limits) {}
  bool decimated() const { return decimated_; }

  void add(int input, uint64_t row, double seconds, double volts) {
    if (decimated_) {
      buckets_[input][bucket_of(seconds)].add(row, seconds, volts);
      return;
    }
    whole_[input].seconds.push_back(seconds);
    whole_[input].volts.push_back(volts);
  }
  // Past the rows kept whole: every input's readings into buckets from `first` to `last`.
  void to_buckets(double first, double last, const bool (&reading)[kInputCount]) {
    first_ = first;
    const double span = last > first ? last - first : 0;
    per_second_ = span > 0 ? static_cast<double>(limits_.buckets) / span : 0;
    decimated_ = true;
    for (int input = 0; input < kInputCount; ++input) {
      Trace whole = std::move(whole_[input]);
      whole_[input] = {};
      if (!reading[input]) continue;
      buckets_[input].assign(limits_.buckets, Bucket{});
      for (size_t i = 0; i < whole.seconds.size(); ++i)
        add(input, i, whole.seconds[i], whole.volts[i]);
    }
  }
  Trace take(int input) {
    Trace trace;
    trace.input = input;
    if (!decimated_) {
      trace.seconds = std::move(whole_[input].seconds);
      trace.volts = std::move(whole_[input].volts);
      return trace;
    }
    for (const Bucket& bucket : buckets_[input]) bucket.put(trace);
    std::vector<Bucket>().swap(buckets_[input]);
    return trace;
  }
  void drop(int input) {
    whole_[input] = {};
    std::vector<Bucket>().swap(buckets_[input]);
  }
  size_t bucket_of(double seconds) const {
    return bucket_at(seconds, first_, per_second_, limits_.buckets);
  }
  double per_second() const { return per_second_; }

 private:
  StreamLimits limits_;
  bool decimated_ = false;
  double first_ = 0, per_second_ = 0;
  Trace whole_[kInputCount];
  std::vector<Bucket> buckets_[kInputCount];
};

// The time of the last whole row in `tail` (the file's last bytes), or NaN.
double last_row_time(std::string_view tail, const Columns& columns) {
  size_t end = tail.rfind('\n');
  if (end == std::string_view::npos) return NAN;
  tail = tail.substr(0, end);
  std::vector<std::string_view> cells;
  std::string scratch;
  while (!tail.empty()) {
    size_t start = tail.rfind('\n');
    std::string_view line = tail.substr(start == std::string_view::npos ? 0 : start + 1);
    tail = tail.substr(0, start == std::string_view::npos ? 0 : start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (start == std::string_view::npos) return NAN;  // may have begun before the tail
    split(line, columns.separator, cells);
    double seconds = 0;
    if (cells.size() != columns.cells ||
        !program_support::read_seconds(with_point(cells[0], columns.separator, scratch), seconds)) {
      return NAN;
    }
    return seconds;
  }
  return NAN;
}

// The record read line by line: its header, then its rows.
class Reader {
 public:
  Reader(RecordBytes& bytes, const StreamLimits& limits)
      : bytes_(bytes), limits_(limits), kept_(limits) {}
  // A whole line, without its '\n'; false once nothing more can be read.
  bool line(std::string_view text, uint64_t at);
  StreamedRecord finish(size_t cut_line);
  bool any_reading() const {
    return std::any_of(std::begin(reading_), std::end(reading_), [](bool r) { return r; });
  }
  size_t lines() const { return number_; }
  // The whole file cannot be read: `problem` says why.
  void stop(std::string problem) { stopped_ = std::move(problem); }

 private:
  std::string at() const { return "line " + std::to_string(number_) + ": "; }
  void header(std::string_view text);
  void row(std::string_view text, uint64_t byte);
  void mark(double seconds, uint64_t at);
  void fail_all(const std::string& problem);
  void fail(int input, const std::string& problem);
  void start_buckets();

  RecordBytes& bytes_;
  StreamLimits limits_;
  Kept kept_;
  size_t number_ = 0;
  bool have_header_ = false;
  Columns columns_;
  bool reading_[kInputCount] = {};
  std::string problem_[kInputCount];
  uint64_t rows_ = 0;
  double first_ = 0, previous_ = 0;
  std::vector<std::string_view> cells_;
  std::string scratch_;
  std::string stopped_;
  RecordIndex index_;
  std::vector<uint64_t> whole_at_;     // the bytes of the rows kept whole
  std::vector<double> whole_seconds_;  // and their times
};

bool Reader::line(std::string_view text, uint64_t at) {
  ++number_;
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  if (text.empty()) return true;
  if (!have_header_) {
    header(text);
  } else {
    row(text, at);
  }
  return any_reading();
}

void Reader::header(std::string_view text) {
  have_header_ = true;
  index_.header = text;
  columns_ = columns_of(text);
  for (int input = 0; input < kInputCount; ++input) {
    problem_[input] = columns_.problem[input];
    reading_[input] = problem_[input].empty();
  }
}

void Reader::fail(int input, const std::string& problem) {
  problem_[input] = problem;
  reading_[input] = false;
  kept_.drop(input);
}

void Reader::fail_all(const std::string& problem) {
  for (int input = 0; input < kInputCount; ++input) {
    if (reading_[input]) fail(input, problem);
  }
}

void Reader::row(std::string_view text, uint64_t byte) {
  split(text, columns_.separator, cells_);
  if (cells_.size() != columns_.cells) {
    return fail_all(at() + std::to_string(cells_.size()) + " cells where the header has " +
                    std::to_string(columns_.cells));
  }
  std::string_view time = with_point(cells_[0], columns_.separator, scratch_);
  double seconds = 0;
  if (!program_support::read_seconds(time, seconds)) {
    return fail_all(at() + "time " + quoted(time) + " is not a number of seconds, 0 or above");
  }
  const bool backwards = rows_ > 0 && seconds < previous_;
  for (int input = 0; input < kInputCount; ++input) {
    if (!reading_[input]) continue;
    std::string_view cell = with_point(cells_[columns_.index[input]], columns_.separator, scratch_);
    double volts = 0;
    std::string problem = read_volts(cell, columns_.points[input], volts);
    if (problem.empty() && backwards) {
      problem = "time " + program_support::exact(seconds) + " s comes before the previous row's " +
                program_support::exact(previous_) + " s";
    }
    if (!problem.empty()) {
      fail(input, at() + problem);
      continue;
    }
    kept_.add(input, rows_, seconds, volts);
  }
  if (rows_ == 0) first_ = seconds;
  previous_ = seconds;
  mark(seconds, byte);
  if (++rows_ == limits_.full_rows + 1) start_buckets();
}

// Where the row at byte `at` begins its bucket, if it is the bucket's first.
void Reader::mark(double seconds, uint64_t at) {
  if (!kept_.decimated()) {
    whole_at_.push_back(at);
    whole_seconds_.push_back(seconds);
    return;
  }
  uint64_t& offset = index_.offsets[kept_.bucket_of(seconds)];
  if (offset == kNoOffset) offset = at;
}

void Reader::start_buckets() {
  const uint64_t size = bytes_.size();
  const size_t count = static_cast<size_t>(std::min<uint64_t>(size, limits_.longest_line));
  std::string tail(count, '\0');
  int64_t got = bytes_.read_at(size - count, tail.data(), count);
  tail.resize(got > 0 ? static_cast<size_t>(got) : 0);
  double last = last_row_time(tail, columns_);
  // A last row that cannot be read stops the stream when it comes; meanwhile any span does.
  if (!(last >= previous_)) last = previous_ + 1;
  kept_.to_buckets(first_, last, reading_);
  index_.first = first_;
  index_.last = last;
  index_.per_second = kept_.per_second();
  index_.offsets.assign(limits_.buckets, kNoOffset);
  for (size_t i = 0; i < whole_at_.size(); ++i) mark(whole_seconds_[i], whole_at_[i]);
  std::vector<uint64_t>().swap(whole_at_);
  std::vector<double>().swap(whole_seconds_);
}

StreamedRecord Reader::finish(size_t cut_line) {
  StreamedRecord out;
  out.rows = rows_;
  out.decimated = kept_.decimated();
  if (out.decimated) {
    out.index = std::move(index_);
    out.index.size = bytes_.size();
    out.index.rows = rows_;
  }
  if (!stopped_.empty() || !have_header_) {
    out.problem = !stopped_.empty() ? stopped_
                  : cut_line == 1   ? "the file has no whole line: its only line has no line end"
                                    : "the file is empty";
    return out;
  }
  for (int input = 0; input < kInputCount; ++input) {
    if (reading_[input] && rows_ == 0) fail(input, std::string(kNoReadings));
    // Cut, the file ended before a whole line gave the readings looked for.
    if (cut_line != 0 && problem_[input] == kNoReadings) {
      problem_[input] +=
          " (its last line, line " + std::to_string(cut_line) + ", has no line end and is ignored)";
    }
  }
  for (int input = 0; input < kInputCount; ++input) {
    if (reading_[input]) out.traces.push_back(kept_.take(input));
  }
  if (out.traces.empty()) {
    for (int input = kInputCount - 1; input >= 0; --input) {
      if (!problem_[input].empty()) out.problem = problem_[input];
    }
    return out;
  }
  out.problem = span_problem(time_span(out.traces));
  if (!out.problem.empty()) {
    out.traces.clear();
  } else if (cut_line != 0) {
    out.warning = "its last line, line " + std::to_string(cut_line) +
                  ", has no line end (a file cut while it was written?): that line is ignored";
  }
  return out;
}

// A file's text cut into whole lines, each with the byte it begins at.
struct Lines {
  std::string carry;      // the part of a line a chunk ended with
  uint64_t carry_at = 0;  // its first byte
};

// The whole lines of `text` (from byte `at`) to the reader, after the part of a line the
// chunk before ended with; the part of a line `text` ends with into `lines`. False once the
// reader needs no more.
bool feed(Reader& reader, std::string_view text, uint64_t at, Lines& lines, size_t longest) {
  size_t end = text.find('\n');
  if (lines.carry.empty()) lines.carry_at = at;
  if (!lines.carry.empty() || end == std::string_view::npos) {
    lines.carry.append(text.substr(0, end));
    if (lines.carry.size() > longest) {
      reader.stop("line " + std::to_string(reader.lines() + 1) + " is longer than " +
                  std::to_string(longest) + " bytes: it is no row of a record");
      return false;
    }
    if (end == std::string_view::npos) return true;
    bool going = reader.line(lines.carry, lines.carry_at);
    lines.carry.clear();
    if (!going) return false;
    text.remove_prefix(end + 1);
    at += end + 1;
    end = text.find('\n');
  }
  for (; end != std::string_view::npos; end = text.find('\n')) {
    if (!reader.line(text.substr(0, end), at)) return false;
    text.remove_prefix(end + 1);
    at += end + 1;
  }
  lines.carry.assign(text);
  lines.carry_at = at;
  return true;
}

// A header line, then the bytes `from` to `to` of a file: a part of a record read as one.
class PartBytes : public RecordBytes {
 public:
  PartBytes(RecordBytes& file, std::string head, uint64_t from, uint64_t to)
      : file_(file), head_(std::move(head)), from_(from), to_(to) {}
  uint64_t size() const override { return head_.size() + (to_ - from_); }
  int64_t read_at(uint64_t offset, char* into, size_t count) override {
    size_t done = 0;
    if (offset < head_.size()) {
      done = std::min(count, head_.size() - static_cast<size_t>(offset));
      std::memcpy(into, head_.data() + offset, done);
      offset += done;
    }
    uint64_t left = size() > offset ? size() - offset : 0;
    size_t more = static_cast<size_t>(std::min<uint64_t>(count - done, left));
    if (more == 0) return static_cast<int64_t>(done);
    int64_t got = file_.read_at(from_ + (offset - head_.size()), into + done, more);
    return got < 0 ? got : static_cast<int64_t>(done) + got;
  }
  std::string problem() const override { return file_.problem(); }

 private:
  RecordBytes& file_;
  std::string head_;
  uint64_t from_, to_;
};

}  // namespace

bool starts_as_watch_csv(std::string_view head) {
  if (head.starts_with(kByteOrderMark)) head.remove_prefix(kByteOrderMark.size());
  for (size_t end = head.find('\n'); end != std::string_view::npos; end = head.find('\n')) {
    std::string_view line = head.substr(0, end);
    head.remove_prefix(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    if (line == sim::kRecordHeader) return false;
    std::string_view first = line.substr(0, line.find(separator_of(line)));
    return same_word(first, "time_s");
  }
  return false;
}

StreamedRecord stream_record(RecordBytes& bytes, const StreamLimits& limits,
                             const StreamProgress& progress) {
  Reader reader(bytes, limits);
  std::vector<char> chunk(std::max<size_t>(limits.chunk, 16));
  Lines lines;
  const uint64_t size = bytes.size();
  uint64_t offset = 0;
  bool going = true;
  while (going && offset < size) {
    int64_t got = bytes.read_at(
        offset, chunk.data(), static_cast<size_t>(std::min<uint64_t>(chunk.size(), size - offset)));
    if (got < 0) {
      StreamedRecord failed;
      failed.problem = bytes.problem();
      return failed;
    }
    if (got == 0) break;  // the file became shorter while it was read
    std::string_view text(chunk.data(), static_cast<size_t>(got));
    uint64_t at = offset;
    if (offset == 0 && text.starts_with(kByteOrderMark)) {
      text.remove_prefix(kByteOrderMark.size());
      at += kByteOrderMark.size();
    }
    offset += static_cast<uint64_t>(got);
    going = feed(reader, text, at, lines, limits.longest_line);
    if (progress && !progress(offset, size)) {
      StreamedRecord cancelled;
      cancelled.cancelled = true;
      cancelled.problem = kStreamCancelled;
      return cancelled;
    }
  }
  const bool cut = going && !lines.carry.empty() && lines.carry != "\r";
  return reader.finish(cut ? reader.lines() + 1 : 0);
}

StreamedRecord stream_part(RecordBytes& bytes, const RecordIndex& index, double from, double to,
                           const StreamLimits& limits) {
  const size_t count = index.offsets.size();
  if (count == 0) return {};
  size_t first = bucket_at(from, index.first, index.per_second, count);
  size_t last = bucket_at(to, index.first, index.per_second, count);
  uint64_t start = kNoOffset, end = index.size;
  for (size_t b = first; b <= last && start == kNoOffset; ++b) start = index.offsets[b];
  for (size_t b = last + 1; b < count && end == index.size; ++b) {
    if (index.offsets[b] != kNoOffset) end = index.offsets[b];
  }
  if (start == kNoOffset) start = end;  // no row there: a header alone
  PartBytes part(bytes, index.header + "\n", start, end);
  return stream_record(part, limits);
}

double rows_between(const RecordIndex& index, double from, double to) {
  double span = index.last - index.first;
  double share = span > 0 ? (std::min(to, index.last) - std::max(from, index.first)) / span : 1;
  return static_cast<double>(index.rows) * std::clamp(share, 0.0, 1.0);
}

int64_t TextBytes::read_at(uint64_t offset, char* into, size_t count) {
  if (offset >= text_.size()) return 0;
  size_t n = std::min<size_t>(count, text_.size() - static_cast<size_t>(offset));
  std::memcpy(into, text_.data() + offset, n);
  return static_cast<int64_t>(n);
}

}  // namespace esao::panel
