/*
 * Puts the integer channel operations behind arguments given as doubles. Each form turns its
 * channel into an optional 32-bit number with round_channel, then either hands that number to one
 * base operation or answers at once with a fixed value. Nothing is kept between calls, and the
 * rounding mode comes in with each one. Whether the channel exists is not checked here: 8.0 goes
 * on to the base operation as 8.
 */
#include "forms/double_forms.h"

#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "channels/binary_channels.h"
#include "forms/channel_rounding.h"

namespace esao {
namespace {

// The -777 of the binary operations as a double; exact, like every int32 converted.
constexpr double kInvalidBinaryDouble = static_cast<double>(kInvalidBinary);

}  // namespace

double eadouble(const double& channel, Rounding mode) {
  const std::optional<int32_t> input = round_channel(channel, mode);
  // The test asks whether a number is held, not whether it is nonzero, so channel 0 is still read.
  return input ? ead(*input) : kInvalidVolts;
}

const char* neadouble(const double& channel, Rounding mode, NameText& area) {
  const std::optional<int32_t> input = round_channel(channel, mode);
  // Without a channel `area` is left unwritten, so callers must use the returned pointer rather
  // than `area`.
  return input ? nead(*input, area) : kEmptyText;
}

double sadouble(const double& channel, const double& volts, Rounding mode) {
  const std::optional<int32_t> output = round_channel(channel, mode);
  return output ? sad(*output, volts) : kInvalidVolts;
}

const char* nsadouble(const double& channel, Rounding mode) {
  const std::optional<int32_t> output = round_channel(channel, mode);
  return output ? nsad(*output) : kEmptyText;
}

double rsadouble(const double& channel, Rounding mode) {
  const std::optional<int32_t> output = round_channel(channel, mode);
  return output ? rsad(*output) : kInvalidVolts;
}

double ebdouble(const double& channel, Rounding mode) {
  const std::optional<int32_t> input = round_channel(channel, mode);
  return input ? static_cast<double>(eb(*input)) : kInvalidBinaryDouble;
}

const char* nebdouble(const double& channel, Rounding mode) {
  const std::optional<int32_t> input = round_channel(channel, mode);
  return input ? neb(*input) : kEmptyText;
}

double sbdouble(const double& channel, const double& state, Rounding mode) {
  const std::optional<int32_t> relay = round_channel(channel, mode);
  const std::optional<int32_t> relay_state = round_channel(state, mode);
  // Both must hold a number before the relay is touched. With rounding to nearest, a state of 0.5
  // ties to 0 and 1.5 to 2, and sb receives that integer as it is.
  if (!relay || !relay_state) return kInvalidBinaryDouble;
  return static_cast<double>(sb(*relay, *relay_state));
}

const char* nsbdouble(const double& channel, Rounding mode) {
  const std::optional<int32_t> relay = round_channel(channel, mode);
  return relay ? nsb(*relay) : kEmptyText;
}

double rsbdouble(const double& channel, Rounding mode) {
  const std::optional<int32_t> relay = round_channel(channel, mode);
  return relay ? static_cast<double>(rsb(*relay)) : kInvalidBinaryDouble;
}

}  // namespace esao
