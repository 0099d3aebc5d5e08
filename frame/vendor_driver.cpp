// Binds the driver seam to the interface maker's driver, imported from esaousb.dll by name.
#include <cstdint>

#include "frame/driver.h"
#include "frame/vendor_driver.h"

// The driver's operations as the library calls them. StartDll takes its argument in EAX
// and nothing on the stack; the other four are stdcall.
extern "C" {
__declspec(dllimport) __attribute__((regparm(1))) void StartDll(int32_t code);
__declspec(dllimport) void __attribute__((stdcall)) DRVInitInterface();
__declspec(dllimport) uint32_t __attribute__((stdcall)) DRVCodeCanal(int32_t channel);
__declspec(dllimport) uint32_t __attribute__((stdcall)) DRVContenuCanal(int32_t channel);
__declspec(dllimport) void __attribute__((stdcall)) DRVMetValeur(int32_t channel, double volts);
}

namespace esao {
namespace {

void start(int32_t code) { StartDll(code); }

}  // namespace

void bind_vendor_driver() {
  driver = {start, DRVInitInterface, DRVCodeCanal, DRVContenuCanal, DRVMetValeur};
}

}  // namespace esao
