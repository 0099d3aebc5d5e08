// under_x87_guard: what every entry that handles a caller's floating-point values does around
// its operation.
#pragma once

#include <type_traits>

#include "fpu/rounding.h"
#include "fpu/x87.h"

namespace esao {

// Runs `operation` under the library's x87 setting (64-bit precision, round to nearest,
// exceptions masked; switched only when the caller's setting differs), and gives the caller
// its environment back exactly. The operation receives the caller's rounding mode, which
// channel rounding and narrowing to single follow.
//
// Any double a caller passes may be a signalling NaN, whose mere load raises the invalid-
// operation exception: so the guard is set before the arguments are touched (operations
// take them by reference, or through x87::caller_double). For the same reason a double
// result is handed back with a signalling NaN quieted (a single result never is one). A
// double or single result is loaded into ST(0) before the caller's setting is back, so that
// a denormal raises nothing the caller unmasked; other results are handed back as they are.
template <typename Operation>
auto under_x87_guard(Operation operation) {
  x87::ExtendedPrecision guard;
  const Rounding mode = rounding_of_control_word(guard.caller_control_word());
  using Result = std::invoke_result_t<Operation, Rounding>;
  if constexpr (std::is_same_v<Result, double>) {
    const double result = x87::quiet_signaling_nan(operation(mode));
    return guard.hand_back(result);
  } else if constexpr (std::is_same_v<Result, float>) {
    const float result = operation(mode);
    return guard.hand_back(result);
  } else {
    return operation(mode);
  }
}

}  // namespace esao
