// The text forms in the std and c families. The texts are pointers on the stack, channel
// text first; the number texts and passed-on input names live in each entry's own area.
#include "forms/text_forms.h"
#include "frame/entries.h"
#include "frame/under_x87_guard.h"

using esao::Rounding;
using esao::under_x87_guard;

// Volts of an input, as a number text.
ESAO_ENTRY ESAO_STDCALL const char* stdeadstr(const char* channel) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::eadstr(channel, mode, area); });
}
ESAO_ENTRY ESAO_CDECL const char* ceadstr(const char* channel) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::eadstr(channel, mode, area); });
}

// Name of an input in volts, passed on into each entry's own area.
ESAO_ENTRY ESAO_STDCALL const char* stdneadstr(const char* channel) {
  static esao::NameText area;
  return under_x87_guard([&](Rounding mode) { return esao::neadstr(channel, mode, area); });
}
ESAO_ENTRY ESAO_CDECL const char* cneadstr(const char* channel) {
  static esao::NameText area;
  return under_x87_guard([&](Rounding mode) { return esao::neadstr(channel, mode, area); });
}

// Setting an output in volts; returns the volts set as a number text.
ESAO_ENTRY ESAO_STDCALL const char* stdsadstr(const char* channel, const char* volts) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::sadstr(channel, volts, mode, area); });
}
ESAO_ENTRY ESAO_CDECL const char* csadstr(const char* channel, const char* volts) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::sadstr(channel, volts, mode, area); });
}

// Name of an output in volts: a fixed text.
ESAO_ENTRY ESAO_STDCALL const char* stdnsadstr(const char* channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsadstr(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL const char* cnsadstr(const char* channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsadstr(channel, mode); });
}

// Binary inputs.
ESAO_ENTRY ESAO_STDCALL const char* stdebstr(const char* channel) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::ebstr(channel, mode, area); });
}
ESAO_ENTRY ESAO_CDECL const char* cebstr(const char* channel) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::ebstr(channel, mode, area); });
}
ESAO_ENTRY ESAO_STDCALL const char* stdnebstr(const char* channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nebstr(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL const char* cnebstr(const char* channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nebstr(channel, mode); });
}

// Relays: the state text is rounded like a channel; returns the rounded state as a text.
ESAO_ENTRY ESAO_STDCALL const char* stdsbstr(const char* channel, const char* state) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::sbstr(channel, state, mode, area); });
}
ESAO_ENTRY ESAO_CDECL const char* csbstr(const char* channel, const char* state) {
  static esao::NumberText area;
  return under_x87_guard([&](Rounding mode) { return esao::sbstr(channel, state, mode, area); });
}
ESAO_ENTRY ESAO_STDCALL const char* stdnsbstr(const char* channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsbstr(channel, mode); });
}
ESAO_ENTRY ESAO_CDECL const char* cnsbstr(const char* channel) {
  return under_x87_guard([&](Rounding mode) { return esao::nsbstr(channel, mode); });
}
