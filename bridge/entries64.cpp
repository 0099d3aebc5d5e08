// The 111 exports of KELDOR_ESAOUSB_FP64.dll, generated from the export table. On x86-64
// there is one calling convention, so every family's member is the same kind of function;
// each one forwards its arguments and the caller's rounding mode to the server and hands
// back what the 32-bit export answered.
//
// Storage of results follows the 32-bit library: a composed text, and the value behind a
// pointer result, are copied into an area of the exported function's own, unchanged until
// that function is called again; a text that is a constant of the library is kept once for
// as long as this library is loaded.
//
// When no server answers (it cannot start, or it ended), every export returns its
// invalid-channel value: 777 for the integer analog operations, -777 for the integer binary
// ones, -777.0 for doubles and singles, a pointer to -777.0 for pointer results, the empty
// text for names and identity texts, and the number text of -777.0 for the text forms that
// return a number. No floating-point instruction touches a caller's value: it travels as
// bits, so no exception can be raised in the host whatever its MXCSR.
#include <windows.h>
#include <xmmintrin.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

#include "bridge/server_link.h"
#include "bridge/shared_block.h"
#include "frame/export_types.h"

namespace esao::bridge {
namespace {

using namespace export_types;

constexpr double kInvalidDouble = -777.0;
constexpr float kInvalidSingle = -777.0f;
constexpr const char kInvalidNumberText[] = "-7.77000000000000E+002";

// What an export answers when no server does, from the base operation it reaches.
struct Fault {
  int32_t integer;
  const char* text;
};

constexpr Fault fault_of(std::string_view operation) {
  const bool binary = operation == "eb" || operation == "sb" || operation == "rsb";
  const bool name = operation.starts_with('n') || operation == "titre" || operation == "detail";
  return {binary ? -777 : 777, name ? "" : kInvalidNumberText};
}

// Each export's own result storage: a text, or the value behind a pointer.
template <typename Result>
struct Area {};
template <>
struct Area<TXT> {
  char text[kResultTextBytes];
};
template <>
struct Area<PF64> {
  double value;
};
template <>
struct Area<PF32> {
  float value;
};

// The library's constant texts, each kept once: like the 32-bit library's constants they
// stay valid while this library is loaded. The library has about fifteen.
class ConstantTexts {
 public:
  // The kept copy of `text`, or null when there is no room left.
  const char* keep(const char* text, uint32_t length) {
    for (uint32_t i = 0; i < count_; ++i) {
      if (entries_[i].length == length && std::memcmp(entries_[i].text, text, length) == 0) {
        return entries_[i].text;
      }
    }
    if (count_ == kCapacity) return nullptr;
    Entry& entry = entries_[count_++];
    entry.length = length;
    std::memcpy(entry.text, text, length);
    entry.text[length] = 0;
    return entry.text;
  }

 private:
  static constexpr uint32_t kCapacity = 64;
  struct Entry {
    uint32_t length;
    char text[kResultTextBytes];
  };
  Entry entries_[kCapacity];
  uint32_t count_ = 0;
};

ConstantTexts constant_texts;

// The caller's rounding mode, from MXCSR, as the x87 control word's rounding field (the two
// encode the four modes alike).
uint32_t caller_rounding() { return (_mm_getcsr() >> 3) & 0x0C00; }

template <typename T>
void put_argument(Request& request, size_t index, T value) {
  request.null_pointer[index] = 0;
  if constexpr (std::is_same_v<T, I32>) {
    request.arguments[index] = static_cast<uint32_t>(value);
  } else if constexpr (std::is_same_v<T, F64>) {
    std::memcpy(&request.arguments[index], &value, sizeof value);
  } else if constexpr (std::is_same_v<T, F32>) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    request.arguments[index] = bits;
  } else if constexpr (std::is_same_v<T, TXT>) {
    // The first 256 bytes of a longer text read as the whole text does (as 0).
    char* copy = request.texts[index];
    if (value == nullptr) {
      request.null_pointer[index] = 1;
      copy[0] = 0;
    } else {
      const size_t length = strnlen(value, kArgumentTextBytes);
      std::memcpy(copy, value, length);
      copy[length] = 0;
    }
  } else {
    static_assert(std::is_same_v<T, PF64>);
    if (value == nullptr) {
      request.null_pointer[index] = 1;
      request.arguments[index] = 0;
    } else {
      std::memcpy(&request.arguments[index], value, sizeof(double));
    }
  }
}

template <typename Result>
Result take_result(const Reply& reply, Area<Result>& area) {
  if constexpr (std::is_same_v<Result, I32>) {
    return static_cast<int32_t>(static_cast<uint32_t>(reply.value));
  } else if constexpr (std::is_same_v<Result, F64>) {
    double value;
    std::memcpy(&value, &reply.value, sizeof value);
    return value;
  } else if constexpr (std::is_same_v<Result, F32>) {
    const auto bits = static_cast<uint32_t>(reply.value);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  } else if constexpr (std::is_same_v<Result, TXT>) {
    const uint32_t length =
        reply.text_length < kResultTextBytes ? reply.text_length : kResultTextBytes - 1;
    if (reply.text_is_fixed) {
      if (const char* kept = constant_texts.keep(reply.text, length)) return kept;
    }
    std::memcpy(area.text, reply.text, length);
    area.text[length] = 0;
    return area.text;
  } else if constexpr (std::is_same_v<Result, PF64>) {
    std::memcpy(&area.value, &reply.value, sizeof area.value);
    return &area.value;
  } else {
    static_assert(std::is_same_v<Result, PF32>);
    const auto bits = static_cast<uint32_t>(reply.value);
    std::memcpy(&area.value, &bits, sizeof area.value);
    return &area.value;
  }
}

template <typename Result>
Result fault_result(const Fault& fault, Area<Result>& area) {
  if constexpr (std::is_same_v<Result, I32>) {
    return fault.integer;
  } else if constexpr (std::is_same_v<Result, F64>) {
    return kInvalidDouble;
  } else if constexpr (std::is_same_v<Result, F32>) {
    return kInvalidSingle;
  } else if constexpr (std::is_same_v<Result, TXT>) {
    return fault.text;
  } else if constexpr (std::is_same_v<Result, PF64>) {
    area.value = kInvalidDouble;
    return &area.value;
  } else {
    static_assert(std::is_same_v<Result, PF32>);
    area.value = kInvalidSingle;
    return &area.value;
  }
}

template <typename Signature>
struct Forward;

template <typename Result, typename... Arguments>
struct Forward<Result(Arguments...)> {
  static Result call(Row row, const Fault& fault, Area<Result>& area, Arguments... arguments) {
    Call call;
    if (SharedBlock* block = call.block()) {
      Request& request = block->request;
      request.row = static_cast<uint32_t>(row);
      request.rounding = caller_rounding();
      [&]<size_t... index>(std::index_sequence<index...>) {
        (put_argument(request, index, arguments), ...);
      }
      (std::index_sequence_for<Arguments...>{});
      if (call.exchange()) return take_result(block->reply, area);
    }
    return fault_result(fault, area);
  }
};

}  // namespace
}  // namespace esao::bridge

// Parameter lists from the table's argument lists: (I32, F64) becomes `I32 first, F64
// second` and the call passes `first, second`.
#define ESAO_BRIDGE_PICK(_0, _1, _2, count, ...) count
#define ESAO_BRIDGE_COUNT(...) ESAO_BRIDGE_PICK(_ __VA_OPT__(, ) __VA_ARGS__, 2, 1, 0)
#define ESAO_BRIDGE_JOIN(a, b) ESAO_BRIDGE_JOIN_(a, b)
#define ESAO_BRIDGE_JOIN_(a, b) a##b
#define ESAO_BRIDGE_PARAMETERS(...) \
  ESAO_BRIDGE_JOIN(ESAO_BRIDGE_PARAMETERS_, ESAO_BRIDGE_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define ESAO_BRIDGE_PARAMETERS_0()
#define ESAO_BRIDGE_PARAMETERS_1(a) a first
#define ESAO_BRIDGE_PARAMETERS_2(a, b) a first, b second
#define ESAO_BRIDGE_NAMES(...) \
  ESAO_BRIDGE_JOIN(ESAO_BRIDGE_NAMES_, ESAO_BRIDGE_COUNT(__VA_ARGS__))(__VA_ARGS__)
#define ESAO_BRIDGE_NAMES_0()
#define ESAO_BRIDGE_NAMES_1(a) , first
#define ESAO_BRIDGE_NAMES_2(a, b) , first, second

using esao::export_types::F32;
using esao::export_types::F64;
using esao::export_types::I32;
using esao::export_types::PF32;
using esao::export_types::PF64;
using esao::export_types::TXT;

#define ESAO_EXPORT(name, operation, convention, result, arguments, removed)                \
  extern "C" result name(ESAO_BRIDGE_PARAMETERS arguments) {                                \
    static esao::bridge::Area<result> area;                                                 \
    static constexpr esao::bridge::Fault fault = esao::bridge::fault_of(#operation);        \
    return esao::bridge::Forward<result arguments>::call(esao::bridge::Row::name, fault,    \
                                                         area ESAO_BRIDGE_NAMES arguments); \
  }
#include "frame/export_table.h"
#undef ESAO_EXPORT
