/*
 * Decides once for each standard handle whether it is a console, then sends every text down the
 * matching path until the system has taken all of it. A failed write throws from out() and is
 * dropped by err().
 */
#include "probe/console.h"

#include "program_support/windows_text.h"

namespace esao::probe {

Stream::Stream(DWORD which, bool failures_matter)
    : handle_(GetStdHandle(which)), failures_matter_(failures_matter) {
  DWORD mode;
  // GetConsoleMode succeeds only on a console, so a handle redirected to a file or a pipe takes
  // the byte path.
  console_ =
      handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr && GetConsoleMode(handle_, &mode) != 0;
}

void Stream::write(std::string_view utf8) {
  if (utf8.empty()) return;
  if (handle_ == INVALID_HANDLE_VALUE || handle_ == nullptr) {
    if (failures_matter_) throw OutputFailed{ERROR_INVALID_HANDLE};
    return;
  }
  if (console_) {
    std::wstring wide = esao::program_support::wide_of_utf8(utf8);
    std::wstring_view left = wide;
    while (!left.empty()) {
      DWORD written = 0;
      // The count written is in UTF-16 units, which is why the loop advances over the wide text.
      // Zero units written counts as a failure; otherwise the loop would never end.
      if (!WriteConsoleW(handle_, left.data(), static_cast<DWORD>(left.size()), &written,
                         nullptr) ||
          written == 0) {
        if (failures_matter_) throw OutputFailed{GetLastError()};
        return;
      }
      left.remove_prefix(written);
    }
    return;
  }
  // A pipe or a file may take less than asked: write the rest until all is gone.
  while (!utf8.empty()) {
    DWORD written = 0;
    if (!WriteFile(handle_, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) ||
        written == 0) {
      if (failures_matter_) throw OutputFailed{GetLastError()};
      return;
    }
    utf8.remove_prefix(written);
  }
}

Stream& out() {
  static Stream stream(STD_OUTPUT_HANDLE, true);
  return stream;
}

Stream& err() {
  static Stream stream(STD_ERROR_HANDLE, false);
  return stream;
}

std::string utf8_of_cp850(const char* text) {
  if (text == nullptr || *text == 0) return {};
  // The length -1 makes the size include the closing NUL: "abc" gives 4, and the resize below
  // brings it back to 3.
  int size = MultiByteToWideChar(850, 0, text, -1, nullptr, 0);
  if (size <= 0) return text;
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(850, 0, text, -1, wide.data(), size);
  wide.resize(size - 1);  // the NUL
  return esao::program_support::utf8_of_wide(wide);
}

}  // namespace esao::probe
