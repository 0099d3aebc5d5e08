/* A driver planted in the current folder under the name esaousb.dll, where a program that
 * searched the current folder would take it for the interface's: it says so by leaving the
 * file planted_driver_ran beside itself the moment it is loaded, and reads recognisably (every
 * input 1111 points, sensor code 99) should anything call it. */
#include <stdint.h>
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    char path[MAX_PATH + 32];
    DWORD length = GetModuleFileNameA(instance, path, MAX_PATH);
    while (length > 0 && path[length - 1] != '\\' && path[length - 1] != '/') --length;
    lstrcpyA(path + length, "planted_driver_ran");
    HANDLE marker = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (marker != INVALID_HANDLE_VALUE) CloseHandle(marker);
  }
  return TRUE;
}

/* StartDll takes its code in EAX and nothing on the stack: a function without parameters
 * returns the same way. */
void StartDll(void) {}
void __stdcall DRVInitInterface(void) {}
uint32_t __stdcall DRVCodeCanal(int32_t channel) {
  (void)channel;
  return 99;
}
uint32_t __stdcall DRVContenuCanal(int32_t channel) {
  (void)channel;
  return 1111;
}
void __stdcall DRVMetValeur(int32_t channel, double volts) {
  (void)channel;
  (void)volts;
}
