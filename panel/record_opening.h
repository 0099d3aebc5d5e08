// Opening records too large to read whole: a watch CSV past kWholeRecordBytes is read as a
// stream off the window's thread (record_stream.h), its progress shown in the status line,
// and Esc stops it. Any other file past that size is read whole as before, up to
// kLargestWholeBytes; past that, refused with its reason.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace esao::panel {

struct Panel;
struct OpenedRecord;

// Files up to this size are read whole, as the panel always read them.
inline constexpr uint64_t kWholeRecordBytes = uint64_t{64} << 20;
// The largest file other than a watch CSV that the panel opens: its text and its readings
// then fit the 32-bit process with room to spare.
inline constexpr uint64_t kLargestWholeBytes = uint64_t{256} << 20;

// Posted while a record streams: WPARAM the share read in percent, LPARAM the opening's
// number.
inline constexpr UINT kOpeningProgressMessage = WM_APP + 17;

// A new opening's number: every opening begun before it stops at its next chunk.
unsigned begin_opening();
// Whether `opening` is the latest opening, not stopped.
bool opening_current(unsigned opening);

// Reads the record at `path` into `opened` as a stream when it is a watch CSV larger than
// kWholeRecordBytes, and returns true; false (nothing read) for any other file.
bool read_streamed(HWND window, unsigned opening, OpenedRecord& opened);

// Why a file past kLargestWholeBytes is not opened: the reason its first part gives, else
// `too_large` (its size in MB and the bound). `no_line_end` takes the size looked at.
std::wstring refusal(HANDLE file, uint64_t size, const std::wstring& too_large,
                     const std::wstring& no_line_end);

// The status line while a record streams.
void on_opening_progress(Panel& p, WPARAM percent, LPARAM opening);
// Esc: stops the opening under way, if any.
void stop_opening(Panel& p);

}  // namespace esao::panel
