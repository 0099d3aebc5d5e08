#include "channels/analog_outputs.h"

#include <array>
#include <cassert>

#include "channels/analog_inputs.h"
#include "channels/binary_channels.h"
#include "channels/library_state.h"
#include "driver/driver.h"
#include "fpu/x87.h"

namespace esao {
namespace {

// Output 0 for the 12-bit point values, as a table for the same reason as the inputs' one:
// the compiler evaluates `long double` constants in the x87 extended format with rounding
// to nearest, and a lookup needs no switch of the caller's x87 setting. Output 1 spans
// -5..+5 V exactly as the inputs do, so its table is theirs. A unit test holds both
// against the run-time computation.
constexpr std::array<double, 4096> kOutput0VoltsOfPoints = [] {
  std::array<double, 4096> table{};
  for (uint32_t points = 0; points < table.size(); ++points) {
    table[points] = static_cast<double>(static_cast<long double>(points * 10) / 4095.0L);
  }
  return table;
}();

constexpr const char* kPointsNames[kOutputCount] = {"SA0 jaune (0..4095)", "SA1 verte (0..4095)"};
constexpr const char* kVoltsNames[kOutputCount] = {"SA0 jaune (0..10volts)",
                                                   "SA1 verte (-5..+5volts)"};

}  // namespace

double volts_of_output_points_computed(int32_t output, int32_t points) {
  x87::ExtendedPrecision extended;
  assert(is_output(output));
  // |points × 10| < 2^35: exact in 64 bits, and exact in the 64-bit significand. Volatile
  // so the division is neither folded nor moved out of the guarded scope.
  volatile long double tenfold = static_cast<long double>(int64_t{points} * 10);
  long double volts = tenfold / 4095.0L;
  if (output == 1) volts -= 5.0L;
  return x87::to_double(volts);
}

double volts_of_output_points(int32_t output, int32_t points) {
  assert(is_output(output));
  if (points >= 0 && points < static_cast<int32_t>(kOutput0VoltsOfPoints.size())) {
    return output == 0 ? kOutput0VoltsOfPoints[points]
                       : volts_of_points(static_cast<uint16_t>(points));
  }
  return volts_of_output_points_computed(output, points);
}

int32_t sa(int32_t channel, int32_t points) {
  if (!is_output(channel)) return kInvalidAnalogPoints;
  driver.set_value(channel, volts_of_output_points(channel, points));
  (channel == 0 ? MEMOSA0 : MEMOSA1) = static_cast<uint16_t>(points);
  return points;
}

double sad(int32_t channel, double volts) {
  if (!is_output(channel)) return kInvalidVolts;
  // Every other voltage goes on bit for bit. A signalling NaN cannot: on the 32-bit target
  // handing it to the driver and back to the caller loads it into an x87 register, which
  // raises the invalid-operation exception a host may have unmasked. It is quieted here,
  // before any such load and the same on every target, to the NaN that load would make.
  const double passed = x87::quiet_signaling_nan(x87::caller_double(volts));
  driver.set_value(channel, passed);
  (channel == 0 ? MEMOSAD0 : MEMOSAD1) = passed;
  return passed;
}

int32_t rsa(int32_t channel) {
  if (!is_output(channel)) return kInvalidAnalogPoints;
  return channel == 0 ? MEMOSA0 : MEMOSA1;
}

double rsad(int32_t channel) {
  if (!is_output(channel)) return kInvalidVolts;
  return channel == 0 ? MEMOSAD0 : MEMOSAD1;
}

const char* nsa(int32_t channel) { return is_output(channel) ? kPointsNames[channel] : kEmptyText; }

const char* nsad(int32_t channel) { return is_output(channel) ? kVoltsNames[channel] : kEmptyText; }

}  // namespace esao
