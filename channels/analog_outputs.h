// The two analog outputs: set in points or volts, read back from the library's memories,
// and named.
#pragma once

#include <cstdint>

namespace esao {

inline constexpr int32_t kOutputCount = 2;
constexpr bool is_output(int32_t channel) { return channel >= 0 && channel < kOutputCount; }

// Voltage that `sa` sends for a point value: points × 10 / 4095 (− 5 for output 1),
// in extended precision with rounding to nearest, rounded to double once; the same bits
// under any x87 setting. The tenfold is taken exactly (in 64 bits), so point values whose
// tenfold leaves the 32-bit range are still well defined. `output` is 0 or 1.
double volts_of_output_points(int32_t output, int32_t points);

// The same conversion computed at run time (never from the table); for tests.
double volts_of_output_points_computed(int32_t output, int32_t points);

// Sets an output in points and remembers their low 16 bits; returns the points, or 777
// for a channel other than 0 and 1 (no driver call, nothing remembered).
int32_t sa(int32_t channel, int32_t points);
// Sets an output to a voltage, handed to the driver and remembered unchanged (a signalling
// NaN as its quiet form); returns it, or -777.0 for a channel other than 0 and 1 (no driver
// call, nothing remembered).
double sad(int32_t channel, double volts);
// Read-backs from the memories; 777 and -777.0 for other channels.
int32_t rsa(int32_t channel);
double rsad(int32_t channel);
// Fixed output names; the empty text for other channels.
const char* nsa(int32_t channel);
const char* nsad(int32_t channel);

}  // namespace esao
