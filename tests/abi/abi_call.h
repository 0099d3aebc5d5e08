// One call across the boundary: marshalling a row's arguments for its convention, the call
// through the thunk under a host floating-point setting, and every check that holds for
// any export whatever its operation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/abi/abi_model.h"

namespace esao::abi {

// The floating-point environment (and stack alignment) of the host at the call.
struct HostSetting {
  const char* name;
  uint16_t control_word;
  uint32_t mxcsr;
  uint32_t misalign;  // ESP at the call is 16-byte aligned plus this
  uint32_t x87_top;   // the top of the host's (empty) x87 register stack at the call
};

// The host settings of tests/support/host_fpu.h: 0x037F, 0x027F (53-bit), 0x007F (24-bit),
// 0x1332 (unmasked), 0x037D (denormal unmasked), 0x0300 (every exception unmasked), round
// down, round up, round toward zero.
std::span<const HostSetting> host_settings();

// The x87 rounding-control field of a setting: 0 nearest, 1 down, 2 up, 3 toward zero.
inline int rounding_of(const HostSetting& setting) { return (setting.control_word >> 10) & 3; }

// An argument, or an expected result. For pointer types the bits are those of the
// pointed-to value; the suite owns that storage.
struct Value {
  Type type;
  uint64_t bits = 0;      // I32: the integer (low 32 bits); F64, PF64: double; F32, PF32: single
  std::string text = {};  // TXT
  bool null_pointer = false;
};

Value i32(int32_t value);
Value f64(double value);
Value f64_bits(uint64_t bits);
Value f32(float value);
Value f32_bits(uint32_t bits);
Value txt(std::string_view text);
Value null_txt();
Value pf64(double value);
Value pf64_bits(uint64_t bits);
Value null_pf64();
Value pf32_bits(uint32_t bits);

std::string describe(const Value& value);

// What a call gave back.
struct Observed {
  bool has_result = false;  // false: it raised an exception, or its result could not be read
  std::string result;       // the result in comparable form (exact bits, or the text's bytes)
  std::string shown;        // the same, readable
  uint32_t pointer = 0;     // text and pointer results: the address returned
};

// Reads again, in the same comparable form, what a text or pointer result of type `type`
// returned earlier designates (to see whether a result area kept its contents). False when
// it is no longer readable.
bool reread_result(Type type, uint32_t pointer, Observed& observed);

// Calls `function` as the export `row` with `arguments` under `setting`, and appends one
// line per difference to `failures`: bytes removed, EBX/ESI/EDI/EBP, direction flag, the
// stack above the arguments, x87 depth, ST(0) exactly of the result's width, control word,
// MXCSR control bits, unmasked exceptions left pending, argument pointees, result shape.
// When `expected` is not null the result's value is compared with it too.
Observed call_through_thunk(const Row& row, const void* function,
                            const std::vector<Value>& arguments, const HostSetting& setting,
                            const Value* expected, std::vector<std::string>& failures);

// Turns an exception raised inside a callee into a recorded failure of that call (the
// suite resumes after it), and one raised anywhere else into a report and a failed run.
// `on_crash` prints the closing line before the process exits.
void install_exception_handlers(void (*on_crash)());

}  // namespace esao::abi
