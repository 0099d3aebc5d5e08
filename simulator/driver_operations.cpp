// The five operations of the interface maker's driver, with the conventions declared in
// driver/vendor_api.h, answered by the simulation (simulation.h).
//
// Each runs under an x87 setting of its own, set before anything else: the host may have
// unmasked exceptions or chosen another precision or rounding, and the simulation computes
// in doubles. The guard comes first so that no value is on the x87 stack when it saves the
// caller's environment, and it gives that environment back, flags included. A call that
// cannot finish (memory the host has taken) answers as an unplugged interface does.
#include <cstring>

#include "driver/vendor_api.h"
#include "fpu/x87.h"
#include "simulator/dll_runtime.h"

using esao::sim::shielded;
using esao::sim::simulation;

extern "C" {

ESAO_DRIVER_EAX_CALL void StartDll(int32_t code) {
  esao::x87::ExtendedPrecision guard;
  shielded([&] { simulation().start_dll(code); });
}

ESAO_DRIVER_CALL void DRVInitInterface() {
  esao::x87::ExtendedPrecision guard;
  shielded([] { simulation().init_interface(); });
}

ESAO_DRIVER_CALL uint32_t DRVCodeCanal(int32_t channel) {
  esao::x87::ExtendedPrecision guard;
  return shielded(esao::sim::kUnpluggedCode, [&] { return simulation().sensor_code(channel); });
}

ESAO_DRIVER_CALL uint32_t DRVContenuCanal(int32_t channel) {
  esao::x87::ExtendedPrecision guard;
  return shielded(esao::sim::kUnpluggedReading, [&] { return simulation().reading(channel); });
}

ESAO_DRIVER_CALL void DRVMetValeur(int32_t channel, double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);  // as bits: a signalling NaN must not be loaded
  esao::x87::ExtendedPrecision guard;
  shielded([&] { simulation().set_output(channel, bits); });
}

}  // extern "C"
