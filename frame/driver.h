// The seam between the channel model and the interface maker's driver.
//
// The core never names the driver's functions: it calls through this table of five
// operations. The DLL binds the table to the functions imported from esaousb.dll;
// native tests bind it to a fake. Only the low 16 bits of the two readings count, so
// the table hands back the driver's full 32-bit results and the callers mask them.
#pragma once

#include <cstdint>

// The driver's four stack-argument operations are stdcall. The attribute only means
// something on 32-bit x86; elsewhere (native tests on x86-64) there is one convention.
#if defined(__i386__)
#define ESAO_DRIVER_CALL __attribute__((stdcall))
#else
#define ESAO_DRIVER_CALL
#endif

namespace esao {

struct DriverOps {
  // StartDll: starts the driver; the library passes 0.
  void (*start)(int32_t code);
  // DRVInitInterface: opens the interface; called once, right after start.
  void(ESAO_DRIVER_CALL *init_interface)();
  // DRVCodeCanal: the sensor code of input 0..7 (low 16 bits meaningful).
  uint32_t(ESAO_DRIVER_CALL *sensor_code)(int32_t channel);
  // DRVContenuCanal: the raw 12-bit reading of input 0..7 (low 16 bits meaningful).
  uint32_t(ESAO_DRIVER_CALL *contents)(int32_t channel);
  // DRVMetValeur: sets output 0 or 1 to a voltage; nothing is returned or checked.
  void(ESAO_DRIVER_CALL *set_value)(int32_t channel, double volts);
};

// The bound driver. Set once, before the first channel operation: by the DLL's start-up,
// or by a test fixture.
extern DriverOps driver;

// Runs the driver's start-up sequence: start(0), then init_interface().
void start_driver();

}  // namespace esao
