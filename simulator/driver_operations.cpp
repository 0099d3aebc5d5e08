// The five operations of the interface maker's driver, with the conventions declared in
// driver/vendor_api.h: each is logged, then answered by the simulated interface.
#include <cstring>

#include "driver/vendor_api.h"
#include "fpu/x87.h"
#include "simulator/plumbing.h"

namespace {

using esao::sim::log_line;
using esao::sim::logging;
using esao::sim::simulated_interface;

// The voltage travels as bits up to here: loading a signalling NaN into the x87 unit under
// the host's setting could raise.
void log_output(int32_t channel, uint64_t bits) {
  esao::x87::ExtendedPrecision guard;
  double volts;
  std::memcpy(&volts, &bits, sizeof volts);
  log_line("DRVMetValeur(output %d, %.17g V)", static_cast<int>(channel), volts);
}

}  // namespace

extern "C" {

ESAO_DRIVER_EAX_CALL void StartDll(int32_t code) {
  simulated_interface().log_call(SIM_OP_START_DLL, code);
  if (logging()) log_line("StartDll(%d)", static_cast<int>(code));
}

ESAO_DRIVER_CALL void DRVInitInterface() {
  simulated_interface().log_call(SIM_OP_INIT_INTERFACE, 0);
  if (logging()) log_line("DRVInitInterface()");
}

ESAO_DRIVER_CALL uint32_t DRVCodeCanal(int32_t channel) {
  simulated_interface().log_call(SIM_OP_CODE_CANAL, channel);
  return simulated_interface().sensor_code(channel);
}

ESAO_DRIVER_CALL uint32_t DRVContenuCanal(int32_t channel) {
  simulated_interface().log_call(SIM_OP_CONTENU_CANAL, channel);
  return simulated_interface().reading(channel, esao::sim::seconds_now());
}

ESAO_DRIVER_CALL void DRVMetValeur(int32_t channel, double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);
  simulated_interface().log_call(SIM_OP_MET_VALEUR, channel, bits);
  simulated_interface().set_output(channel, bits);
  if (logging()) log_output(channel, bits);
}

}  // extern "C"
