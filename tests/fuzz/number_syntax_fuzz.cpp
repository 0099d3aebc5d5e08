// Scanning any byte string: the syntax scan never reads past byte 256, always returns, finds
// what the reading steps' own syntax finds, and gives digit spans that lie in the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "forms/number_text/number_syntax.h"
#include "tests/unit/number_text_reference.h"

namespace {

[[noreturn]] void fail(const char* what, const char* text, size_t length) {
  std::fprintf(stderr, "%s: \"%s\"\n", what, std::string(text, length).c_str());
  std::abort();
}

bool inside(const char* span, size_t count, const char* text, size_t length) {
  return span >= text && span + count <= text + length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text in a heap block of exactly its size, so AddressSanitizer reports any read
  // past it: up to 256 bytes with their terminating NUL, longer inputs cut to 256 bytes
  // and not terminated, which the scan must find out without reading a 257th byte.
  const bool terminated = size <= 256;
  const size_t length = terminated ? size : 256;
  std::unique_ptr<char[]> block(new char[length + (terminated ? 1 : 0)]);
  char* text = block.get();
  std::memcpy(text, data, length);
  if (terminated) text[length] = '\0';

  const esao::NumberSyntax scanned = esao::scan_number(text);
  // The steps read the text only when it is terminated within 256 bytes.
  const esao::reference::Syntax expected = std::memchr(text, '\0', length + terminated)
                                               ? esao::reference::scan_number(text)
                                               : esao::reference::Syntax{};
  if (scanned.readable != expected.readable)
    fail("readable or not, unlike the steps", text, length);
  if (!scanned.readable) {
    if (scanned.negative || scanned.integer_digits != nullptr ||
        scanned.fraction_digits != nullptr || scanned.digit_count != 0 ||
        scanned.fraction_count != 0 || scanned.exponent != 0 || scanned.first_19_digits != 0) {
      fail("an unreadable text left something behind", text, length);
    }
    return 0;
  }
  const size_t integer_count = scanned.digit_count - scanned.fraction_count;
  if (!inside(scanned.integer_digits, integer_count, text, length) ||
      !inside(scanned.fraction_digits, scanned.fraction_count, text, length)) {
    fail("a digit span outside the text", text, length);
  }
  if (scanned.negative != expected.negative) fail("sign", text, length);
  if (std::string_view(scanned.integer_digits, integer_count) != expected.integer_digits) {
    fail("integer digits", text, length);
  }
  if (std::string_view(scanned.fraction_digits, scanned.fraction_count) !=
      expected.fraction_digits) {
    fail("fraction digits", text, length);
  }
  if (scanned.exponent != expected.exponent) fail("exponent", text, length);
  const std::string digits =
      (expected.integer_digits + expected.fraction_digits).substr(0, esao::kDigitsExactIn64Bits);
  uint64_t first_19 = 0;
  for (const char digit : digits) first_19 = first_19 * 10 + static_cast<uint64_t>(digit - '0');
  if (scanned.first_19_digits != first_19) fail("the first 19 digits", text, length);
  return 0;
}
