// The bits of a floating-point value, read and written as an integer of the same size.
//
// Caller's values are read this way, never through an x87 register: an unoptimised
// std::bit_cast (or any load of the value) may copy through the x87 stack, where a
// signalling NaN raises the invalid-operation exception that a caller may have unmasked.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace esao {

template <typename Bits, typename Value>
Bits bits_of(const Value& value) {
  static_assert(sizeof(Bits) == sizeof(Value) && std::is_integral_v<Bits>);
  Bits bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline uint64_t bits_of(const double& value) { return bits_of<uint64_t>(value); }
inline uint32_t bits_of(const float& value) { return bits_of<uint32_t>(value); }

// The value of the given bits, written into `value` in memory.
template <typename Value, typename Bits>
void set_bits(Value& value, Bits bits) {
  static_assert(sizeof(Bits) == sizeof(Value) && std::is_integral_v<Bits>);
  std::memcpy(&value, &bits, sizeof value);
}

}  // namespace esao
