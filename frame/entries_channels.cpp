// The base operations in their three families: base (register convention), std, c.
// Each entry is one line of glue around one core operation. Every entry that returns
// composed text has an area of its own (a function-local static), so a name stays as it
// is until the same entry is called again.
#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "channels/binary_channels.h"
#include "channels/sensor_catalogue.h"
#include "frame/boundary.h"
#include "frame/conventions.h"

// One operation taking one channel, exported in the three families with the same body.
#define ESAO_IN_THREE_FAMILIES(name, Result, body)                        \
  ESAO_ENTRY ESAO_REGISTER Result name(int32_t channel) { body }         \
  ESAO_ENTRY ESAO_STDCALL Result std##name(int32_t channel) { body }     \
  ESAO_ENTRY ESAO_CDECL Result c##name(int32_t channel) { body }

// Two-argument operations, the same way.
#define ESAO_IN_THREE_FAMILIES_2(name, Result, Second, body)                    \
  ESAO_ENTRY ESAO_REGISTER Result name(int32_t channel, Second value) { body } \
  ESAO_ENTRY ESAO_STDCALL Result std##name(int32_t channel, Second value) { body } \
  ESAO_ENTRY ESAO_CDECL Result c##name(int32_t channel, Second value) { body }

// No argument: one body under three names (the conventions coincide).
#define ESAO_NO_ARGUMENT_IN_THREE_FAMILIES(name, body) \
  ESAO_ENTRY const char* name() { body }               \
  ESAO_ENTRY const char* std##name() { body }          \
  ESAO_ENTRY const char* c##name() { body }

// Analog inputs. The volts come from a table of exact doubles: nothing to guard.
ESAO_IN_THREE_FAMILIES(ea, int32_t, return esao::ea(channel);)
ESAO_IN_THREE_FAMILIES(ead, double, return esao::ead(channel);)

// Input names.
ESAO_IN_THREE_FAMILIES(nea, const char*, static esao::NameText area;
                       return esao::nea(channel, area);)
ESAO_IN_THREE_FAMILIES(nead, const char*, static esao::NameText area;
                       return esao::nead(channel, area);)

// Analog outputs. `sad` and `rsad` carry a caller's double, bit for bit.
ESAO_IN_THREE_FAMILIES_2(sa, int32_t, int32_t, return esao::sa(channel, value);)
ESAO_IN_THREE_FAMILIES_2(sad, double, double,
                         return esao::double_result([&](esao::Rounding) {
                           return esao::sad(channel, esao::x87::caller_double(value));
                         });)
ESAO_IN_THREE_FAMILIES(nsa, const char*, return esao::nsa(channel);)
ESAO_IN_THREE_FAMILIES(nsad, const char*, return esao::nsad(channel);)
// The read-back of points has no std member.
ESAO_ENTRY ESAO_REGISTER int32_t rsa(int32_t channel) { return esao::rsa(channel); }
ESAO_ENTRY ESAO_CDECL int32_t crsa(int32_t channel) { return esao::rsa(channel); }
ESAO_IN_THREE_FAMILIES(rsad, double,
                       return esao::double_result([&](esao::Rounding) { return esao::rsad(channel); });)

// Binary inputs and relays.
ESAO_IN_THREE_FAMILIES(eb, int32_t, return esao::eb(channel);)
ESAO_IN_THREE_FAMILIES(neb, const char*, return esao::neb(channel);)
ESAO_IN_THREE_FAMILIES_2(sb, int32_t, int32_t, return esao::sb(channel, value);)
ESAO_IN_THREE_FAMILIES(nsb, const char*, return esao::nsb(channel);)
ESAO_IN_THREE_FAMILIES(rsb, int32_t, return esao::rsb(channel);)

// Identity texts, and their one-argument variants whose argument is ignored.
ESAO_NO_ARGUMENT_IN_THREE_FAMILIES(titre, return esao::titre();)
ESAO_NO_ARGUMENT_IN_THREE_FAMILIES(detail, return esao::detail();)
ESAO_ENTRY ESAO_STDCALL const char* titreparam(int32_t) { return esao::titre(); }
ESAO_ENTRY ESAO_STDCALL const char* detailparam(int32_t) { return esao::detail(); }
// The ignored double is never loaded, so even a signalling NaN passes harmlessly.
ESAO_ENTRY ESAO_STDCALL const char* titreparamdouble(double) { return esao::titre(); }
ESAO_ENTRY ESAO_STDCALL const char* detailparamdouble(double) { return esao::detail(); }
