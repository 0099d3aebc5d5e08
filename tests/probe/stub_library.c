/* A library that exports only a few of the names, standing in for an older or partial build
 * of KELDOR_ESAOUSB_FP.dll: the probe must show what it can and name what is missing. */
#include <stdint.h>

__declspec(dllexport) const char* __stdcall stdtitre(void) { return "Stub library"; }

/* Each input reads 100 times its number, so a test can tell the inputs apart. */
__declspec(dllexport) int32_t __stdcall stdea(int32_t channel) { return channel * 100; }

#ifdef STUB_WITH_VOLTS
/* The readings without the names: the probe must not call a read complete without them. */
__declspec(dllexport) double __stdcall stdead(int32_t channel) { return channel * 0.5 - 5.0; }
#endif
