// The signals an unscripted input can carry, and their syntax in a scenario file: one table
// that the scenario reader, the describer and the documentation's list all come from.
// Plain C++, no Windows header.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "host_common/inputs.h"

namespace esao::sim {

using host::kInputCount;
using host::kOutputCount;

enum class SignalKind {
  kConstant,
  kSine,
  kRamp,
  kNoise,
  kFollowOutput,
  kRaw,
};

// What an argument of a signal is, which says how it is read, checked and written back.
enum class ArgumentKind {
  kVolts,         // a finite number of volts
  kSeconds,       // a period: a number of seconds above 0
  kDriverResult,  // a whole number 0..4294967295, decimal or 0x hexadecimal
  kOutput,        // the word "output" and then 0 or 1
};

inline constexpr int kMaxSignalArguments = 3;

struct ArgumentSyntax {
  ArgumentKind kind;
  std::string_view name;  // as the documentation writes it: "PERIOD"
  std::string_view what;  // as a message names it: "period seconds"
};

struct SignalSyntax {
  SignalKind kind;
  std::string_view keyword;
  int argument_count;
  ArgumentSyntax arguments[kMaxSignalArguments];
  std::string_view reading;  // what the input reads, for the documentation
};

// Every signal, in the order the documentation lists them.
std::span<const SignalSyntax> signal_syntax();

// The row of a kind, and the row a scenario word names (any case), or nullptr.
const SignalSyntax& syntax_of(SignalKind kind);
const SignalSyntax* find_signal(std::string_view keyword);

// A signal: its kind and its arguments, in the order of its row of the table. Volts and
// seconds are kept as given; a driver result or an output number is held exactly (every
// 32-bit value is a double).
struct Signal {
  SignalKind kind = SignalKind::kConstant;
  double arguments[kMaxSignalArguments] = {0.0, 0.0, 0.0};
};

// The converter's reading of a voltage: 0 points at -5 V, 4095 at +5 V, to the nearest
// point and saturating at both ends, as the real converter does.
uint32_t points_of_volts(double volts);

// The starting state of the noise generator of an input.
uint32_t noise_seed(uint32_t seed, int input);

// The reading of `signal` at `seconds` since the start of the simulation. `noise_state` is
// the input's own generator (advanced by noise signals only); `output_volts` are the
// voltages last set on the two outputs. The caller runs this under a known x87 setting.
uint32_t raw_reading(const Signal& signal, double seconds, uint32_t& noise_state,
                     const double (&output_volts)[kOutputCount]);

}  // namespace esao::sim
