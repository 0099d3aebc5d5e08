/* A library that exports only a few of the names, standing in for an older or partial build
 * of KELDOR_ESAOUSB_FP.dll: the probe must show what it can and name what is missing. */
#include <stdint.h>

__declspec(dllexport) const char* __stdcall stdtitre(void) { return "Stub library"; }

/* Each input reads 100 times its number, so a test can tell the inputs apart. */
__declspec(dllexport) int32_t __stdcall stdea(int32_t channel) { return channel * 100; }

#ifdef VOLTS_STUB
/* The volts of the inputs and nothing else: input n reads 2 n - 5 V, above the converter's
 * +5 V from input 6 on. */
__declspec(dllexport) double __stdcall stdead(int32_t channel) { return channel * 2.0 - 5.0; }
#endif

#ifdef NAMELESS_STUB
/* The readings and the volts of the outputs without any name: the probe must not call a read
 * complete without the names. Its outputs lose the sign of a zero, as a library that
 * compared or copied volts by value would: the probe must see -0 V come back as +0. */
__declspec(dllexport) double __stdcall stdead(int32_t channel) { return channel * 0.5 - 5.0; }

static double remembered[2];

__declspec(dllexport) double __stdcall stdsad(int32_t output, double volts) {
  if (output < 0 || output > 1) return -777.0;
  remembered[output] = volts == 0.0 ? 0.0 : volts;
  return remembered[output];
}

__declspec(dllexport) double __stdcall stdrsad(int32_t output) {
  return output < 0 || output > 1 ? -777.0 : remembered[output];
}
#endif
