// Reading any byte string: the reader never reads past byte 256, always returns, and gives
// the bits of the literal steps under whatever x87 control word the host has set.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "forms/number_text/number_reader.h"
#include "tests/support/host_fpu.h"
#include "tests/unit/number_text_reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The text in a heap block of exactly its size, so AddressSanitizer reports any read
  // past it: up to 256 bytes with their terminating NUL, longer inputs cut to 256 bytes
  // and not terminated, which the reader must find out without reading a 257th byte.
  const bool terminated = size <= 256;
  const size_t length = terminated ? size : 256;
  std::unique_ptr<char[]> text(new char[length + (terminated ? 1 : 0)]);
  std::memcpy(text.get(), data, length);
  if (terminated) text[length] = '\0';

  const auto& host_words = esao::testing::kHostControlWords;
  const uint16_t control = host_words[size % host_words.size()];
  double value;
  esao::testing::call_under_control_word(control,
                                         [&] { value = esao::NOMBREDECHAINE(text.get()); });

  // The literal steps read the text only when it is terminated within 256 bytes.
  const void* nul = std::memchr(text.get(), '\0', length + (terminated ? 1 : 0));
  const double expected = nul != nullptr ? esao::reference::read_number(text.get()) : 0.0;
  if (std::memcmp(&value, &expected, sizeof value) != 0) {
    std::fprintf(stderr, "read %a, the steps give %a (control word %04x)\n", value, expected,
                 control);
    std::abort();
  }
  return 0;
}
