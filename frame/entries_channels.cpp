// The base operations in their three families: base (register convention), std, c.
// Each entry is a line of glue around one core operation. Every entry that returns a
// composed text has an area of its own (a function-local static), so a name stays as it is
// until the same entry is called again.
#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "channels/binary_channels.h"
#include "channels/sensor_catalogue.h"
#include "frame/entries.h"
#include "frame/under_x87_guard.h"

using esao::Rounding;

// Analog inputs. The volts come from a table of exact doubles: nothing to guard.
ESAO_ENTRY ESAO_REGISTER int32_t ea(int32_t channel) { return esao::ea(channel); }
ESAO_ENTRY ESAO_STDCALL int32_t stdea(int32_t channel) { return esao::ea(channel); }
ESAO_ENTRY ESAO_CDECL int32_t cea(int32_t channel) { return esao::ea(channel); }
ESAO_ENTRY ESAO_REGISTER double ead(int32_t channel) { return esao::ead(channel); }
ESAO_ENTRY ESAO_STDCALL double stdead(int32_t channel) { return esao::ead(channel); }
ESAO_ENTRY ESAO_CDECL double cead(int32_t channel) { return esao::ead(channel); }

// Input names.
ESAO_ENTRY ESAO_REGISTER const char* nea(int32_t channel) {
  static esao::NameText area;
  return esao::nea(channel, area);
}
ESAO_ENTRY ESAO_STDCALL const char* stdnea(int32_t channel) {
  static esao::NameText area;
  return esao::nea(channel, area);
}
ESAO_ENTRY ESAO_CDECL const char* cnea(int32_t channel) {
  static esao::NameText area;
  return esao::nea(channel, area);
}
ESAO_ENTRY ESAO_REGISTER const char* nead(int32_t channel) {
  static esao::NameText area;
  return esao::nead(channel, area);
}
ESAO_ENTRY ESAO_STDCALL const char* stdnead(int32_t channel) {
  static esao::NameText area;
  return esao::nead(channel, area);
}
ESAO_ENTRY ESAO_CDECL const char* cnead(int32_t channel) {
  static esao::NameText area;
  return esao::nead(channel, area);
}

// Analog outputs in points.
ESAO_ENTRY ESAO_REGISTER int32_t sa(int32_t channel, int32_t points) {
  return esao::sa(channel, points);
}
ESAO_ENTRY ESAO_STDCALL int32_t stdsa(int32_t channel, int32_t points) {
  return esao::sa(channel, points);
}
ESAO_ENTRY ESAO_CDECL int32_t csa(int32_t channel, int32_t points) {
  return esao::sa(channel, points);
}

// Analog outputs in volts: `sad` and `rsad` carry a caller's double, bit for bit.
ESAO_ENTRY ESAO_REGISTER double sad(int32_t channel, double volts) {
  return esao::under_x87_guard(
      [&](Rounding) { return esao::sad(channel, esao::x87::caller_double(volts)); });
}
ESAO_ENTRY ESAO_STDCALL double stdsad(int32_t channel, double volts) {
  return esao::under_x87_guard(
      [&](Rounding) { return esao::sad(channel, esao::x87::caller_double(volts)); });
}
ESAO_ENTRY ESAO_CDECL double csad(int32_t channel, double volts) {
  return esao::under_x87_guard(
      [&](Rounding) { return esao::sad(channel, esao::x87::caller_double(volts)); });
}

// Output names: fixed texts.
ESAO_ENTRY ESAO_REGISTER const char* nsa(int32_t channel) { return esao::nsa(channel); }
ESAO_ENTRY ESAO_STDCALL const char* stdnsa(int32_t channel) { return esao::nsa(channel); }
ESAO_ENTRY ESAO_CDECL const char* cnsa(int32_t channel) { return esao::nsa(channel); }
ESAO_ENTRY ESAO_REGISTER const char* nsad(int32_t channel) { return esao::nsad(channel); }
ESAO_ENTRY ESAO_STDCALL const char* stdnsad(int32_t channel) { return esao::nsad(channel); }
ESAO_ENTRY ESAO_CDECL const char* cnsad(int32_t channel) { return esao::nsad(channel); }

// Read-backs. The read-back of points has no std member.
ESAO_ENTRY ESAO_REGISTER int32_t rsa(int32_t channel) { return esao::rsa(channel); }
ESAO_ENTRY ESAO_CDECL int32_t crsa(int32_t channel) { return esao::rsa(channel); }
ESAO_ENTRY ESAO_REGISTER double rsad(int32_t channel) {
  return esao::under_x87_guard([&](Rounding) { return esao::rsad(channel); });
}
ESAO_ENTRY ESAO_STDCALL double stdrsad(int32_t channel) {
  return esao::under_x87_guard([&](Rounding) { return esao::rsad(channel); });
}
ESAO_ENTRY ESAO_CDECL double crsad(int32_t channel) {
  return esao::under_x87_guard([&](Rounding) { return esao::rsad(channel); });
}

// Binary inputs.
ESAO_ENTRY ESAO_REGISTER int32_t eb(int32_t channel) { return esao::eb(channel); }
ESAO_ENTRY ESAO_STDCALL int32_t stdeb(int32_t channel) { return esao::eb(channel); }
ESAO_ENTRY ESAO_CDECL int32_t ceb(int32_t channel) { return esao::eb(channel); }
ESAO_ENTRY ESAO_REGISTER const char* neb(int32_t channel) { return esao::neb(channel); }
ESAO_ENTRY ESAO_STDCALL const char* stdneb(int32_t channel) { return esao::neb(channel); }
ESAO_ENTRY ESAO_CDECL const char* cneb(int32_t channel) { return esao::neb(channel); }

// Relays.
ESAO_ENTRY ESAO_REGISTER int32_t sb(int32_t channel, int32_t state) {
  return esao::sb(channel, state);
}
ESAO_ENTRY ESAO_STDCALL int32_t stdsb(int32_t channel, int32_t state) {
  return esao::sb(channel, state);
}
ESAO_ENTRY ESAO_CDECL int32_t csb(int32_t channel, int32_t state) {
  return esao::sb(channel, state);
}
ESAO_ENTRY ESAO_REGISTER const char* nsb(int32_t channel) { return esao::nsb(channel); }
ESAO_ENTRY ESAO_STDCALL const char* stdnsb(int32_t channel) { return esao::nsb(channel); }
ESAO_ENTRY ESAO_CDECL const char* cnsb(int32_t channel) { return esao::nsb(channel); }
ESAO_ENTRY ESAO_REGISTER int32_t rsb(int32_t channel) { return esao::rsb(channel); }
ESAO_ENTRY ESAO_STDCALL int32_t stdrsb(int32_t channel) { return esao::rsb(channel); }
ESAO_ENTRY ESAO_CDECL int32_t crsb(int32_t channel) { return esao::rsb(channel); }

// Identity texts. Without arguments the three conventions coincide.
ESAO_ENTRY ESAO_REGISTER const char* titre() { return esao::titre(); }
ESAO_ENTRY ESAO_STDCALL const char* stdtitre() { return esao::titre(); }
ESAO_ENTRY ESAO_CDECL const char* ctitre() { return esao::titre(); }
ESAO_ENTRY ESAO_REGISTER const char* detail() { return esao::detail(); }
ESAO_ENTRY ESAO_STDCALL const char* stddetail() { return esao::detail(); }
ESAO_ENTRY ESAO_CDECL const char* cdetail() { return esao::detail(); }
// The one-argument variants ignore their argument. The ignored double is never loaded, so
// even a signalling NaN passes harmlessly.
ESAO_ENTRY ESAO_STDCALL const char* titreparam(int32_t) { return esao::titre(); }
ESAO_ENTRY ESAO_STDCALL const char* detailparam(int32_t) { return esao::detail(); }
ESAO_ENTRY ESAO_STDCALL const char* titreparamdouble(double) { return esao::titre(); }
ESAO_ENTRY ESAO_STDCALL const char* detailparamdouble(double) { return esao::detail(); }
