// The probe's standard output and error. Everything is composed as UTF-8; a stream writes
// it to a console as UTF-16 (so every character shows, whatever the console's code page)
// and to a pipe or a file as UTF-8 bytes (what a Linux terminal behind Wine, a CSV reader
// or a test expects). The library's own texts are code page 850 and are converted on the
// way in.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace probe {

class Stream {
 public:
  explicit Stream(DWORD which);
  void write(std::string_view utf8);

 private:
  HANDLE handle_;
  bool console_;
};

Stream& out();
Stream& err();

// A text of the library (code page 850, NUL-terminated) as UTF-8.
std::string utf8_of_cp850(const char* text);

}  // namespace probe
