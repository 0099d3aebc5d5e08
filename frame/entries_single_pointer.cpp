// The single-precision forms (std and c families) and the pointer forms. Each pointer
// entry owns its result area, written on every call.
#include "forms/pointer_forms.h"
#include "forms/single_forms.h"
#include "frame/entries.h"
#include "frame/under_x87_guard.h"

using esao::Rounding;
using esao::under_x87_guard;

// The constant forms read nothing and call nothing.
ESAO_ENTRY ESAO_STDCALL float stdeas(int32_t) { return esao::eas_constant(); }
ESAO_ENTRY ESAO_CDECL float ceas(int32_t) { return esao::eas_constant(); }

// Volts in and out as singles; the result is narrowed in the caller's rounding mode.
ESAO_ENTRY ESAO_STDCALL float stdsas(int32_t channel, float volts) {
  return under_x87_guard([&](Rounding mode) { return esao::sas(channel, volts, mode); });
}
ESAO_ENTRY ESAO_CDECL float csas(int32_t channel, float volts) {
  return under_x87_guard([&](Rounding mode) { return esao::sas(channel, volts, mode); });
}
ESAO_ENTRY ESAO_STDCALL float stdrsas(int32_t channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsas(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL float crsas(int32_t channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsas(channel, mode); });
}

// Pointers to doubles.
ESAO_ENTRY ESAO_REGISTER const double* pead(int32_t channel) {
  static double area;
  return esao::pead(channel, area);
}
ESAO_ENTRY ESAO_STDCALL const double* pstdead(int32_t channel) {
  static double area;
  return esao::pead(channel, area);
}
// The caller's double may be anything, a signalling NaN included: read under the guard.
ESAO_ENTRY ESAO_REGISTER const double* psad(int32_t channel, const double* volts) {
  static double area;
  return under_x87_guard([&](Rounding) { return esao::psad(channel, volts, area); });
}

// Pointers to singles narrowed in the caller's rounding mode.
ESAO_ENTRY ESAO_STDCALL const float* pstdeas(int32_t channel) {
  static float area;
  return under_x87_guard([&](Rounding mode) { return esao::peas(channel, mode, area); });
}
ESAO_ENTRY ESAO_CDECL const float* pceas(int32_t channel) {
  static float area;
  return under_x87_guard([&](Rounding mode) { return esao::peas(channel, mode, area); });
}
