// The server's side of a call: the 32-bit library's exports looked up by name, and each
// request carried out by calling the export it names in that export's own convention.
#pragma once

#include <windows.h>

#include <cstdint>

#include "bridge/channel.h"

namespace esao::bridge {

// Where a text result lies: the library's constants stay valid while it is loaded, its
// composed texts only until the same export is called again.
class LibraryImage {
 public:
  void describe(HMODULE module);
  bool is_constant(const char* text) const;

 private:
  uintptr_t begin_ = 0, end_ = 0;
  static constexpr int kMaxWritable = 16;
  uintptr_t writable_begin_[kMaxWritable] = {}, writable_end_[kMaxWritable] = {};
  int writable_count_ = 0;
};

class LibraryCalls {
 public:
  // Loads KELDOR_ESAOUSB_FP.dll from `path` (its driver is looked for beside it first) and
  // looks up every export of the table.
  ServerState load(const wchar_t* path);
  // Calls the export the request names, under the request's rounding mode, and writes the
  // result into `reply`.
  void serve(const Request& request, Reply& reply);

 private:
  void set_rounding(uint32_t rounding);

  void* addresses_[static_cast<uint32_t>(Row::kCount)] = {};
  LibraryImage image_;
  uint32_t rounding_ = 0;
};

}  // namespace esao::bridge
