// The server's side of a call: the 32-bit library's exports looked up by name, and each
// request carried out by calling the export it names in that export's own convention.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "bridge/shared_block.h"
#include "frame/conventions.h"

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

// Which memories an export sets: the points of an output (`sa`), its volts (`sad`), a relay
// (`sb`), or none.
enum class SetWay { kNone, kPoints, kVolts, kRelay };

// How an export takes its channel: as an integer, a double, a text, or not at all.
enum class ChannelKind { kNone, kInteger, kDouble, kText };

class LibraryCalls {
 public:
  // Loads KELDOR_ESAOUSB_FP.dll from `folder` (its driver from the same folder, else the
  // system folders) and looks up every export of the table. On kLibraryFailed, `error` is
  // the Windows error.
  ServerState load(const std::wstring& folder, uint32_t& error);
  // Sets again the memories that `memories` says a host changed: each output in the way it
  // was set last (so that it holds those volts again), then the relays.
  void restore(const Memories& memories);
  // Calls the export the request names, under the request's rounding mode, and writes the
  // result into `reply`; after a call that sets an output or a relay, the library's
  // memories into `memories`.
  void serve(const Request& request, Reply& reply, Memories& memories);

 private:
  void set_rounding(uint32_t rounding);
  // The output (0 or 1) a request's channel names, as the library reads it; -1 for none.
  int addressed_output(const Request& request, ChannelKind channel);
  // After a call that sets memories the `way` given: the library's memories now, and which
  // a host has set (`output`: the output the call set, -1 when it set none).
  void read_memories(Memories& memories, SetWay way, int output);

  void* addresses_[static_cast<uint32_t>(Row::kCount)] = {};
  using SetPoints = int32_t(ESAO_STDCALL*)(int32_t, int32_t);
  using SetVolts = double(ESAO_STDCALL*)(int32_t, double);
  using SetRelay = int32_t(ESAO_STDCALL*)(int32_t, int32_t);
  using ReadPoints = int32_t(ESAO_CDECL*)(int32_t);
  using ReadVolts = double(ESAO_STDCALL*)(int32_t);
  using ReadRelay = int32_t(ESAO_STDCALL*)(int32_t);
  using OutputName = const char*(ESAO_STDCALL*)(int32_t);
  using OutputNameDouble = const char*(ESAO_STDCALL*)(double);
  using OutputNameText = const char*(ESAO_STDCALL*)(const char*);
  SetPoints set_points_ = nullptr;
  SetVolts set_volts_ = nullptr;
  SetRelay set_relay_ = nullptr;
  ReadPoints points_ = nullptr;
  ReadVolts volts_ = nullptr;
  ReadRelay relay_ = nullptr;
  OutputName output_name_ = nullptr;
  OutputNameDouble output_name_double_ = nullptr;
  OutputNameText output_name_text_ = nullptr;
  LibraryImage image_;
  uint32_t rounding_ = 0;
};

}  // namespace esao::bridge
