/*
 * Puts single-precision entries on top of the double-precision output calls, converting at the
 * boundary.
 */
#include "forms/single_forms.h"

#include <bit>

#include "channels/analog_outputs.h"
#include "forms/single_precision.h"

namespace esao {

float eas_constant() { return std::bit_cast<float>(kEasConstantBits); }

float sas(int32_t channel, const float& volts, Rounding mode) {
  // Widening is exact, so a finite single that `sad` hands back unchanged narrows to itself in
  // every mode.
  return narrow_to_single(sad(channel, widen_to_double(volts)), mode);
}

float rsas(int32_t channel, Rounding mode) { return narrow_to_single(rsad(channel), mode); }

}  // namespace esao
