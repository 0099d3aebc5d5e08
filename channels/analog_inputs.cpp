#include "channels/analog_inputs.h"

#include <array>

#include "driver/driver.h"
#include "fpu/x87.h"

namespace esao {
namespace {

// The converter delivers 12 bits, so the conversion of 0..4095 is a table. The compiler
// evaluates `long double` constants in the x87 extended format with rounding to nearest,
// which is exactly the arithmetic the conversion is defined in; a unit test holds every
// entry against the run-time computation. Reading the table needs no switch of the
// caller's x87 setting, which would cost more than the driver call.
constexpr double volts_in_extended(uint32_t points) {
  return static_cast<double>(static_cast<long double>(points * 10) / 4095.0L - 5.0L);
}

constexpr std::array<double, 4096> kVoltsOfConverterPoints = [] {
  std::array<double, 4096> table{};
  for (uint32_t points = 0; points < table.size(); ++points) {
    table[points] = volts_in_extended(points);
  }
  return table;
}();

}  // namespace

double volts_of_points_computed(uint16_t points) {
  x87::ExtendedPrecision extended;
  // points × 10 cannot overflow 32 bits for a 16-bit reading.
  volatile long double tenfold = static_cast<long double>(uint32_t{points} * 10);
  return x87::to_double(tenfold / 4095.0L - 5.0L);
}

double volts_of_points(uint16_t points) {
  if (points < kVoltsOfConverterPoints.size()) return kVoltsOfConverterPoints[points];
  return volts_of_points_computed(points);
}

int32_t ea(int32_t channel) {
  if (!is_input(channel)) return kInvalidAnalogPoints;
  return static_cast<int32_t>(driver.contents(channel) & 0xFFFFu);
}

double ead(int32_t channel) {
  if (!is_input(channel)) return kInvalidVolts;
  return volts_of_points(static_cast<uint16_t>(driver.contents(channel)));
}

}  // namespace esao
