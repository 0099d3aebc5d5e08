// Binds the driver seam to the interface maker's driver, imported from esaousb.dll by name.
#define ESAO_DRIVER_IMPORT __declspec(dllimport)
#include "frame/vendor_driver.h"

#include "driver/driver.h"
#include "driver/vendor_api.h"

namespace esao {

void bind_vendor_driver() {
  driver = {StartDll, DRVInitInterface, DRVCodeCanal, DRVContenuCanal, DRVMetValeur};
}

}  // namespace esao
