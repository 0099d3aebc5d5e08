// The seam between the channel model and the interface maker's driver.
//
// The core never names the driver's functions: it calls through this table of five
// operations. The DLL binds the table to the functions imported from esaousb.dll; native
// tests bind it to a fake. Until something is bound, the table holds a driver that does
// nothing and reads 0, so a test that forgets its fake fails on its values instead of
// crashing. Only the low 16 bits of the two readings count, so the table hands back the
// driver's full 32-bit results and the callers mask them.
#pragma once

#include <cstdint>
#include <type_traits>

#include "driver/vendor_api.h"

namespace esao {

struct DriverOps {
  // StartDll: starts the driver; the library passes 0.
  void(ESAO_DRIVER_EAX_CALL* start)(int32_t code);
  // DRVInitInterface: opens the interface; called once, right after start.
  void(ESAO_DRIVER_CALL* init_interface)();
  // DRVCodeCanal: the sensor code of input 0..7 (low 16 bits meaningful).
  uint32_t(ESAO_DRIVER_CALL* sensor_code)(int32_t channel);
  // DRVContenuCanal: the raw 12-bit reading of input 0..7 (low 16 bits meaningful).
  uint32_t(ESAO_DRIVER_CALL* contents)(int32_t channel);
  // DRVMetValeur: sets output 0 or 1 to a voltage; nothing is returned or checked.
  void(ESAO_DRIVER_CALL* set_value)(int32_t channel, double volts);
};

// Each member has exactly the type of the vendor operation it stands for, convention included.
static_assert(std::is_same_v<decltype(DriverOps::start), decltype(&StartDll)>);
static_assert(std::is_same_v<decltype(DriverOps::init_interface), decltype(&DRVInitInterface)>);
static_assert(std::is_same_v<decltype(DriverOps::sensor_code), decltype(&DRVCodeCanal)>);
static_assert(std::is_same_v<decltype(DriverOps::contents), decltype(&DRVContenuCanal)>);
static_assert(std::is_same_v<decltype(DriverOps::set_value), decltype(&DRVMetValeur)>);

// A driver that does nothing: every reading and sensor code is 0, outputs go nowhere.
DriverOps null_driver();

// The bound driver: the null driver until the DLL's start-up or a test fixture binds one.
extern DriverOps driver;

// Runs the driver's start-up sequence: start(0), then init_interface().
void start_driver();

}  // namespace esao
