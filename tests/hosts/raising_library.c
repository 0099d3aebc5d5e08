/* A library whose start-up makes one floating-point exception, standing in for a library or
 * C run-time start-up that raises when the host unmasks the exception (Free Pascal's
 * default unmasks invalid operation, zero divide and overflow): a host that masks exceptions
 * while it loads a library (the Pascal unit's KeldorEsaoLoad) loads it without a fault, one
 * that does not gets the fault in its LoadLibrary. It exports none of the library's
 * functions.
 *
 * RAISING_LIBRARY_EXCEPTION names the exception: invalid, denormal, zero-divide (also when
 * the variable is not set), overflow, underflow or inexact. Built for both widths; on i386
 * once with x87 arithmetic, where the host's x87 control word decides, and once with SSE,
 * where its MXCSR does.
 *
 * Each start also sets RAISING_LIBRARY_ERROR_MODE to the process's error mode as it was
 * while the library started (in hexadecimal), which tells the host that the start-up ran
 * and what a failing load of a library would have shown. */
#define WIN32_LEAN_AND_MEAN
#define _WIN32_WINNT 0x0600
#include <string.h>
#include <windows.h>

/* Volatile, so that every operation is made at run time, as written. */
volatile double raising_library_zero = 0.0;
volatile double raising_library_one = 1.0;
volatile double raising_library_three = 3.0;
volatile double raising_library_huge = 1e300;
volatile double raising_library_small = 1e-300;
volatile double raising_library_denormal = 4.9e-324;
volatile double raising_library_result;

static void raise_named(const char* name) {
  if (strcmp(name, "invalid") == 0) {
    raising_library_result = raising_library_zero / raising_library_zero;
  } else if (strcmp(name, "denormal") == 0) {
    raising_library_result = raising_library_denormal * raising_library_three;
  } else if (strcmp(name, "overflow") == 0) {
    raising_library_result = raising_library_huge * raising_library_huge;
  } else if (strcmp(name, "underflow") == 0) {
    raising_library_result = raising_library_small * raising_library_small;
  } else if (strcmp(name, "inexact") == 0) {
    raising_library_result = raising_library_one / raising_library_three;
  } else {
    raising_library_result = raising_library_one / raising_library_zero;
  }
#if defined(__i386__) && !defined(__SSE2_MATH__)
  /* An unmasked x87 exception strikes at the next x87 instruction: here, not in the host. */
  __asm__ volatile("fwait");
#endif
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)instance;
  (void)reserved;
  if (reason == DLL_PROCESS_ATTACH) {
    const UINT mode = GetErrorMode();
    char digits[9];
    for (int i = 0; i < 8; ++i) digits[i] = "0123456789ABCDEF"[(mode >> (28 - 4 * i)) & 15];
    digits[8] = 0;
    SetEnvironmentVariableA("RAISING_LIBRARY_ERROR_MODE", digits);
    char name[32] = "";
    const DWORD length = GetEnvironmentVariableA("RAISING_LIBRARY_EXCEPTION", name, sizeof name);
    raise_named(length < sizeof name ? name : "");
  }
  return TRUE;
}
