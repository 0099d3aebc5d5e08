// The simulator's clock on Windows: the performance counter from when the simulator is ready
// (or from the origin the 64-bit library gives a restarted server), the settings that fix it
// or make it tick (ESAOUSB_SIM_TIME, ESAOUSB_SIM_TICK), and waiting out a latency.
#pragma once

#include "simulator/simulation.h"

namespace esao::sim::runtime {

// ESAOUSB_SIM_TIME and ESAOUSB_SIM_TICK, read and checked; a value out of range is said
// and ignored.
Simulation::ClockSettings clock_settings();

// Time 0 is now: called once the load is done.
void start_clock();
// Seconds since time 0; 0 until the clock starts.
double real_seconds();
// Time 0 is now again (SimReset).
void restart_clock();

// Seconds of the performance counter, for how long something took.
double counter_seconds();

// Waits `ms` milliseconds (nothing for 0 or less).
void wait_milliseconds(double ms);

}  // namespace esao::sim::runtime
