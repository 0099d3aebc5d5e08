/*
 * Keeps `driver` callable before anything is bound by filling it with operations that do nothing;
 * start_driver runs whatever is bound when it is called.
 */
#include "driver/driver.h"

namespace esao {
namespace {

ESAO_DRIVER_EAX_CALL void start_nothing(int32_t) {}
ESAO_DRIVER_CALL void init_nothing() {}
ESAO_DRIVER_CALL uint32_t read_zero(int32_t) { return 0; }
ESAO_DRIVER_CALL void set_nowhere(int32_t, double) {}

}  // namespace

DriverOps null_driver() { return {start_nothing, init_nothing, read_zero, read_zero, set_nowhere}; }

DriverOps driver = null_driver();

void start_driver() {
  driver.start(0);
  driver.init_interface();
}

}  // namespace esao
