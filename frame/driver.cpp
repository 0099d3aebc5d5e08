/*
 * Holds the shared driver table and starts the driver through it.
 */
#include "frame/driver.h"

namespace esao {

// All pointers are null until bound, so bind before start_driver().
DriverOps driver{};

void start_driver() {
  driver.start(0);
  driver.init_interface();
}

}  // namespace esao
