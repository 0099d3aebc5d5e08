// The export table read into rows, and the table held against the conventions at compile
// time: a row whose bytes_removed disagrees with its convention and argument types does not
// build. Kept free of <windows.h>, whose CDECL macro would eat the table's convention name.
#include "tests/abi/abi_model.h"

#include <cstring>
#include <string_view>
#include <utility>

namespace esao::abi {
namespace {

// The table spells conventions and types in capitals (REGISTER, I32); its rows are read from
// those words as written, at compile time: a word that is none fails the build.
constexpr Convention convention_named(std::string_view word) {
  if (word == "REGISTER") return Convention::kRegister;
  if (word == "STDCALL") return Convention::kStdcall;
  if (word == "CDECL") return Convention::kCdecl;
  throw "the export table names an unknown convention";
}

constexpr Type type_named(std::string_view word) {
  constexpr std::pair<std::string_view, Type> kTypes[] = {
      {"I32", Type::kI32}, {"F64", Type::kF64},   {"F32", Type::kF32},
      {"TXT", Type::kTxt}, {"PF64", Type::kPF64}, {"PF32", Type::kPF32}};
  for (const auto& [name, type] : kTypes) {
    if (word == name) return type;
  }
  throw "the export table names an unknown type";
}

// "(I32, F64)" as the table writes a row's arguments.
constexpr Signature signature_named(std::string_view list) {
  Signature signature{{}, 0};
  size_t at = 0;
  while (at < list.size()) {
    while (at < list.size() &&
           (list[at] == '(' || list[at] == ')' || list[at] == ',' || list[at] == ' ')) {
      ++at;
    }
    size_t end = at;
    while (end < list.size() && list[end] != ',' && list[end] != ')' && list[end] != ' ') ++end;
    if (end == at) break;
    if (signature.count == kMaxArguments) throw "a row of the export table has too many arguments";
    signature.types[signature.count++] = type_named(list.substr(at, end - at));
    at = end;
  }
  return signature;
}

constexpr Row kRows[] = {
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  {#name,                                                                    \
   convention_named(#convention),                                            \
   type_named(#result),                                                      \
   signature_named(#arguments),                                              \
   removed,                                                                  \
   #operation},
#include "frame/export_table.h"
#undef ESAO_EXPORT
};

constexpr const char* kAbsentNames[] = {
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed)
#define ESAO_ABSENT(name, operation) #name,
#include "frame/export_table.h"
#undef ESAO_ABSENT
#undef ESAO_EXPORT
};

#define ESAO_EXPORT(name, operation, convention, result, arguments, removed)   \
  static_assert(implied_bytes_removed(convention_named(#convention),           \
                                      signature_named(#arguments)) == removed, \
                "export table row " #name                                      \
                ": bytes_removed disagrees with its convention and argument types");
#include "frame/export_table.h"
#undef ESAO_EXPORT

constexpr bool names_are_unique() {
  for (const Row& a : kRows) {
    for (const Row& b : kRows) {
      if (&a != &b && std::string_view(a.name) == b.name) return false;
    }
  }
  return true;
}
static_assert(names_are_unique(), "export table: a name appears twice");

// Reads FSTP m80 output as an exact value of the IEEE format with `fraction_bits` stored
// fraction bits and `exponent_bits` exponent bits; fills `bits` with that encoding.
bool exact_narrow(const uint8_t x87[10], int fraction_bits, int exponent_bits, uint64_t& bits) {
  uint64_t mantissa;
  std::memcpy(&mantissa, x87, 8);
  uint16_t sign_exponent = static_cast<uint16_t>(x87[8] | (x87[9] << 8));
  uint64_t sign = static_cast<uint64_t>(sign_exponent >> 15) << (fraction_bits + exponent_bits);
  int exponent = sign_exponent & 0x7FFF;
  const int bias = (1 << (exponent_bits - 1)) - 1;
  const uint64_t max_exponent = (uint64_t{1} << exponent_bits) - 1;
  const int dropped = 63 - fraction_bits;  // explicit-integer-bit mantissa → stored fraction
  const uint64_t fraction_mask = (uint64_t{1} << fraction_bits) - 1;
  const bool integer_bit = (mantissa >> 63) != 0;

  if (exponent == 0x7FFF) {  // infinity or not-a-number; without the integer bit, invalid
    if (!integer_bit) return false;
    uint64_t fraction = mantissa & ~(uint64_t{1} << 63);
    if (fraction & ((uint64_t{1} << dropped) - 1)) return false;
    bits = sign | (max_exponent << fraction_bits) | (fraction >> dropped);
    return true;
  }
  if (mantissa == 0) {
    if (exponent != 0) return false;  // pseudo-zero
    bits = sign;
    return true;
  }
  if (!integer_bit) return false;  // 80-bit denormals are far below any narrower format
  int unbiased = exponent - 16383;
  if (unbiased > bias) return false;
  if (unbiased >= 1 - bias) {
    if (mantissa & ((uint64_t{1} << dropped) - 1)) return false;
    bits = sign | (static_cast<uint64_t>(unbiased + bias) << fraction_bits) |
           ((mantissa >> dropped) & fraction_mask);
    return true;
  }
  // Below the normal range: exact only as a denormal of the narrower format.
  int shift = dropped + (1 - bias - unbiased);
  if (shift >= 64) return false;
  if (mantissa & ((uint64_t{1} << shift) - 1)) return false;
  bits = sign | (mantissa >> shift);
  return true;
}

}  // namespace

std::span<const Row> export_rows() { return kRows; }
std::span<const char* const> absent_names() { return kAbsentNames; }

const Row* find_row(std::string_view name) {
  for (const Row& row : kRows) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

const char* convention_name(Convention convention) {
  switch (convention) {
    case Convention::kRegister:
      return "register";
    case Convention::kStdcall:
      return "stdcall";
    case Convention::kCdecl:
      return "cdecl";
  }
  return "?";
}

const char* type_name(Type type) {
  switch (type) {
    case Type::kI32:
      return "I32";
    case Type::kF64:
      return "F64";
    case Type::kF32:
      return "F32";
    case Type::kTxt:
      return "TXT";
    case Type::kPF64:
      return "PF64";
    case Type::kPF32:
      return "PF32";
  }
  return "?";
}

bool exact_double(const uint8_t x87[10], uint64_t& bits) { return exact_narrow(x87, 52, 11, bits); }

bool exact_single(const uint8_t x87[10], uint32_t& bits) {
  uint64_t wide;
  if (!exact_narrow(x87, 23, 8, wide)) return false;
  bits = static_cast<uint32_t>(wide);
  return true;
}

int x87_depth(uint16_t tag_word) {
  int depth = 0;
  for (int i = 0; i < 8; ++i) {
    if (((tag_word >> (2 * i)) & 3) != 3) ++depth;
  }
  return depth;
}

}  // namespace esao::abi
