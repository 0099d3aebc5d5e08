// The boundary as the ABI suite reads it: the rows of frame/export_table.h, and where each
// calling convention puts each argument. Nothing here knows Windows.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace esao::abi {

enum class Convention { kRegister, kStdcall, kCdecl };

// Types at the boundary: 32-bit integer, double, single, text (pointer to a NUL-terminated
// string), pointer to a double, pointer to a single.
enum class Type { kI32, kF64, kF32, kTxt, kPF64, kPF32 };

inline constexpr int kMaxArguments = 8;

struct Signature {
  Type types[kMaxArguments];
  int count;
};

struct Row {
  const char* name;
  Convention convention;
  Type result;
  Signature arguments;
  uint32_t bytes_removed;      // as the table states it
  const char* operation = "";  // the base channel operation the export reaches
};

// Every row of the export table, in table order.
std::span<const Row> export_rows();
const Row* find_row(std::string_view name);
// The names the table marks as not exported.
std::span<const char* const> absent_names();

// Short names for tables of rows: the conventions and types, and the signature of a list of
// types, `args(kI32, kF64)`.
namespace spelling {
inline constexpr Convention kRegister = Convention::kRegister;
inline constexpr Convention kStdcall = Convention::kStdcall;
inline constexpr Convention kCdecl = Convention::kCdecl;
inline constexpr Type kI32 = Type::kI32;
inline constexpr Type kF64 = Type::kF64;
inline constexpr Type kF32 = Type::kF32;
inline constexpr Type kTxt = Type::kTxt;
inline constexpr Type kPF64 = Type::kPF64;
inline constexpr Type kPF32 = Type::kPF32;

template <class... Types>
constexpr Signature args(Types... types) {
  static_assert(sizeof...(Types) <= kMaxArguments);
  return Signature{{types...}, static_cast<int>(sizeof...(Types))};
}
}  // namespace spelling

const char* convention_name(Convention convention);
const char* type_name(Type type);

// Where one argument travels.
enum class Slot { kEax, kEdx, kEcx, kStack };

struct Placement {
  Slot slot;
  uint32_t offset;  // kStack: bytes above the return address, minus 4 (0 = right above it)
  uint32_t size;    // bytes the value takes on the stack: 8 for a double, 4 otherwise
};

struct Layout {
  Placement arguments[kMaxArguments];
  int count;
  uint32_t stack_bytes;
};

// Integers and pointers (texts included) are the values that may travel in a register.
constexpr bool is_integer_or_pointer(Type type) { return type != Type::kF64 && type != Type::kF32; }
constexpr uint32_t stack_size(Type type) { return type == Type::kF64 ? 8 : 4; }

// The reading of the three conventions:
//  register: in declaration order, each integer or pointer into the next free register of
//            EAX, EDX, ECX; floating-point values, and integers once those are taken, on
//            the stack pushed in declaration order, so the first one lies deepest;
//  stdcall, cdecl: everything on the stack pushed right to left, so the first argument
//            lies right above the return address.
constexpr Layout place_arguments(Convention convention, const Signature& signature) {
  Layout layout{};
  layout.count = signature.count;
  int registers_used = 0;
  constexpr Slot kRegisters[] = {Slot::kEax, Slot::kEdx, Slot::kEcx};
  // Stack arguments in the order they lie from the return address upwards.
  int stack_order[kMaxArguments] = {};
  int stack_count = 0;
  for (int i = 0; i < signature.count; ++i) {
    Type type = signature.types[i];
    Placement& placement = layout.arguments[i];
    placement.size = stack_size(type);
    if (convention == Convention::kRegister && is_integer_or_pointer(type) && registers_used < 3) {
      placement.slot = kRegisters[registers_used++];
    } else {
      placement.slot = Slot::kStack;
      stack_order[stack_count++] = i;
    }
  }
  // Pushed in declaration order, the last stack argument ends up nearest the return address.
  if (convention == Convention::kRegister) {
    for (int a = 0, b = stack_count - 1; a < b; ++a, --b) {
      int t = stack_order[a];
      stack_order[a] = stack_order[b];
      stack_order[b] = t;
    }
  }
  uint32_t offset = 0;
  for (int k = 0; k < stack_count; ++k) {
    Placement& placement = layout.arguments[stack_order[k]];
    placement.offset = offset;
    offset += placement.size;
  }
  layout.stack_bytes = offset;
  return layout;
}

// What the convention and the argument types imply for the bytes the callee removes.
constexpr uint32_t implied_bytes_removed(Convention convention, const Signature& signature) {
  return convention == Convention::kCdecl ? 0 : place_arguments(convention, signature).stack_bytes;
}

// The 80-bit value that FSTP m80 stored, read as a double or a single: true, with the
// narrower format's bits, when the value is exactly representable there (no excess
// precision, no exponent outside the format); false otherwise.
bool exact_double(const uint8_t x87[10], uint64_t& bits);
bool exact_single(const uint8_t x87[10], uint32_t& bits);

// Number of occupied x87 registers according to an FNSTENV tag word.
int x87_depth(uint16_t tag_word);

}  // namespace esao::abi
