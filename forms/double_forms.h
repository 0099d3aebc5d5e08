// The double forms: each rounds its channel double (and the state of `sbdouble`), calls one
// base operation, and returns a numeric result as a double. The entries of the three
// families call these, passing the rounding mode they read from the caller at entry.
//
// A channel double that is not a number, is infinite, or rounds outside the 32-bit signed
// range selects no channel: the form returns the operation's invalid-channel value (-777.0,
// or the empty text) and calls nothing.
//
// Doubles are taken by reference, so the entries hand over their stack arguments without
// loading them on the x87 stack (where a signalling NaN would raise invalid operation); a
// call such as `eadouble(channel, caller_rounding())` reads the same either way.
#pragma once

#include "channels/sensor_catalogue.h"
#include "fpu/rounding.h"

namespace esao {

double eadouble(const double& channel, Rounding mode);
// Composes the name into `area`, the result area of the calling entry.
const char* neadouble(const double& channel, Rounding mode, NameText& area);
// `volts` reaches `sad` unchanged.
double sadouble(const double& channel, const double& volts, Rounding mode);
const char* nsadouble(const double& channel, Rounding mode);
double rsadouble(const double& channel, Rounding mode);

double ebdouble(const double& channel, Rounding mode);
const char* nebdouble(const double& channel, Rounding mode);
// The state is rounded like a channel. A state that is not a number, is infinite or rounds
// outside the 32-bit signed range does nothing and gives -777.0, as an invalid channel does:
// keeping its low 32 bits would switch a relay on for 2^32 + 1, and a NaN would silently
// switch it off.
double sbdouble(const double& channel, const double& state, Rounding mode);
const char* nsbdouble(const double& channel, Rounding mode);
double rsbdouble(const double& channel, Rounding mode);

}  // namespace esao
