// The arithmetic of the reader on its own: any sign, digit string of up to 255 digits split
// anywhere by the point, and exponent the scan can give (its magnitude at most 2^31 - 1)
// has the value of the literal steps, to the bit.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/number_text/number_value.h"
#include "tests/unit/number_text_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Bytes 0-1: the exponent, from -32768 to 32767, which reaches every path (the two-step
  // power, the zeros and infinities past the double range); byte 2: the sign (bit 0) and a
  // saturated exponent of the same sign instead (bit 1); byte 3: where the point goes; the
  // rest: the digits, one per byte.
  if (size < 5) return 0;
  int16_t small_exponent;
  std::memcpy(&small_exponent, data, 2);
  const bool negative = (data[2] & 1) != 0;
  const int32_t exponent = (data[2] & 2) == 0   ? small_exponent
                           : small_exponent < 0 ? -INT32_MAX
                                                : INT32_MAX;
  std::string digits;
  for (size_t i = 4; i < size && digits.size() < esao::kLongestNumberText; ++i) {
    digits += static_cast<char>('0' + data[i] % 10);
  }
  const size_t split = data[3] % (digits.size() + 1);
  const std::string integer_digits = digits.substr(0, split);
  const std::string fraction_digits = digits.substr(split);

  uint64_t first_19 = 0;  // as the scan accumulates it
  for (const char digit : digits.substr(0, esao::kDigitsExactIn64Bits)) {
    first_19 = first_19 * 10 + static_cast<uint64_t>(digit - '0');
  }
  const esao::NumberSyntax number{true,
                                  negative,
                                  exponent,
                                  static_cast<uint32_t>(digits.size()),
                                  static_cast<uint32_t>(fraction_digits.size()),
                                  first_19,
                                  integer_digits.data(),
                                  fraction_digits.data()};
  const double value = esao::pass_on(esao::number_value(number));
  const double expected =
      esao::reference::number_value(negative, digits, fraction_digits.size(), exponent);
  if (std::bit_cast<uint64_t>(value) != std::bit_cast<uint64_t>(expected)) {
    std::fprintf(stderr, "%s%s.%se%d: %a, the steps give %a\n", negative ? "-" : "",
                 integer_digits.c_str(), fraction_digits.c_str(), exponent, value, expected);
    std::abort();
  }
  return 0;
}
