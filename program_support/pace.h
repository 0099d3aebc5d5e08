// Whether readings keep the rate asked, as the probe's watch and the panel tell it.
#pragma once

#include <algorithm>

namespace esao::program_support {

// How far behind its due time a reading may come before the rate is said not to be kept:
// two periods, and never less than a second, so that a busy moment of the machine is not
// taken for a rate too high.
inline double allowed_lag(double period) { return std::max(2 * period, 1.0); }

}  // namespace esao::program_support
