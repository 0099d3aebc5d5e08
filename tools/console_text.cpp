/*
 * Prints UTF-8 text on the standard streams and supplies formatting, conversion and padding for
 * it. Text from outside is brought to UTF-8 first, and write converts it to UTF-16 when the handle
 * is a console. The conversions and format call their function twice, once to measure and once to
 * fill a string of that size.
 */
#include "tools/console_text.h"

#include <cstdarg>
#include <cstdio>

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
    std::wstring wide = wide_of_utf8(utf8);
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

std::string format(const char* pattern, ...) {
  va_list arguments;
  // The measuring pass uses up its argument list, hence the copy. For "%d" with 42 it returns 2;
  // the text gets 2 characters and the second pass is told 3, so the NUL falls on the string's own
  // terminator.
  va_start(arguments, pattern);
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string text(length > 0 ? length : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
  va_end(arguments);
  return text;
}

std::string utf8_of_cp850(const char* text) {
  if (text == nullptr || *text == 0) return {};
  // Length -1 makes the size include the NUL, dropped below. Text that cannot be converted is
  // returned as it came.
  int size = MultiByteToWideChar(850, 0, text, -1, nullptr, 0);
  if (size <= 0) return text;
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(850, 0, text, -1, wide.data(), size);
  wide.resize(size - 1);  // the NUL
  return utf8_of_wide(wide);
}

std::string utf8_of_wide(std::wstring_view text) {
  if (text.empty()) return {};
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring wide_of_utf8(std::string_view text) {
  if (text.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

size_t columns_of(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "é" is C3 A9, and just C3
    // counts, giving 1.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

std::string pad_right(std::string_view utf8, size_t columns) {
  std::string text(utf8);
  size_t have = columns_of(utf8);
  // Text already wider than `columns` is returned whole, not cut.
  if (have < columns) text.append(columns - have, ' ');
  return text;
}

std::string pad_left(std::string_view utf8, size_t columns) {
  size_t have = columns_of(utf8);
  std::string text(have < columns ? columns - have : 0, ' ');
  text += utf8;
  return text;
}

}  // namespace probe
