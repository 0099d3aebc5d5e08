/*
 * Hands results back by address: the value is stored in the caller's area first, then that area's
 * address is returned.
 */
#include "forms/pointer_forms.h"

#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "forms/single_precision.h"

namespace esao {

const double* pead(int32_t channel, double& area) {
  area = ead(channel);
  return &area;
}

const double* psad(int32_t channel, const double* volts, double& area) {
  area = volts != nullptr ? sad(channel, *volts) : kInvalidVolts;
  return &area;
}

const float* peas(int32_t channel, Rounding mode, float& area) {
  // Narrowing works on the double's bits, so the stored single is already rounded in `mode`.
  area = narrow_to_single(ead(channel), mode);
  return &area;
}

}  // namespace esao
