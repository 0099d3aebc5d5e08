#include "panel/record_opening.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string_view>
#include <thread>

#include "panel/panel_files.h"
#include "panel/panel_state.h"
#include "panel/record_file.h"
#include "panel/record_stream.h"
#include "panel/resource.h"
#include "panel/texts.h"
#include "program_support/windows_text.h"

namespace esao::panel {
namespace {

// The latest opening's number; a stopped one moves it on too.
std::atomic<unsigned> latest_opening{0};

// The first part of a file read to tell what it is (a header of a thousand columns fits).
constexpr size_t kHeadBytes = size_t{1} << 20;

// A file on disk, read at any place, up to the size it had when it was opened.
class FileBytes : public RecordBytes {
 public:
  FileBytes(HANDLE file, uint64_t size) : file_(file), size_(size) {}
  uint64_t size() const override { return size_; }
  int64_t read_at(uint64_t offset, char* into, size_t count) override {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(file_, at, nullptr, FILE_BEGIN)) return failed();
    size_t done = 0;
    while (done < count) {
      DWORD read = 0;
      DWORD want = static_cast<DWORD>(std::min<size_t>(count - done, size_t{1} << 24));
      if (!ReadFile(file_, into + done, want, &read, nullptr)) return failed();
      if (read == 0) break;
      done += read;
    }
    return static_cast<int64_t>(done);
  }
  std::string problem() const override { return problem_; }

 private:
  int64_t failed() {
    problem_ = program_support::windows_error_text(GetLastError());
    return -1;
  }
  HANDLE file_;
  uint64_t size_;
  std::string problem_;
};

std::string head_of(RecordBytes& bytes) {
  std::string head(static_cast<size_t>(std::min<uint64_t>(bytes.size(), kHeadBytes)), '\0');
  int64_t got = bytes.read_at(0, head.data(), head.size());
  head.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return head;
}

// Posts how far the stream has come when the percent changes; false once the opening is
// stopped or overtaken.
class Progress {
 public:
  Progress(HWND window, unsigned opening) : window_(window), opening_(opening) {}
  bool operator()(uint64_t done, uint64_t total) {
    int percent = total == 0 ? 100 : static_cast<int>(done * 100 / total);
    if (percent != shown_) {
      shown_ = percent;
      PostMessageW(window_, kOpeningProgressMessage, static_cast<WPARAM>(percent),
                   static_cast<LPARAM>(opening_));
    }
    return opening_current(opening_);
  }

 private:
  HWND window_;
  unsigned opening_;
  int shown_ = -1;
};

// A part of a record read again, for the window.
struct Detail {
  unsigned opening = 0;  // of the record it is a part of
  double from = 0, to = 0;
  std::vector<Trace> traces;  // empty when it could not be read
};

void read_detail(HWND window, std::wstring path, std::shared_ptr<const RecordIndex> index,
                 double from, double to, unsigned opening) {
  auto detail = std::make_unique<Detail>();
  detail->opening = opening;
  detail->from = from;
  detail->to = to;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    try {
      FileBytes bytes(file, index->size);
      StreamedRecord part = stream_part(bytes, *index, from, to, StreamLimits{});
      if (part.problem.empty() && !part.decimated) detail->traces = std::move(part.traces);
    } catch (const std::bad_alloc&) {
      detail->traces.clear();
    }
    CloseHandle(file);
  }
  if (PostMessageW(window, kDetailMessage, 0, reinterpret_cast<LPARAM>(detail.get()))) {
    detail.release();
  }
}

bool detail_holds_view(const Panel& p) {
  return !p.detail.empty() && p.view_from >= p.detail_from && p.view_to <= p.detail_to;
}

}  // namespace

unsigned begin_opening() { return ++latest_opening; }

bool opening_current(unsigned opening) { return latest_opening.load() == opening; }

bool read_streamed(HWND window, unsigned opening, OpenedRecord& opened) {
  HANDLE file = CreateFileW(opened.path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;  // the whole-file reader says why
  LARGE_INTEGER size{};
  bool streamed = false;
  if (GetFileSizeEx(file, &size) && static_cast<uint64_t>(size.QuadPart) > kWholeRecordBytes) {
    FileBytes bytes(file, static_cast<uint64_t>(size.QuadPart));
    if (starts_as_watch_csv(head_of(bytes))) {
      streamed = true;
      StreamedRecord record = stream_record(bytes, StreamLimits{}, Progress(window, opening));
      opened.traces = std::move(record.traces);
      opened.problem = wide(record.problem);
      opened.warning = wide(record.warning);
      if (record.decimated) {
        opened.index = std::make_shared<const RecordIndex>(std::move(record.index));
      }
    }
  }
  CloseHandle(file);
  return streamed;
}

std::wstring refusal(HANDLE file, uint64_t size, const std::wstring& too_large,
                     const std::wstring& no_line_end) {
  FileBytes bytes(file, size);
  std::string head = head_of(bytes);
  size_t end = head.rfind('\n');
  if (end == std::string::npos) {
    return format_text(no_line_end, {std::to_wstring(kHeadBytes >> 20)});
  }
  // The whole lines of its first part, read as a small file would be.
  std::vector<Trace> traces;
  std::string problem = read_record(std::string_view(head).substr(0, end + 1), traces);
  if (!problem.empty()) return wide(problem);
  return format_text(too_large, {std::to_wstring((size + (1 << 20) - 1) >> 20),
                                 std::to_wstring(kLargestWholeBytes >> 20)});
}

void take_index(Panel& p, OpenedRecord& opened) {
  p.record_index = std::move(opened.index);
  p.record_path = opened.path;
  p.record_opening = opened.opening;
  std::vector<Trace>().swap(p.detail);
  p.detail_reading = false;
}

const std::vector<Trace>& shown_record(const Panel& p) {
  return detail_holds_view(p) ? p.detail : p.record;
}

void want_detail(Panel& p) {
  if (!p.viewing_record || p.record_index == nullptr || p.detail_reading) return;
  if (detail_holds_view(p)) return;
  const double span = p.view_to - p.view_from;
  const double from = p.view_from - span, to = p.view_to + span;
  if (rows_between(*p.record_index, from, to) > static_cast<double>(StreamLimits{}.full_rows)) {
    return;
  }
  p.detail_reading = true;
  std::thread(read_detail, p.window, p.record_path, p.record_index, from, to, p.record_opening)
      .detach();
}

void on_detail(Panel& p, LPARAM l) {
  std::unique_ptr<Detail> detail(reinterpret_cast<Detail*>(l));
  // A part of a record no longer shown is dropped.
  if (detail->opening != p.record_opening || !p.viewing_record) return;
  p.detail_reading = false;
  if (detail->traces.empty()) return;  // not read: the record's own traces go on showing
  p.detail = std::move(detail->traces);
  p.detail_from = detail->from;
  p.detail_to = detail->to;
  const double from = std::max(detail->from, p.record_index->first);
  const double to = std::min(detail->to, p.record_index->last);
  set_text(p, IDC_STATUS,
           format_text(p.text(IDS_STATUS_DETAIL), {number(from, "%.3f"), number(to, "%.3f")}));
  InvalidateRect(p.chart, nullptr, FALSE);
  want_detail(p);  // the view may have moved on meanwhile
}

void on_opening_progress(Panel& p, WPARAM percent, LPARAM opening) {
  if (!opening_current(static_cast<unsigned>(opening)) || p.opening_path.empty()) return;
  set_text(
      p, IDC_STATUS,
      format_text(p.text(IDS_STATUS_OPENING_SHARE), {p.opening_path, std::to_wstring(percent)}));
}

void stop_opening(Panel& p) {
  if (p.opening_path.empty()) return;
  begin_opening();  // the reader stops at its next chunk; what it posts is dropped
  set_text(p, IDC_STATUS, format_text(p.text(IDS_STATUS_OPEN_STOPPED), {p.opening_path}));
  p.opening_path.clear();
}

}  // namespace esao::panel
