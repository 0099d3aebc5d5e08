// What every entry that handles a caller's floating-point values does around its operation.
#pragma once

#include "channels/extended_precision.h"
#include "forms/rounding.h"

namespace esao {

// Runs `operation` under the library's x87 setting (switching only when the caller's differs)
// and hands its double result back so that loading it into ST(0) raises nothing. The
// operation receives the caller's rounding mode, which channel rounding and narrowing to
// single follow. Any double a caller passes may be a signalling NaN, whose mere load raises
// the invalid-operation exception: so the switch comes before the arguments are touched
// (operations take them by reference, or through x87::caller_double).
template <typename Operation>
double double_result(Operation operation) {
  x87::ExtendedPrecision guard;
  return x87::quiet_signaling_nan(
      operation(rounding_of_control_word(guard.caller_control_word())));
}

// The same for operations with an integer, single, pointer or text result.
template <typename Operation>
auto guarded(Operation operation) {
  x87::ExtendedPrecision guard;
  return operation(rounding_of_control_word(guard.caller_control_word()));
}

}  // namespace esao
