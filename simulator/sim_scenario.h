// What each simulated input carries: a sensor code and a signal, from the built-in defaults
// or a scenario file. Plain C++, no Windows header; the driver operations in esaousb_sim.cpp
// evaluate these signals at the moment of each reading.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace esao::sim {

inline constexpr int kInputCount = 8;
inline constexpr int kOutputCount = 2;

enum class SignalKind {
  kConstant,      // volts_a
  kRaw,           // raw: the driver result itself, unscaled and unclamped
  kSine,          // volts_a + volts_b * sin(2 pi t / period)
  kRamp,          // volts_a to volts_b over period, then back to volts_a (saw-tooth)
  kNoise,         // volts_a + uniform noise of amplitude volts_b
  kFollowOutput,  // the voltage last set on `output` (0 V before any)
};

struct Signal {
  SignalKind kind = SignalKind::kConstant;
  double volts_a = 0.0;
  double volts_b = 0.0;
  double period = 1.0;  // seconds, > 0
  uint32_t raw = 0;
  int output = 0;
};

struct InputSetup {
  uint32_t sensor_code = 0;  // the full 32-bit result of DRVCodeCanal
  Signal signal;
};

struct Scenario {
  InputSetup inputs[kInputCount];
  uint32_t seed = 1;  // of the noise signals
};

// The interface as it looks with no scenario file: a catalogue sensor on every input and a
// mix of slow sines, a ramp, constants, noise, and input C1 wired to output 1.
Scenario default_scenario();

// Applies the lines of a scenario file to `scenario`. A line that cannot be read changes
// nothing and adds "line N: why" to `errors` (one message per line, '\n'-separated).
// Returns the number of such lines.
int apply_scenario(std::string_view text, Scenario& scenario, std::string& errors);

// One line of text per input describing its sensor code and signal, as a scenario file
// would write it ("input A0 sensor 31 sine 0 4 20").
std::string describe_input(const Scenario& scenario, int input);

// The converter's reading of a voltage: 0 points at -5 V, 4095 at +5 V, to the nearest
// point and saturating at both ends, as the real converter does.
uint32_t points_of_volts(double volts);

// The reading of `signal` at `seconds` since the start of the simulation. `noise_state` is
// the input's own generator (advanced by noise signals only); `output_volts` are the
// voltages last set on the two outputs. The caller runs this under a known x87 setting.
uint32_t raw_reading(const Signal& signal, double seconds, uint32_t& noise_state,
                     const double (&output_volts)[kOutputCount]);

// The starting state of the noise generator of an input.
uint32_t noise_seed(uint32_t seed, int input);

}  // namespace esao::sim
