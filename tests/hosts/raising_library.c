/* A library whose start-up divides by zero in floating point, standing in for a library or
 * C run-time start-up that raises when the host unmasks the exception (Free Pascal's
 * default does): a host that masks exceptions while it loads a library (the Pascal unit's
 * KeldorEsaoLoad) loads it without a fault, one that does not gets the fault in its
 * LoadLibrary. It exports none of the library's functions. Built for both widths; on i386
 * the division is made on the x87 unit, where the host's control word decides. */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

volatile double raising_library_zero = 0.0;
volatile double raising_library_quotient;

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) raising_library_quotient = 1.0 / raising_library_zero;
  return TRUE;
}
