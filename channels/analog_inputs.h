// The eight analog inputs, read as raw converter points or as volts.
#pragma once

#include <cstdint>

namespace esao {

// Invalid-channel values of the analog operations.
inline constexpr int32_t kInvalidAnalogPoints = 777;
inline constexpr double kInvalidVolts = -777.0;

inline constexpr int32_t kInputCount = 8;
constexpr bool is_input(int32_t channel) { return channel >= 0 && channel < kInputCount; }

// volts = points × 10 / 4095 − 5, the division and the subtraction in extended precision
// with rounding to nearest, rounded to double once. The same bits under any x87 setting.
double volts_of_points(uint16_t points);

// The same conversion computed at run time (never from the table); for tests.
double volts_of_points_computed(uint16_t points);

// Raw reading of an input: the low 16 bits of the driver's result; 777 for a channel
// outside 0..7, without calling the driver.
int32_t ea(int32_t channel);

// Reading of an input in volts; -777.0 for a channel outside 0..7, without a driver call.
double ead(int32_t channel);

}  // namespace esao
