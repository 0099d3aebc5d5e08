// The host floating-point settings every test calls the library under, and one way to call
// under one of them. The library must give the same bits under each (its own steps run in
// extended precision whatever the caller set), follow the caller's rounding mode only where
// its conversions say so, and hand every setting back unchanged, with no exception flag
// raised that the caller has unmasked.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "fpu/x87.h"

namespace esao::testing {

struct HostFpuSetting {
  const char* name;
  uint16_t control_word;  // x87
  uint32_t mxcsr;         // SSE: only the ABI suite's thunk sets it, around each export call
};

// The library's own setting; 53 and 24 bits of precision; invalid operation, zero divide and
// overflow unmasked; the denormal operand alone unmasked (its flag is raised by merely
// loading a denormal); every exception unmasked; and the three directed roundings. MXCSR
// beside each: the default, flush to zero, the same exceptions unmasked (with denormals
// taken as zero beside the unmasked denormal, and flushed to zero beside every exception),
// and the matching SSE rounding.
inline constexpr HostFpuSetting kHostFpuSettings[] = {
    {"cw 0x037F", 0x037F, 0x1F80},
    {"cw 0x027F (53-bit)", 0x027F, 0x1F80},
    {"cw 0x007F (24-bit)", 0x007F, 0x9F80},
    {"cw 0x1332 (exceptions unmasked)", 0x1332, 0x1900},
    {"cw 0x037D (denormal unmasked)", 0x037D, 0x1EC0},
    {"cw 0x0300 (every exception unmasked)", 0x0300, 0x8000},
    {"cw 0x077F (round down)", 0x077F, 0x3F80},
    {"cw 0x0B7F (round up)", 0x0B7F, 0x5F80},
    {"cw 0x0F7F (round toward zero)", 0x0F7F, 0x7F80},
};
inline constexpr size_t kHostFpuSettingCount = std::size(kHostFpuSettings);

// The x87 control words of those settings, for the tests of the core.
inline constexpr std::array<uint16_t, kHostFpuSettingCount> kHostControlWords = [] {
  std::array<uint16_t, kHostFpuSettingCount> words{};
  for (size_t i = 0; i < words.size(); ++i) words[i] = kHostFpuSettings[i].control_word;
  return words;
}();

// Sets a host x87 control word for the lifetime of the object, with the exception flags
// cleared first (a flag left by earlier arithmetic would trap as soon as its exception is
// unmasked), and gives the test its own setting back, flags cleared again, on the way out.
// Any arithmetic of the test's own inside the scope runs under the host setting too, so the
// scope should hold only the call under test and the storing of its result.
class HostControlWord {
 public:
  explicit HostControlWord(uint16_t control_word) : saved_(x87::control_word()) {
    __asm__ volatile("fnclex" ::: "memory");
    x87::set_control_word(control_word);
    as_set_ = x87::control_word();
  }
  ~HostControlWord() {
    __asm__ volatile("fnclex" ::: "memory");
    x87::set_control_word(saved_);
  }
  HostControlWord(const HostControlWord&) = delete;
  HostControlWord& operator=(const HostControlWord&) = delete;

  // The word as the unit stores it back (the reserved bit 6 reads as 1).
  uint16_t as_set() const { return as_set_; }
  // Whether the word is still the one set, and the exception flags now raised that the host
  // setting leaves unmasked.
  bool kept() const { return x87::control_word() == as_set_; }
  uint16_t unmasked_flags() const {
    return static_cast<uint16_t>(x87::status_word() & ~as_set_ & x87::kExceptionMasks);
  }

 private:
  uint16_t saved_;
  uint16_t as_set_ = 0;
};

// What a call left behind in the x87 unit.
struct FpuAfterCall {
  uint16_t control_before;  // as read back after setting it
  uint16_t control;
  uint16_t status;

  bool control_kept() const { return control == control_before; }
  uint16_t unmasked_flags() const {
    return static_cast<uint16_t>(status & ~control_before & x87::kExceptionMasks);
  }
};

// Runs `call` under the host control word `control_word` (see HostControlWord).
template <class Call>
FpuAfterCall call_under_control_word(uint16_t control_word, Call&& call) {
  const HostControlWord host(control_word);
  call();
  return {host.as_set(), x87::control_word(), x87::status_word()};
}

}  // namespace esao::testing
