/* A library with every export the panel needs, whose outputs remember volts in single
 * precision, as a library that kept them in a float would: 0.5 V reads back as set, 0.1 V
 * does not. Its inputs read 1000 points and name no sensor of the catalogue. */
#include <stdint.h>

static float remembered[2];
static int32_t points[2], relays[4];

__declspec(dllexport) const char* __stdcall stdtitre(void) { return "Single-precision outputs"; }
__declspec(dllexport) int32_t __stdcall stdea(int32_t channel) {
  return channel >= 0 && channel < 8 ? 1000 : 777;
}
__declspec(dllexport) double __stdcall stdead(int32_t channel) {
  return channel >= 0 && channel < 8 ? 1000 * 10.0 / 4095.0 - 5.0 : -777.0;
}
__declspec(dllexport) const char* __stdcall stdnea(int32_t channel) {
  return channel >= 0 && channel < 8 ? "input" : "";
}
__declspec(dllexport) int32_t __stdcall stdeb(int32_t channel) {
  return channel >= 0 && channel < 2 ? 0 : -777;
}
__declspec(dllexport) int32_t __stdcall stdsa(int32_t output, int32_t value) {
  if (output < 0 || output > 1) return 777;
  points[output] = value & 0xffff;
  return value;
}
__declspec(dllexport) int32_t __cdecl crsa(int32_t output) {
  return output < 0 || output > 1 ? 777 : points[output];
}
__declspec(dllexport) double __stdcall stdsad(int32_t output, double volts) {
  if (output < 0 || output > 1) return -777.0;
  remembered[output] = (float)volts;
  return volts;
}
__declspec(dllexport) double __stdcall stdrsad(int32_t output) {
  return output < 0 || output > 1 ? -777.0 : remembered[output];
}
__declspec(dllexport) int32_t __stdcall stdsb(int32_t relay, int32_t state) {
  if (relay < 0 || relay > 3) return -777;
  relays[relay] = state;
  return state;
}
__declspec(dllexport) int32_t __stdcall stdrsb(int32_t relay) {
  return relay < 0 || relay > 3 ? -777 : relays[relay];
}
