// Opening records too large to read whole: a watch CSV past kWholeRecordBytes is read as a
// stream off the window's thread (record_stream.h), its progress shown in the status line,
// and Esc stops it. Any other file past that size is read whole as before, up to
// kLargestWholeBytes; past that, refused with its reason.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "panel/record_file.h"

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

// Posted when a part of a decimated record has been read again: LPARAM owns a Detail.
inline constexpr UINT kDetailMessage = WM_APP + 18;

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

// The record opened becomes the one shown: its index, if decimated, and no part read again.
void take_index(Panel& p, OpenedRecord& opened);
// The traces of the record shown for the view: the part read again at full resolution where
// it holds the whole view, else the record's own.
const std::vector<Trace>& shown_record(const Panel& p);
// After the view moved: reads again, off the window's thread, the part of a decimated record
// around the view (three views wide), once that part has few enough rows to hold whole.
void want_detail(Panel& p);
void on_detail(Panel& p, LPARAM detail);

// The status line while a record streams.
void on_opening_progress(Panel& p, WPARAM percent, LPARAM opening);
// Esc: stops the opening under way, if any.
void stop_opening(Panel& p);

}  // namespace esao::panel
