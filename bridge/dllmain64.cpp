// Loading KELDOR_ESAOUSB_FP64.dll starts nothing: creating a process under the loader lock is
// unsafe, so the server is started by the first call.
#include <windows.h>

#include "bridge/server_link.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    esao::bridge::remember_module(instance);
  } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    // Unloaded while the process goes on. When the process ends instead, the server sees
    // its client's handle signalled and ends by itself.
    esao::bridge::release_server();
  }
  return TRUE;
}
