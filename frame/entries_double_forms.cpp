// The double forms in their three families. Every argument is a double on the stack, so
// even the base members take nothing in registers: a one-argument base member is the same
// as its std twin, and the two-argument base members take the channel deeper than the
// second argument (pushed first, in declaration order), hence their reversed parameters.
//
// Channel rounding follows the caller's rounding mode, read before the switch to the
// library's own setting; the doubles are handed down by reference, never loaded early.
#include "forms/double_forms.h"
#include "frame/entries.h"
#include "frame/under_x87_guard.h"

using esao::Rounding;
using esao::under_x87_guard;

// Volts of an input.
ESAO_ENTRY ESAO_REGISTER double eadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::eadouble(channel, mode); });
}
ESAO_ENTRY ESAO_STDCALL double stdeadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::eadouble(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL double ceadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::eadouble(channel, mode); });
}

// Name of an input in volts: a composed text in each entry's own area.
ESAO_ENTRY ESAO_REGISTER const char* neadouble(double channel) {
  static esao::NameText area;
  return under_x87_guard([&](Rounding mode) { return esao::neadouble(channel, mode, area); });
}
ESAO_ENTRY ESAO_STDCALL const char* stdneadouble(double channel) {
  static esao::NameText area;
  return under_x87_guard([&](Rounding mode) { return esao::neadouble(channel, mode, area); });
}
ESAO_ENTRY ESAO_CDECL const char* cneadouble(double channel) {
  static esao::NameText area;
  return under_x87_guard([&](Rounding mode) { return esao::neadouble(channel, mode, area); });
}

// Setting an output in volts; the base member's parameters are reversed (see above).
ESAO_ENTRY ESAO_REGISTER double sadouble(double volts, double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::sadouble(channel, volts, mode); });
}
ESAO_ENTRY ESAO_STDCALL double stdsadouble(double channel, double volts) {
  return under_x87_guard([&](Rounding mode) { return esao::sadouble(channel, volts, mode); });
}
ESAO_ENTRY ESAO_CDECL double csadouble(double channel, double volts) {
  return under_x87_guard([&](Rounding mode) { return esao::sadouble(channel, volts, mode); });
}

// Name of an output in volts.
ESAO_ENTRY ESAO_REGISTER const char* nsadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsadouble(channel, mode); });
}
ESAO_ENTRY ESAO_STDCALL const char* stdnsadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsadouble(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL const char* cnsadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsadouble(channel, mode); });
}

// Read-back of an output in volts.
ESAO_ENTRY ESAO_REGISTER double rsadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsadouble(channel, mode); });
}
ESAO_ENTRY ESAO_STDCALL double stdrsadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsadouble(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL double crsadouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsadouble(channel, mode); });
}

// Binary inputs.
ESAO_ENTRY ESAO_REGISTER double ebdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::ebdouble(channel, mode); });
}
ESAO_ENTRY ESAO_STDCALL double stdebdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::ebdouble(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL double cebdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::ebdouble(channel, mode); });
}
ESAO_ENTRY ESAO_REGISTER const char* nebdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nebdouble(channel, mode); });
}
ESAO_ENTRY ESAO_STDCALL const char* stdnebdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nebdouble(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL const char* cnebdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nebdouble(channel, mode); });
}

// Relays; the base member's parameters are reversed (see above).
ESAO_ENTRY ESAO_REGISTER double sbdouble(double state, double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::sbdouble(channel, state, mode); });
}
ESAO_ENTRY ESAO_STDCALL double stdsbdouble(double channel, double state) {
  return under_x87_guard([&](Rounding mode) { return esao::sbdouble(channel, state, mode); });
}
ESAO_ENTRY ESAO_CDECL double csbdouble(double channel, double state) {
  return under_x87_guard([&](Rounding mode) { return esao::sbdouble(channel, state, mode); });
}
ESAO_ENTRY ESAO_REGISTER const char* nsbdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsbdouble(channel, mode); });
}
ESAO_ENTRY ESAO_STDCALL const char* stdnsbdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsbdouble(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL const char* cnsbdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsbdouble(channel, mode); });
}
ESAO_ENTRY ESAO_REGISTER double rsbdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsbdouble(channel, mode); });
}
ESAO_ENTRY ESAO_STDCALL double stdrsbdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsbdouble(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL double crsbdouble(double channel) {
  return under_x87_guard([&](Rounding mode) { return esao::rsbdouble(channel, mode); });
}
