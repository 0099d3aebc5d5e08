#include "forms/number_text/number_reader.h"

#include <cstddef>
#include <cstdint>

#include "forms/number_text/number_syntax.h"
#include "forms/number_text/number_value.h"

// Two stages, as in the contract: the syntax scan, which needs no floating point and also
// finds the digits' integer, and the arithmetic of the value. Both are inlined here, so that
// the short texts ("3", "2.5", the number texts the library writes) are read without a call
// and without a frame; texts past the scan's short limits, and values that need the
// extended-precision steps, go on in a call that takes its arguments in registers.

namespace esao {
namespace {

// A text that needs the bounded runs, its first `blanks` bytes its blanks.
[[gnu::noinline]] HeldDouble read_bounded(const char* text, size_t blanks) {
  const NumberSyntax number = scan_bounded(text, blanks);
  return number.readable ? number_value(number) : HeldDouble{0.0};
}

}  // namespace

// The value as it is held (number_value.h): its paths meet in this one return, so that no
// path loads a double from memory into ST(0).
double NOMBREDECHAINE(const char* text) {
  NumberSyntax number;
  size_t blanks;
  if (!scan_short(text, number, blanks)) return pass_on(read_bounded(text, blanks));
  if (!number.readable) return pass_on(0.0);
  // At most 18 digits: N is the scan's integer of them.
  return pass_on(value_of_integer(number.negative, number.first_19_digits, number.digit_count,
                                  number.exponent, number.fraction_count));
}

}  // namespace esao
