// Writing any double: 22 or 23 characters of the number-text shape, the characters of the
// literal steps under whatever x87 control word the host has set, and a text that reads
// back within its fifteen digits.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "forms/number_text/number_reader.h"
#include "forms/number_text/number_writer.h"
#include "tests/support/host_fpu.h"
#include "tests/unit/number_text_reference.h"

namespace {

[[noreturn]] void fail(const char* what, uint64_t bits, const char* text) {
  std::fprintf(stderr, "%s: bits %016llx, text \"%s\"\n", what,
               static_cast<unsigned long long>(bits), text);
  std::abort();
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint64_t bits = 0;
  std::memcpy(&bits, data, size < 8 ? size : 8);
  const auto& host_words = esao::testing::kHostControlWords;
  const uint16_t control = host_words[size > 8 ? data[8] % host_words.size() : 0];
  const double value = std::bit_cast<double>(bits);

  esao::NumberText area;
  std::memset(area.text, 0x55, sizeof area.text);
  esao::testing::call_under_control_word(control, [&] { esao::CHAINEDENOMBRE(value, area); });
  const char* text = area.text;
  const size_t length = strnlen(text, sizeof area.text);

  if (std::isnan(value) || std::isinf(value)) {
    const char* fixed = std::isnan(value) ? "                   Nan"
                        : value > 0       ? "                  +Inf"
                                          : "                  -Inf";
    if (std::strcmp(text, fixed) != 0) fail("wrong text for a non-finite value", bits, text);
    return 0;
  }
  if (length != 22 && length != 23) fail("length", bits, text);
  const size_t e = length - 5;
  bool shaped = (text[0] == (std::signbit(value) ? '-' : ' ')) && digit(text[1]) &&
                text[2] == '.' && text[e] == 'E' && (text[e + 1] == '+' || text[e + 1] == '-');
  for (size_t i = 3; i < e; ++i) shaped = shaped && digit(text[i]);
  for (size_t i = e + 2; i < length; ++i) shaped = shaped && digit(text[i]);
  if (length == 23) shaped = shaped && std::strncmp(text + 1, "1.000000000000000E", 18) == 0;
  if (!shaped) fail("shape", bits, text);

  if (esao::reference::write_number(value) != text) fail("differs from the steps", bits, text);

  // Half a unit of the fifteenth digit, plus up to 0.22 of a unit from the 1 + ε
  // enlargement of magnitudes under 1: 7.3e-15 of the value.
  // The largest doubles round up to " 1.79769313486232E+308", beyond the double range, and
  // read back as an infinity of their sign.
  const double back = esao::NOMBREDECHAINE(text);
  const bool beyond_range = std::strcmp(text + 1, "1.79769313486232E+308") == 0;
  if (beyond_range   ? back != std::copysign(INFINITY, value)
      : value == 0.0 ? std::bit_cast<uint64_t>(back) != bits
                     : !(std::fabs(back - value) <= 7.3e-15 * std::fabs(value))) {
    fail("does not read back within fifteen digits", bits, text);
  }
  return 0;
}
