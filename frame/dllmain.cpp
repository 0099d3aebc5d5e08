// Start-up: when a host loads the library, bind the driver and start it, once.
#include <windows.h>

#include "driver/driver.h"
#include "frame/vendor_driver.h"

// The loader's entry point; Windows' headers leave its declaration to the DLL.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Thread notifications have nothing to do here.
    DisableThreadLibraryCalls(instance);
    // The memories are zero-initialised statics: nothing else to set before the driver.
    esao::bind_vendor_driver();
    esao::start_driver();
  }
  // Unloading calls no driver function and resets no output.
  return TRUE;
}
