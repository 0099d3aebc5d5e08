// The five operations of the interface maker's driver, with the conventions declared in
// driver/vendor_api.h: each takes the scenario's latency, is logged and recorded, and is
// answered by the simulated interface.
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

namespace {

using esao::sim::begin_driver_call;
using esao::sim::log_line;
using esao::sim::logging;
using esao::sim::record_call;
using esao::sim::shielded;
using esao::sim::simulated_interface;

// The voltage travels as bits up to here, and is loaded only under the guard.
void log_output(int32_t channel, uint64_t bits, bool taken) {
  double volts;
  std::memcpy(&volts, &bits, sizeof volts);
  const char* why = "";
  if (!taken) {
    why = simulated_interface().setup().unplugged ? " (not applied: the interface is unplugged)"
                                                  : " (not applied: the output ignores it)";
  }
  log_line("DRVMetValeur(output %d, %.17g V)%s", static_cast<int>(channel), volts, why);
}

}  // namespace

extern "C" {

ESAO_DRIVER_EAX_CALL void StartDll(int32_t code) {
  esao::x87::ExtendedPrecision guard;
  shielded([&] {
    esao::sim::CallTime now = begin_driver_call(SIM_OP_START_DLL, code);
    record_call(now, SIM_OP_START_DLL, code);
    if (logging()) log_line("StartDll(%d)", static_cast<int>(code));
  });
}

ESAO_DRIVER_CALL void DRVInitInterface() {
  esao::x87::ExtendedPrecision guard;
  shielded([&] {
    esao::sim::CallTime now = begin_driver_call(SIM_OP_INIT_INTERFACE, 0);
    record_call(now, SIM_OP_INIT_INTERFACE, 0);
    if (logging()) log_line("DRVInitInterface()");
  });
}

ESAO_DRIVER_CALL uint32_t DRVCodeCanal(int32_t channel) {
  esao::x87::ExtendedPrecision guard;
  return shielded(esao::sim::kUnpluggedCode, [&] {
    esao::sim::CallTime now = begin_driver_call(SIM_OP_CODE_CANAL, channel);
    uint32_t code = simulated_interface().sensor_code(channel, now);
    record_call(now, SIM_OP_CODE_CANAL, channel, 0, true, code);
    return code;
  });
}

ESAO_DRIVER_CALL uint32_t DRVContenuCanal(int32_t channel) {
  esao::x87::ExtendedPrecision guard;
  return shielded(esao::sim::kUnpluggedReading, [&] {
    esao::sim::CallTime now = begin_driver_call(SIM_OP_CONTENU_CANAL, channel);
    uint32_t reading = simulated_interface().reading(channel, now);
    record_call(now, SIM_OP_CONTENU_CANAL, channel, 0, true, reading);
    return reading;
  });
}

ESAO_DRIVER_CALL void DRVMetValeur(int32_t channel, double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);  // as bits: a signalling NaN must not be loaded
  esao::x87::ExtendedPrecision guard;
  shielded([&] {
    esao::sim::CallTime now = begin_driver_call(SIM_OP_MET_VALEUR, channel, bits);
    bool taken = simulated_interface().set_output(channel, bits, now);
    record_call(now, SIM_OP_MET_VALEUR, channel, bits);
    if (logging()) log_output(channel, bits, taken);
  });
}

}  // extern "C"
