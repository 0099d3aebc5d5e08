#include "forms/number_text/number_reader.h"

#include "forms/number_text/number_syntax.h"
#include "forms/number_text/number_value.h"

// Two stages, as in the contract: the syntax scan, which needs no floating point, and the
// arithmetic of the value, which runs in extended precision.

namespace esao {

double NOMBREDECHAINE(const char* text) {
  const NumberSyntax number = scan_number(text);
  if (!number.readable) return 0.0;
  return pass_on(number_value(number));
}

}  // namespace esao
