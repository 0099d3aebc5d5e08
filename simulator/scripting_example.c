/* Scripting the simulator from a test of a host program. The test loads
 * KELDOR_ESAOUSB_FP.dll as the host does; the library loads the simulator (esaousb.dll beside
 * it), whose own exports (esaousb_sim.h) then set what the interface does: here, a reading
 * with garbage in its upper 16 bits, an unplugged interface, a scenario with an error. Each
 * step checks what the library reports, as a host's test would check the host.
 *
 *   scripting_example        (beside KELDOR_ESAOUSB_FP.dll and the simulator's esaousb.dll)
 *
 * Build with any 32-bit Windows C compiler, e.g.
 *   i686-w64-mingw32-gcc -I. -I../include scripting_example.c -o scripting_example.exe
 * Exit status: 0 when every check passed, 1 otherwise. */
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <string.h>
#include <windows.h>

#define KELDOR_ESAO_NO_PROTOTYPES
#include "esaousb_sim.h"
#include "keldor_esaousb_fp.h"

/* GetProcAddress gives a generic function pointer; void (*)(void) converts to any other
 * function pointer type without a warning. */
typedef void (*any_function)(void);

static int failures;

static any_function find(HMODULE module, const char* name) {
  any_function function = module ? (any_function)GetProcAddress(module, name) : NULL;
  if (function == NULL) {
    fprintf(stderr, "scripting_example: %s is missing\n", name);
    ++failures;
  }
  return function;
}

static void check(int passed, const char* what) {
  printf("%s  %s\n", passed ? "ok  " : "FAIL", what);
  if (!passed) ++failures;
}

int main(void) {
  HMODULE library = LoadLibraryA("KELDOR_ESAOUSB_FP.dll");
  /* The simulator is the driver the library loaded; the real driver has none of the Sim
   * exports, so a test can tell which one it runs on. */
  HMODULE simulator = GetModuleHandleA("esaousb.dll");
  keldor_stdea_fn stdea = (keldor_stdea_fn)find(library, "stdea");
  keldor_stdnea_fn stdnea = (keldor_stdnea_fn)find(library, "stdnea");
  void (*set_raw)(int32_t, uint32_t) =
      (void (*)(int32_t, uint32_t))find(simulator, "SimSetRawReading");
  int32_t (*apply)(const char*) = (int32_t(*)(const char*))find(simulator, "SimApplyScenario");
  const char* (*errors)(void) = (const char* (*)(void))find(simulator, "SimScenarioErrors");
  void (*reset)(void) = (void (*)(void))find(simulator, "SimReset");
  if (failures > 0) return 1;

  /* The library keeps the low 16 bits of a reading. */
  set_raw(2, 0xABCD0800u);
  check(stdea(2) == 2048, "a reading with garbage in its upper 16 bits reads 2048 points");

  /* An unplugged interface reads all bits set, and its sensors are not in the catalogue. */
  check(apply("unplug\n") == 0, "the scenario 'unplug' is applied");
  check(stdea(0) == 65535, "an unplugged input reads 65535 points");
  check(strstr(stdnea(0), "C65535") != NULL, "an unplugged input names no known sensor");

  /* A scenario with an error is not applied at all, and says why. */
  check(apply("plug\ninput A0 sine 0 1\n") == 1, "a scenario with an error is refused");
  check(strstr(errors(), "line 2: 'sine' needs") != NULL, "its error names the line");
  check(stdea(0) == 65535, "the interface is still unplugged");

  check(apply("plug\ninput C0 raw 1234\n") == 0, "a corrected scenario is applied");
  check(stdea(4) == 1234, "input C0 reads what the scenario says");
  check(stdea(2) == 2048, "the scripted reading outlasts a new scenario");
  /* SimReset drops what was scripted: input B0 is back on its slow sine, 1.2 V +- 0.3 V. */
  reset();
  int32_t b0 = stdea(2);
  check(b0 >= 2416 && b0 <= 2662, "after SimReset input B0 follows its signal again");

  FreeLibrary(library);
  return failures == 0 ? 0 : 1;
}
