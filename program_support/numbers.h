// Numbers as people type them on a command line or in a scenario file: the whole word must be
// the number (no trailing letters), a leading '+' is allowed, decimals take a point, and
// whole numbers may be written in hexadecimal with 0x. A negative text is not an unsigned
// number and a value that does not fit is refused, never wrapped or saturated. Each reader
// says which of the two it was: not a number at all, or a number outside what the type holds,
// so that a message can tell the user which.
// Header-only, so the test programs can use it without linking anything.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "program_support/words.h"

namespace esao::program_support {

// What reading a number found. True when the text was read; `value` is only set then.
class NumberRead {
 public:
  enum Fault { kRead, kNotANumber, kTooLarge, kTooSmall };
  constexpr NumberRead(Fault fault = kRead) : fault_(fault) {}
  constexpr explicit operator bool() const { return fault_ == kRead; }
  constexpr Fault fault() const { return fault_; }
  // A number, well written, beyond what the type holds (kTooLarge also for a whole number
  // below the type's least value, kTooSmall for a decimal too close to 0 to be told from it).
  constexpr bool out_of_range() const { return fault_ == kTooLarge || fault_ == kTooSmall; }

 private:
  Fault fault_;
};

namespace detail {
inline bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

template <typename Integer>
NumberRead read_integer(std::string_view text, Integer& value, bool hexadecimal_allowed) {
  bool plus = !text.empty() && text.front() == '+';
  if (plus) text.remove_prefix(1);
  int base = 10;
  if (hexadecimal_allowed && text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
    text.remove_prefix(2);
    base = 16;
  }
  // One sign at most, and none after 0x.
  if (text.empty() || text.front() == '+') return NumberRead::kNotANumber;
  if (text.front() == '-' && (plus || base == 16)) return NumberRead::kNotANumber;
  // "-5" is a whole number, below the least an unsigned type holds.
  if (text.front() == '-' && std::is_unsigned_v<Integer>) {
    return all_digits(text.substr(1)) ? NumberRead::kTooLarge : NumberRead::kNotANumber;
  }
  const char* end = text.data() + text.size();
  Integer read{};
  auto [ptr, ec] = std::from_chars(text.data(), end, read, base);
  if (ptr != end) return NumberRead::kNotANumber;
  if (ec == std::errc::result_out_of_range) return NumberRead::kTooLarge;
  if (ec != std::errc()) return NumberRead::kNotANumber;
  value = read;
  return NumberRead::kRead;
}

// For a well-written decimal that does not fit a double: whether its size is above 1 (too
// large) or below (too close to 0), from where its first significant digit stands.
inline NumberRead::Fault size_fault(std::string_view text) {
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  size_t e = text.find_first_of("eE");
  std::string_view digits = text.substr(0, e);
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view power = text.substr(e + 1);
    bool negative = !power.empty() && power.front() == '-';
    if (!power.empty() && (power.front() == '-' || power.front() == '+')) power.remove_prefix(1);
    auto [ptr, ec] = std::from_chars(power.data(), power.data() + power.size(), exponent);
    if (ec == std::errc::result_out_of_range)
      return negative ? NumberRead::kTooSmall : NumberRead::kTooLarge;
    if (negative) exponent = -exponent;
  }
  size_t point = digits.find('.');
  std::string_view whole = digits.substr(0, point);
  std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
  size_t first = whole.find_first_not_of('0');
  long long place;  // the power of ten of the first significant digit, plus one
  if (first != std::string_view::npos) {
    place = static_cast<long long>(whole.size() - first);
  } else {
    size_t zeros = fraction.find_first_not_of('0');
    place = -static_cast<long long>(zeros == std::string_view::npos ? fraction.size() : zeros);
  }
  return place + exponent > 0 ? NumberRead::kTooLarge : NumberRead::kTooSmall;
}
}  // namespace detail

// A finite decimal number ("2.5", "-1e-3", "+4"); "inf", "nan" and "2,5" are not numbers,
// "1e999" and "1e-400" are numbers out of range.
inline NumberRead read_double(std::string_view text, double& value) {
  std::string_view number = text;
  if (!number.empty() && number.front() == '+') {
    number.remove_prefix(1);
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
      return NumberRead::kNotANumber;
    }
  }
  const char* end = number.data() + number.size();
  double read = 0;
  auto [ptr, ec] = std::from_chars(number.data(), end, read);
  if (ptr != end) return NumberRead::kNotANumber;
  if (ec == std::errc::result_out_of_range) return detail::size_fault(number);
  if (ec != std::errc() || !std::isfinite(read)) return NumberRead::kNotANumber;
  value = read;
  return NumberRead::kRead;
}

// A decimal whole number that fits in 32 signed bits.
inline NumberRead read_int32(std::string_view text, int32_t& value) {
  return detail::read_integer(text, value, false);
}

// A whole number 0..4294967295, decimal or 0x hexadecimal.
inline NumberRead read_uint32(std::string_view text, uint32_t& value) {
  return detail::read_integer(text, value, true);
}

// A whole number 0..18446744073709551615, decimal or 0x hexadecimal.
inline NumberRead read_uint64(std::string_view text, uint64_t& value) {
  return detail::read_integer(text, value, true);
}

// The ranges of the types, for messages.
inline constexpr const char* kInt32Range = "-2147483648..2147483647";
inline constexpr const char* kUint32Range = "0..4294967295";

// What is wrong with a decimal that was not read, after its quoted word: "is not a number",
// "is a number too large to hold (beyond about 1.8e308)", "is a number too close to 0 to
// hold (the least above 0 is about 4.9e-324)".
inline std::string decimal_problem(NumberRead read) {
  switch (read.fault()) {
    case NumberRead::kTooLarge:
      return "is a number too large to hold (beyond about 1.8e308)";
    case NumberRead::kTooSmall:
      return "is a number too close to 0 to hold (the least above 0 is about 4.9e-324; write 0 "
             "for 0)";
    default:
      return "is not a number";
  }
}

// The same for a whole number of the range `range` ("0..4294967295").
inline std::string whole_problem(NumberRead read, std::string_view range) {
  if (read.out_of_range()) return "is a whole number outside " + std::string(range);
  return "is not a whole number " + std::string(range);
}

}  // namespace esao::program_support
