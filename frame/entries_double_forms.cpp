// The double forms in their three families. Every argument is a double on the stack, so
// even the base members take nothing in registers: a one-argument base member is the same
// as its std twin, and the two-argument base members take the channel deeper than the
// second argument (pushed first, in declaration order), hence their reversed parameters.
//
// Channel rounding follows the caller's rounding mode, read before the switch to the
// library's own setting; the doubles are handed down by reference, never loaded early.
#include "forms/double_forms.h"

#include "frame/boundary.h"
#include "frame/conventions.h"

using esao::Rounding;

// A form with one double argument, in the three families; `run` is the boundary.
#define ESAO_DOUBLE_FORM(name, Result, run, operation)                                    \
  ESAO_ENTRY ESAO_REGISTER Result name##double(double channel) { return run(operation); } \
  ESAO_ENTRY ESAO_STDCALL Result std##name##double(double channel) {                      \
    return run(operation);                                                                \
  }                                                                                       \
  ESAO_ENTRY ESAO_CDECL Result c##name##double(double channel) { return run(operation); }

// A form with two double arguments: the base member declares them in reverse.
#define ESAO_DOUBLE_FORM_2(name, operation)                                             \
  ESAO_ENTRY ESAO_REGISTER double name##double(double value, double channel) {          \
    return esao::double_result(operation);                                              \
  }                                                                                     \
  ESAO_ENTRY ESAO_STDCALL double std##name##double(double channel, double value) {      \
    return esao::double_result(operation);                                              \
  }                                                                                     \
  ESAO_ENTRY ESAO_CDECL double c##name##double(double channel, double value) {          \
    return esao::double_result(operation);                                              \
  }

ESAO_DOUBLE_FORM(ea, double, esao::double_result,
                 [&](Rounding mode) { return esao::eadouble(channel, mode); })
ESAO_DOUBLE_FORM(nea, const char*, esao::guarded, [&](Rounding mode) {
  static esao::NameText area;
  return esao::neadouble(channel, mode, area);
})
ESAO_DOUBLE_FORM_2(sa, [&](Rounding mode) { return esao::sadouble(channel, value, mode); })
ESAO_DOUBLE_FORM(nsa, const char*, esao::guarded,
                 [&](Rounding mode) { return esao::nsadouble(channel, mode); })
ESAO_DOUBLE_FORM(rsa, double, esao::double_result,
                 [&](Rounding mode) { return esao::rsadouble(channel, mode); })
ESAO_DOUBLE_FORM(eb, double, esao::double_result,
                 [&](Rounding mode) { return esao::ebdouble(channel, mode); })
ESAO_DOUBLE_FORM(neb, const char*, esao::guarded,
                 [&](Rounding mode) { return esao::nebdouble(channel, mode); })
ESAO_DOUBLE_FORM_2(sb, [&](Rounding mode) { return esao::sbdouble(channel, value, mode); })
ESAO_DOUBLE_FORM(nsb, const char*, esao::guarded,
                 [&](Rounding mode) { return esao::nsbdouble(channel, mode); })
ESAO_DOUBLE_FORM(rsb, double, esao::double_result,
                 [&](Rounding mode) { return esao::rsbdouble(channel, mode); })
