/*
 * Writes UTF-8 text to a standard handle. The constructor settles once whether the handle is a
 * console, by whether GetConsoleMode succeeds, and write picks its route from that. With no usable
 * handle, write drops the text silently.
 */
#include "tools/console.h"

#include "host_common/windows_text.h"

namespace probe {

Stream::Stream(DWORD which) : handle_(GetStdHandle(which)) {
  DWORD mode;
  console_ =
      handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr && GetConsoleMode(handle_, &mode) != 0;
}

void Stream::write(std::string_view utf8) {
  if (handle_ == INVALID_HANDLE_VALUE || handle_ == nullptr || utf8.empty()) return;
  DWORD written;
  if (console_) {
    std::wstring wide = esao::host::wide_of_utf8(utf8);
    WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    WriteFile(handle_, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  }
}

Stream& out() {
  static Stream stream(STD_OUTPUT_HANDLE);
  return stream;
}

Stream& err() {
  static Stream stream(STD_ERROR_HANDLE);
  return stream;
}

std::string utf8_of_cp850(const char* text) {
  if (text == nullptr || *text == 0) return {};
  // With length -1 the count includes the terminating NUL: "abc" gives 4, and the resize below
  // cuts it back to 3.
  int size = MultiByteToWideChar(850, 0, text, -1, nullptr, 0);
  if (size <= 0) return text;
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(850, 0, text, -1, wide.data(), size);
  wide.resize(size - 1);  // the NUL
  return esao::host::utf8_of_wide(wide);
}

}  // namespace probe
