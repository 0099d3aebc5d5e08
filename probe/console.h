// The probe's standard output and error. Everything is composed as UTF-8; a stream writes
// it to a console as UTF-16 (so every character shows, whatever the console's code page)
// and to a pipe or a file as UTF-8 bytes (what a Linux terminal behind Wine, a CSV reader
// or a test expects). The library's own texts are code page 850 and are converted on the
// way in.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace esao::probe {

// Thrown when the standard output cannot take what is written (a closed pipe, a full
// disk): the probe stops at once rather than report what nobody can read.
struct OutputFailed {
  DWORD error;
};

class Stream {
 public:
  Stream(DWORD which, bool failures_matter);
  // Writes everything, or throws OutputFailed when failures matter (else drops it).
  void write(std::string_view utf8);

 private:
  HANDLE handle_;
  bool console_;
  bool failures_matter_;
};

Stream& out();  // failures stop the probe
Stream& err();  // failures are ignored: there is nowhere left to say so

// A text of the library (code page 850, NUL-terminated) as UTF-8.
std::string utf8_of_cp850(const char* text);

}  // namespace esao::probe
