// The panel's clock: the local time, read once when the panel starts and carried on by the
// steady clock, so that a record's times never jump (a clock set back, summer time) and go on
// across a library loaded again (each worker's readings count their `seconds` from its own
// start, for the chart). ESAO_PANEL_CLOCK ("2031-01-31T23:59:58") sets the local time it
// starts at, for tests and demonstrations of records that cross a day.
#pragma once

#include <cstdint>

namespace esao::panel {

// Now, as local ticks (100 ns since 1601-01-01 in the local zone).
int64_t local_ticks_now();
// The local zone's offset from UTC when the panel started, in minutes (east positive),
// which every timestamp of the run is written with.
int local_offset_minutes();
// Seconds since the panel's clock started, of a local time it gave.
double clock_seconds(int64_t local_ticks);

}  // namespace esao::panel
