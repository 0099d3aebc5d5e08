// Numbers as people type them on a command line or in a scenario file: the whole word must be
// the number (no trailing letters), a leading '+' is allowed, decimals take a point, and
// whole numbers may be written in hexadecimal with 0x. A negative text is not an unsigned
// number and a value that does not fit is refused, never wrapped or saturated.
// Header-only, so the test programs can use it without linking anything.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "program_support/words.h"

namespace esao::program_support {

namespace detail {
template <typename Integer>
bool read_integer(std::string_view text, Integer& value, bool hexadecimal_allowed) {
  bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  int base = 10;
  if (hexadecimal_allowed && text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
    text.remove_prefix(2);
    base = 16;
  }
  // One sign at most, and none after 0x.
  if (text.empty() || text.front() == '+') return false;
  if (text.front() == '-' && (plus || base == 16 || std::is_unsigned_v<Integer>)) return false;
  const char* end = text.data() + text.size();
  Integer read{};
  auto [ptr, ec] = std::from_chars(text.data(), end, read, base);
  if (ec != std::errc() || ptr != end) return false;
  value = read;
  return true;
}
}  // namespace detail

// A finite decimal number ("2.5", "-1e-3", "+4"); "inf", "nan" and "2,5" are not.
inline bool read_double(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
  }
  const char* end = text.data() + text.size();
  double read = 0;
  auto [ptr, ec] = std::from_chars(text.data(), end, read);
  if (ec != std::errc() || ptr != end || !std::isfinite(read)) return false;
  value = read;
  return true;
}

// A decimal whole number that fits in 32 signed bits.
inline bool read_int32(std::string_view text, int32_t& value) {
  return detail::read_integer(text, value, false);
}

// A whole number 0..4294967295, decimal or 0x hexadecimal.
inline bool read_uint32(std::string_view text, uint32_t& value) {
  return detail::read_integer(text, value, true);
}

// A whole number 0..18446744073709551615, decimal or 0x hexadecimal.
inline bool read_uint64(std::string_view text, uint64_t& value) {
  return detail::read_integer(text, value, true);
}

}  // namespace esao::program_support
