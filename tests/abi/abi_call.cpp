/*
 * Calls one function through a machine-level thunk with hostile but legal register, stack and FPU
 * state, then checks that everything the calling convention promises still holds and that the
 * result is the expected one. call_through_thunk turns the typed values into registers and a stack
 * block, runs the thunk, compares the state it captured with what was set up, and reads the result
 * last. Each breach becomes a line in the caller's failure list, so one call can report several.
 * install_exception_handlers must have run first: an exception in the callee then ends as a
 * failure line instead of ending the process. Results are compared as raw bytes, never as numbers.
 */
#include "tests/abi/abi_call.h"

#include <windows.h>

#include <array>
#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "tests/abi/thunk.h"
#include "tests/support/host_fpu.h"

namespace esao::abi {
namespace {

// Values in the callee-saved registers at the call; a callee that does not preserve one
// hands back something else.
constexpr uint32_t kCanaryEbx = 0x3BC94D21;
constexpr uint32_t kCanaryEsi = 0x51E0A7F3;
constexpr uint32_t kCanaryEdi = 0x6D2F18C5;
constexpr uint32_t kCanaryEbp = 0x7A4E93B9;
// Argument registers the convention leaves unused, and the words right above the stack
// arguments, hold decoys: read as a channel they select input 6 (as an integer, or as the
// double 6.000000000000005), so an export that looks in the wrong place shows it in its
// driver calls and its result. Nothing may write the guard words.
constexpr uint32_t kDecoyRegister = 6;
// Stored little-endian, each pair has the low word 6 before the high word 0x40180000, so eight
// bytes read from the first or third word give 0x4018000000000006, the double named above.
constexpr uint32_t kGuard[4] = {6, 0x40180000, 6, 0x40180000};

// Control-word bits that mean something: masks, precision, rounding, infinity control.
constexpr uint16_t kControlWordBits = 0x1F3F;
// MXCSR control bits: DAZ, masks, rounding, flush to zero; the low six are sticky flags.
constexpr uint32_t kMxcsrControlBits = 0xFFC0;
// Bit 10 of EFLAGS. The convention wants it clear on return; left set, the host's next string
// instruction would run backwards through memory.
constexpr uint32_t kDirectionFlag = 0x400;

// The shared host settings, each at a stack alignment of its own and with the top of the
// empty x87 register stack at a register of its own: a host's top is wherever its own pushes
// and pops left it, and a result must be pushed there.
const std::array<HostSetting, testing::kHostFpuSettingCount> kHostSettings = [] {
  std::array<HostSetting, testing::kHostFpuSettingCount> settings{};
  // The stack offset cycles through 0, 4, 8 and 12. Since 3 and 8 share no factor, eight settings
  // in a row visit all eight x87 tops: 0, 3, 6, 1, 4, 7, 2, 5. Setting 5, for example, gets offset
  // 4 and top 7.
  for (size_t i = 0; i < settings.size(); ++i) {
    const testing::HostFpuSetting& fpu = testing::kHostFpuSettings[i];
    settings[i] = {fpu.name, fpu.control_word, fpu.mxcsr, static_cast<uint32_t>(4 * (i % 4)),
                   static_cast<uint32_t>(3 * i % 8)};
  }
  return settings;
}();

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
  // Output beyond 511 characters is cut, so text of unknown length is joined on by the callers
  // with + and not passed through here.
  char buffer[512];
  va_list list;
  va_start(list, pattern);
  vsnprintf(buffer, sizeof buffer, pattern, list);
  va_end(list);
  return buffer;
}

// Seventeen digits tell any two finite doubles apart. The hex is printed from the bits, so the
// sign of a zero and the payload of a NaN show too.
std::string show_double_bits(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return format("%.17g (0x%016" PRIX64 ")", value, bits);
}

std::string show_single_bits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return format("%.9g (0x%08" PRIX32 ")", static_cast<double>(value), bits);
}

// `st0` is the ten-byte register image: the 64-bit mantissa in bytes 0 to 7, then sign and
// exponent in bytes 8 and 9. The value 1.0 shows as 0x3FFF:8000000000000000.
std::string show_x87(const uint8_t* st0) {
  uint64_t mantissa;
  std::memcpy(&mantissa, st0, 8);
  return format("80-bit 0x%02X%02X:%016" PRIX64, st0[9], st0[8], mantissa);
}

std::string show_text(std::string_view text) {
  std::string shown = "\"";
  // The unsigned type matters: a byte of 0x80 or more would be negative as a signed char and print
  // as eight hex digits. Quote and backslash are escaped as well, so a"b shows as "a\x22b" and the
  // output has one reading.
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      shown += static_cast<char>(c);
    } else {
      shown += format("\\x%02X", c);
    }
  }
  return shown + "\"";
}

// True when [address, address + size) is committed, readable memory.
bool readable(const void* address, size_t size) {
  auto p = reinterpret_cast<uintptr_t>(address);
  uintptr_t end = p + size;
  // Refuses null, and a range whose end wraps past the top of the address space, for which the
  // loop below would not run and the answer would be true.
  if (p == 0 || end < p) return false;
  while (p < end) {
    MEMORY_BASIC_INFORMATION info;
    // VirtualQuery gives back the number of bytes it filled in; anything short of the whole
    // structure means the address cannot be queried, as with kernel addresses.
    if (VirtualQuery(reinterpret_cast<const void*>(p), &info, sizeof info) != sizeof info) {
      return false;
    }
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY |
                                PAGE_EXECUTE_READ | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // A guard page has readable protection bits, yet the first touch raises an exception and
    // removes the guard, so it counts as unreadable.
    if (info.State != MEM_COMMIT || !(info.Protect & kReadable) || (info.Protect & PAGE_GUARD)) {
      return false;
    }
    // Goes on at the end of this region, so a range that spans regions of different protection is
    // checked in each of them.
    p = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
  }
  return true;
}

// Reads a NUL-terminated text from memory the suite does not own, without faulting.
bool read_text(const char* p, std::string& text) {
  constexpr size_t kLimit = 4096;
  text.clear();
  for (size_t i = 0; i < kLimit; ++i) {
    // Checked a byte at a time, because a valid text may end right before an unreadable page. With
    // no NUL in the first 4096 bytes the answer is false, and on either failure `text` keeps what
    // was read so far.
    if (!readable(p + i, 1)) return false;
    if (p[i] == '\0') return true;
    text += p[i];
  }
  return false;
}

const char* exception_name(uint32_t code) {
  switch (code) {
    case EXCEPTION_FLT_INVALID_OPERATION:
      return "floating-point invalid operation";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
      return "floating-point divide by zero";
    case EXCEPTION_FLT_OVERFLOW:
      return "floating-point overflow";
    case EXCEPTION_FLT_UNDERFLOW:
      return "floating-point underflow";
    case EXCEPTION_FLT_INEXACT_RESULT:
      return "floating-point inexact result";
    case EXCEPTION_FLT_DENORMAL_OPERAND:
      return "floating-point denormal operand";
    case EXCEPTION_FLT_STACK_CHECK:
      return "floating-point stack check";
    // Windows reports SSE exceptions in 32-bit code under codes of their own, which do not tell
    // which of the exceptions it was.
    case 0xC00002B4:
      return "SSE floating-point multiple faults";
    case 0xC00002B5:
      return "SSE floating-point multiple traps";
    case EXCEPTION_ACCESS_VIOLATION:
      return "access violation";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "integer divide by zero";
    case EXCEPTION_STACK_OVERFLOW:
      return "stack overflow";
    case EXCEPTION_BREAKPOINT:
      return "breakpoint";
  }
  return "exception";
}

// The types returned in ST(0). Pointers to floating values come back in EAX and do not belong
// here.
bool is_floating(Type type) { return type == Type::kF64 || type == Type::kF32; }

// Reads the result the way the convention returns it, checks its shape, and puts it into
// comparable form. Returns false when it cannot be read at all.
bool read_result(Type type, const ThunkCall& call, const std::vector<std::string>& owned_texts,
                 const std::vector<uint64_t>& owned_values, Observed& observed,
                 std::vector<std::string>& failures) {
  // Pointer results must designate the library's storage, not what the caller passed.
  auto points_into_arguments = [&](uintptr_t p) {
    // Both loops go by reference because the addresses of the originals are what counts: a copied
    // short string would have its characters elsewhere. The text range includes the terminating
    // NUL, so a pointer to an argument's end is caught too.
    for (const std::string& s : owned_texts) {
      auto begin = reinterpret_cast<uintptr_t>(s.data());
      if (p >= begin && p <= begin + s.size()) return true;
    }
    for (const uint64_t& v : owned_values) {
      auto begin = reinterpret_cast<uintptr_t>(&v);
      if (p >= begin && p < begin + sizeof v) return true;
    }
    return false;
  };
  switch (type) {
    case Type::kI32:
      observed.result.assign(reinterpret_cast<const char*>(&call.out_eax), 4);
      observed.shown =
          format("%" PRId32 " (0x%08" PRIX32 ")", static_cast<int32_t>(call.out_eax), call.out_eax);
      return true;
    case Type::kF64: {
      if (!call.out_st0_valid) return false;  // the depth check has said why
      uint64_t bits;
      // The thunk hands over all 80 bits, so surplus precision is found and not rounded away: 1/3
      // left at the full 64-bit mantissa is a failure, even if it would round to the expected
      // double.
      if (!exact_double(call.out_st0, bits)) {
        failures.push_back("ST(0) is not exactly a double: " + show_x87(call.out_st0));
        return false;
      }
      observed.result.assign(reinterpret_cast<const char*>(&bits), 8);
      observed.shown = show_double_bits(bits);
      return true;
    }
    case Type::kF32: {
      if (!call.out_st0_valid) return false;
      uint32_t bits;
      if (!exact_single(call.out_st0, bits)) {
        failures.push_back("ST(0) is not exactly a single: " + show_x87(call.out_st0));
        return false;
      }
      observed.result.assign(reinterpret_cast<const char*>(&bits), 4);
      observed.shown = show_single_bits(bits);
      return true;
    }
    case Type::kTxt: {
      const char* p = reinterpret_cast<const char*>(call.out_eax);
      if (p == nullptr) {
        failures.push_back("text result is a null pointer");
        return false;
      }
      // Recorded without returning: the text is still read and compared, so both faults can be
      // reported for one call.
      if (points_into_arguments(call.out_eax)) {
        failures.push_back("text result points into the caller's own argument");
      }
      // Kept before the read, so the address is known even when nothing can be read there;
      // reread_result takes such an address later.
      observed.pointer = call.out_eax;
      if (!read_text(p, observed.result)) {
        failures.push_back(
            format("text result 0x%08" PRIX32 " is not a readable text", call.out_eax));
        return false;
      }
      observed.shown = show_text(observed.result);
      return true;
    }
    case Type::kPF64:
    case Type::kPF32: {
      const size_t size = type == Type::kPF64 ? 8 : 4;
      const void* p = reinterpret_cast<const void*>(call.out_eax);
      if (p == nullptr) {
        failures.push_back("pointer result is null");
        return false;
      }
      if (points_into_arguments(call.out_eax)) {
        failures.push_back("pointer result points into the caller's own argument");
      }
      observed.pointer = call.out_eax;
      if (!readable(p, size)) {
        failures.push_back(format("pointer result 0x%08" PRIX32 " is not readable", call.out_eax));
        return false;
      }
      // Cleared first because a single fills only four bytes. On this little-endian machine they
      // land in the low half, which the cast below picks out.
      uint64_t bits = 0;
      std::memcpy(&bits, p, size);
      observed.result.assign(reinterpret_cast<const char*>(&bits), size);
      observed.shown = "-> " + (size == 8 ? show_double_bits(bits)
                                          : show_single_bits(static_cast<uint32_t>(bits)));
      return true;
    }
  }
  return false;
}

// The expected value in the same comparable form as Observed::result.
std::string comparable(const Value& value) {
  // Must give the same byte count as read_result for each type: four for an integer or single,
  // eight for a double, and the pointed-to value for a pointer. Bytewise comparison keeps 0.0 and
  // -0.0 apart and lets a NaN equal itself when the bits agree.
  switch (value.type) {
    case Type::kI32:
    case Type::kF32:
    case Type::kPF32: {
      auto bits = static_cast<uint32_t>(value.bits);
      return std::string(reinterpret_cast<const char*>(&bits), 4);
    }
    case Type::kF64:
    case Type::kPF64:
      return std::string(reinterpret_cast<const char*>(&value.bits), 8);
    case Type::kTxt:
      return value.text;
  }
  return {};
}

void (*crash_report)() = nullptr;

LONG CALLBACK on_exception_in_callee(EXCEPTION_POINTERS* info) {
  // A vectored handler sees every exception in the process. Only one raised while the thunk is in
  // its call is taken over; others go on to the usual handlers.
  if (!esao_abi_thunk_active) return EXCEPTION_CONTINUE_SEARCH;
  ThunkCall* call = esao_abi_thunk_current;
  // A nonzero code is how call_through_thunk learns, once the thunk has returned, that the callee
  // did not finish.
  call->exception_code = info->ExceptionRecord->ExceptionCode;
  call->exception_address = reinterpret_cast<uintptr_t>(info->ExceptionRecord->ExceptionAddress);
  CONTEXT* context = info->ContextRecord;
  // Resume in the thunk, with nothing left pending that could trap again on the way.
  if ((context->ContextFlags & CONTEXT_FLOATING_POINT) == CONTEXT_FLOATING_POINT) {
    // For example 0xB881 becomes 0x3800: the flags, the error summary and the busy bit go, and the
    // stack top stays at 7.
    context->FloatSave.StatusWord &= ~0x80FFu;  // flags, ES and B; TOP stays
    // Masks all six x87 exceptions, so the instructions of the recovery path cannot raise one.
    context->FloatSave.ControlWord |= 0x3F;
  }
  // Only the instruction pointer is redirected; the general registers, ESP included, stay as they
  // were at the fault.
  context->Eip = reinterpret_cast<uintptr_t>(&esao_abi_thunk_recover);
  return EXCEPTION_CONTINUE_EXECUTION;
}

// The last resort, for exceptions that no handler took. It ends the process with exit code 3,
// since the test program itself can no longer go on.
LONG WINAPI on_exception_elsewhere(EXCEPTION_POINTERS* info) {
  std::printf("FAIL exception 0x%08lX (%s) at %p outside any export call\n",
              info->ExceptionRecord->ExceptionCode,
              exception_name(info->ExceptionRecord->ExceptionCode),
              info->ExceptionRecord->ExceptionAddress);
  if (crash_report) crash_report();
  // ExitProcess bypasses exit(), so buffered output is written out first or the failure line could
  // be lost.
  std::fflush(stdout);
  ExitProcess(3);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::span<const HostSetting> host_settings() { return kHostSettings; }

// The cast to unsigned keeps the upper half zero: -1 is held as 0x00000000FFFFFFFF, not
// sign-extended to 64 bits.
Value i32(int32_t value) { return {Type::kI32, static_cast<uint32_t>(value)}; }
Value f64(double value) {
  Value v{Type::kF64};
  std::memcpy(&v.bits, &value, 8);
  return v;
}
// Takes bits because a signalling NaN passed as a double can be quieted on its way through an x87
// register.
Value f64_bits(uint64_t bits) { return {Type::kF64, bits}; }
Value f32(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return {Type::kF32, bits};
}
Value f32_bits(uint32_t bits) { return {Type::kF32, bits}; }
Value txt(std::string_view text) { return {Type::kTxt, 0, std::string(text)}; }
// Keeps the text type, so it passes the check against the row's signature, but travels as address
// 0.
Value null_txt() { return {Type::kTxt, 0, {}, true}; }
// Holds the value pointed to, not an address; call_through_thunk gives it storage for the length
// of one call.
Value pf64(double value) {
  Value v = f64(value);
  v.type = Type::kPF64;
  return v;
}
Value pf64_bits(uint64_t bits) { return {Type::kPF64, bits}; }
Value null_pf64() { return {Type::kPF64, 0, {}, true}; }
Value pf32_bits(uint32_t bits) { return {Type::kPF32, bits}; }

std::string describe(const Value& value) {
  switch (value.type) {
    case Type::kI32:
      return format("%" PRId32, static_cast<int32_t>(value.bits));
    case Type::kF64:
      return show_double_bits(value.bits);
    case Type::kF32:
      return show_single_bits(static_cast<uint32_t>(value.bits));
    case Type::kTxt:
      return value.null_pointer ? "null text" : show_text(value.text);
    case Type::kPF64:
      return value.null_pointer ? "null pointer" : "-> " + show_double_bits(value.bits);
    case Type::kPF32:
      return value.null_pointer ? "null pointer"
                                : "-> " + show_single_bits(static_cast<uint32_t>(value.bits));
  }
  return "?";
}

// Returns early only when the case does not fit the row or the callee raised an exception;
// `has_result` is then left as constructed. Other failures are added to the list and the checks go
// on. A null `expected` skips just the comparison of the result.
Observed call_through_thunk(const Row& row, const void* function,
                            const std::vector<Value>& arguments, const HostSetting& setting,
                            const Value* expected, std::vector<std::string>& failures) {
  Observed observed;
  const Signature& signature = row.arguments;
  if (static_cast<int>(arguments.size()) != signature.count) {
    failures.push_back(format("case gives %u arguments, the row takes %d",
                              static_cast<unsigned>(arguments.size()), signature.count));
    return observed;
  }
  for (int i = 0; i < signature.count; ++i) {
    // The layout is worked out from the row's types, so an argument of another type would be
    // placed with the wrong size or meaning.
    if (arguments[i].type != signature.types[i]) {
      failures.push_back(format("case argument %d is %s, the row takes %s", i + 1,
                                type_name(arguments[i].type), type_name(signature.types[i])));
      return observed;
    }
  }

  // Storage the suite owns behind pointer arguments; reserved so that it does not move.
  std::vector<std::string> texts;
  std::vector<uint64_t> values;
  texts.reserve(arguments.size());
  values.reserve(arguments.size());

  ThunkCall call{};
  uint32_t block[THUNK_MAX_STACK_BYTES / 4] = {};
  // The order must match the numbering of the register slots, since a placement's slot is used as
  // the index here.
  uint32_t* registers[3] = {&call.eax, &call.edx, &call.ecx};
  // Set before placement, so registers that no argument takes keep the decoy.
  call.eax = call.edx = call.ecx = kDecoyRegister;

  const Layout layout = place_arguments(row.convention, signature);
  for (int i = 0; i < signature.count; ++i) {
    const Value& argument = arguments[i];
    uint64_t word = argument.bits;  // what travels: the value, or a pointer to it
    switch (argument.type) {
      case Type::kTxt:
        if (argument.null_pointer) {
          word = 0;
        } else {
          texts.push_back(argument.text);
          word = reinterpret_cast<uintptr_t>(texts.back().c_str());
        }
        break;
      case Type::kPF64:
      case Type::kPF32:
        if (argument.null_pointer) {
          word = 0;
        } else {
          // A single also takes a whole 64-bit element: its bits lie in the low four bytes, where
          // the pointer points, with zeros above.
          values.push_back(argument.bits);
          word = reinterpret_cast<uintptr_t>(&values.back());
        }
        break;
      default:
        break;
    }
    const Placement& placement = layout.arguments[i];
    if (placement.slot == Slot::kStack) {
      // Copies the low `placement.size` bytes of the word, which on a little-endian machine are
      // the value itself for a four-byte argument and the whole word for a double.
      std::memcpy(reinterpret_cast<char*>(block) + placement.offset, &word, placement.size);
    } else {
      *registers[static_cast<int>(placement.slot)] = static_cast<uint32_t>(word);
    }
  }

  call.function = function;
  call.ebx = kCanaryEbx;
  call.esi = kCanaryEsi;
  call.edi = kCanaryEdi;
  call.ebp = kCanaryEbp;
  call.stack_block = block;
  call.stack_bytes = layout.stack_bytes;
  call.misalign = setting.misalign;
  call.x87_top = setting.x87_top;
  std::memcpy(call.guard, kGuard, sizeof kGuard);
  call.control_word = setting.control_word;
  call.mxcsr = setting.mxcsr;

  // Everything checked below is read from the copies the thunk stored in `call`, so the code that
  // formats messages cannot disturb it.
  esao_abi_thunk_call(&call);

  // After an exception there was no ordinary return, so the captured registers and flags say
  // nothing about the convention.
  if (call.exception_code != 0) {
    failures.push_back(format("raised exception 0x%08" PRIX32 " (%s) at 0x%08" PRIX32,
                              call.exception_code, exception_name(call.exception_code),
                              call.exception_address));
    return observed;
  }

  // Where the callee pops its arguments, an integer and a double make 12 bytes; where the caller
  // does, the count is 0. A wrong count would shift the host's stack at each call.
  if (call.out_esp_delta != static_cast<int32_t>(row.bytes_removed)) {
    failures.push_back(format("callee removed %" PRId32 " bytes of arguments, expected %" PRIu32,
                              call.out_esp_delta, row.bytes_removed));
  }
  const struct {
    const char* name;
    uint32_t before, after;
  } saved[] = {{"EBX", kCanaryEbx, call.out_ebx},
               {"ESI", kCanaryEsi, call.out_esi},
               {"EDI", kCanaryEdi, call.out_edi},
               {"EBP", kCanaryEbp, call.out_ebp}};
  for (const auto& r : saved) {
    if (r.before != r.after) {
      failures.push_back(format("%s not preserved: 0x%08" PRIX32 " after the call, 0x%08" PRIX32
                                " before",
                                r.name, r.after, r.before));
    }
  }
  if (call.out_eflags & kDirectionFlag) failures.push_back("direction flag left set");
  if (std::memcmp(call.out_guard, kGuard, sizeof kGuard) != 0) {
    failures.push_back("callee wrote to the stack above its arguments");
  }

  // A floating result must leave exactly one register in use and any other result none. A leaked
  // register stays occupied in the host, and eight of them fill the stack.
  const int depth = x87_depth(call.tag_word_after());
  const int expected_depth = is_floating(row.result) ? 1 : 0;
  if (depth != expected_depth) {
    failures.push_back(
        format("x87 stack depth %d after the call, expected %d", depth, expected_depth));
  } else if (depth == 1 && !call.out_st0_valid) {
    failures.push_back("ST(0) is empty, though a register holds a value: the stack top moved");
  }
  const uint16_t control_word = call.control_word_after();
  // Compared under the mask because the other bits carry no setting: 0x037F and 0x033F count as
  // equal.
  if ((control_word & kControlWordBits) != (setting.control_word & kControlWordBits)) {
    failures.push_back(format("x87 control word 0x%04X after the call, host had 0x%04X",
                              control_word, setting.control_word));
  }
  // The sticky flags are left out here: 0x1F80 before and 0x1FA0 after agree, as only the inexact
  // flag was added.
  if ((call.out_mxcsr & kMxcsrControlBits) != (setting.mxcsr & kMxcsrControlBits)) {
    failures.push_back(format("MXCSR 0x%04" PRIX32 " after the call, host had 0x%04" PRIX32,
                              call.out_mxcsr, setting.mxcsr));
  }
  const uint16_t status = call.status_word_after();
  const uint16_t pending = status & 0x3F & ~setting.control_word;
  // Flags and mask bits share positions, so `pending` holds the raised exceptions the host has
  // unmasked. With control word 0x037B and flags 0x24 it is 0x04, divide by zero. Bit 0x80 is the
  // error summary; either would trap at the host's next waiting x87 instruction.
  if (pending != 0 || (status & 0x80)) {
    failures.push_back(
        format("unmasked exception left pending: x87 status word 0x%04X under "
               "control word 0x%04X",
               status, setting.control_word));
  }
  // Under any other setting than its own the library switches to its own and gives the
  // host's flags back exactly: the thunk calls with none set, so none may be set after.
  if (!x87::is_extended_nearest_masked(setting.control_word) && pending == 0 && (status & 0x3F)) {
    // Only masked flags get this far, for instance 0x20 for an inexact result; unmasked ones were
    // reported just above.
    failures.push_back(
        format("exception flags 0x%02X raised under control word 0x%04X, which "
               "the library switches from and restores",
               status & 0x3F, setting.control_word));
  }
  // MXCSR's flags do not trap later, but one set whose exception the host unmasked would
  // tell the host of a fault that never was raised: none may be left either.
  const uint32_t sse_unmasked_flags = call.out_mxcsr & 0x3F & ~(setting.mxcsr >> 7);
  // The masks sit seven bits above their flags, hence the shift. Under MXCSR 0x1D80 the shifted
  // masks are 0x3B, so flags 0x24 leave 0x04, divide by zero.
  if (sse_unmasked_flags != 0) {
    failures.push_back(format("unmasked SSE exception flag left set: MXCSR 0x%04" PRIX32
                              " under MXCSR 0x%04" PRIX32,
                              call.out_mxcsr, setting.mxcsr));
  }

  // Arguments are only read.
  for (size_t i = 0, t = 0, v = 0; i < arguments.size(); ++i) {
    // `t` and `v` advance only for arguments that were given storage, in the order it was filled,
    // so null pointers do not throw the pairing off.
    const Value& argument = arguments[i];
    if (argument.type == Type::kTxt && !argument.null_pointer) {
      if (std::strcmp(texts[t++].c_str(), argument.text.c_str()) != 0) {
        failures.push_back(format("text argument %u was written to", static_cast<unsigned>(i + 1)));
      }
    } else if ((argument.type == Type::kPF64 || argument.type == Type::kPF32) &&
               !argument.null_pointer) {
      // Compares all eight bytes, so for a single a write to the four bytes after it is noticed
      // too.
      if (values[v++] != argument.bits) {
        failures.push_back(format("value behind pointer argument %u was written to",
                                  static_cast<unsigned>(i + 1)));
      }
    }
  }

  // Must run while `texts` and `values` are alive, as it checks returned pointers against their
  // addresses. The bytes are copied into `observed`, which therefore outlives them.
  observed.has_result = read_result(row.result, call, texts, values, observed, failures);
  if (observed.has_result && expected != nullptr) {
    // The types are compared first because bytes alone would not tell: the integer 1065353216 and
    // the single 1.0 are both 0x3F800000.
    if (expected->type != row.result) {
      failures.push_back(format("case expects a %s, the row returns %s", type_name(expected->type),
                                type_name(row.result)));
    } else if (observed.result != comparable(*expected)) {
      failures.push_back("result " + observed.shown + ", expected " + describe(*expected));
    }
  }
  return observed;
}

// Reads again what an earlier pointer result designates, so a caller can see whether it has
// changed since. Failure is reported only by the return value; `observed` then still holds the
// pointer.
bool reread_result(Type type, uint32_t pointer, Observed& observed) {
  observed = Observed{};
  observed.pointer = pointer;
  if (type == Type::kTxt) {
    if (!read_text(reinterpret_cast<const char*>(pointer), observed.result)) return false;
    observed.shown = show_text(observed.result);
  } else if (type == Type::kPF64 || type == Type::kPF32) {
    const size_t size = type == Type::kPF64 ? 8 : 4;
    const void* p = reinterpret_cast<const void*>(pointer);
    if (!readable(p, size)) return false;
    uint64_t bits = 0;
    std::memcpy(&bits, p, size);
    observed.result.assign(reinterpret_cast<const char*>(&bits), size);
    observed.shown = "-> " + (size == 8 ? show_double_bits(bits)
                                        : show_single_bits(static_cast<uint32_t>(bits)));
  } else {
    // Results returned by value leave nothing in memory to read again.
    return false;
  }
  observed.has_result = true;
  return true;
}

// `on_crash` may be null. It is stored before the handlers that use it are registered. Each call
// adds one more vectored handler, and the argument 1 puts it ahead of those already there;
// vectored handlers run before the callee's own frame-based ones.
void install_exception_handlers(void (*on_crash)()) {
  crash_report = on_crash;
  AddVectoredExceptionHandler(1, on_exception_in_callee);
  SetUnhandledExceptionFilter(on_exception_elsewhere);
}

}  // namespace esao::abi
