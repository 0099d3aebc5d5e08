// The signals an unscripted input can carry, and their syntax in a scenario file: one table
// that the scenario reader, the describer and the documentation's list all come from.
// Plain C++, no Windows header.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "program_support/inputs.h"
#include "simulator/replay.h"

namespace esao::sim {

using program_support::kInputCount;
using program_support::kOutputCount;

enum class SignalKind {
  kConstant,
  kSine,
  kRamp,
  kNoise,
  kFollowOutput,
  kRaw,
  kReplay,
};

// What an argument of a signal is, which says how it is read, checked and written back.
enum class ArgumentKind {
  kVolts,         // a number of volts, kVoltsLimit at most either way
  kSeconds,       // a period: kShortestPeriod..kLongestPeriod seconds
  kDriverResult,  // a whole number 0..4294967295, decimal or 0x hexadecimal
  kOutput,        // the word "output" and then 0 or 1
  kFile,          // a path, in double quotes when it holds spaces or '#'
};

inline constexpr double kVoltsLimit = 1000.0;
inline constexpr double kShortestPeriod = 0.001;
inline constexpr double kLongestPeriod = 1e6;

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
  std::string_view options;  // optional words after the arguments, as documented; or ""
  std::string_view reading;  // what the input reads, for the documentation
};

// Every signal, in the order the documentation lists them.
std::span<const SignalSyntax> signal_syntax();

// The row of a kind, and the row a scenario word names (any case), or nullptr.
const SignalSyntax& syntax_of(SignalKind kind);
const SignalSyntax* find_signal(std::string_view keyword);

// A replayed track, and how it is played.
struct Replay {
  std::shared_ptr<const Track> track;
  std::string file;    // as the scenario wrote it
  std::string column;  // as the scenario wrote it; "" for the default
  bool loop = false;
  bool linear = false;
  // The line that set it: lines that play the same file share its track, yet each line
  // that takes effect starts its replay again.
  int line = 0;
};

// A signal: its kind and its arguments, in the order of its row of the table. Volts and
// seconds are kept as given; a driver result or an output number is held exactly (every
// 32-bit value is a double).
struct Signal {
  SignalKind kind = SignalKind::kConstant;
  double arguments[kMaxSignalArguments] = {0.0, 0.0, 0.0};
  Replay replay;  // kReplay only

  bool operator==(const Signal& other) const;
};

// The converter's reading of a voltage: 0 points at -5 V, 4095 at +5 V, to the nearest
// point and saturating at both ends, as the real converter does; `top` is where it
// saturates (a converter that does not clamp at 12 bits saturates at 65535).
uint32_t points_of_volts(double volts, uint32_t top = 4095);

// The starting state of the noise generator of an input.
uint32_t noise_seed(uint32_t seed, int input);
// The next number of a generator (xorshift32: cheap, and the same sequence on every run).
uint32_t next_random(uint32_t& state);

// What a signal reads from.
struct SignalContext {
  double seconds;   // since the start of the simulation
  double since;     // when the signal began (the replay's time 0)
  uint32_t top;     // where the converter saturates
  uint32_t& noise;  // the input's own generator, advanced by noise signals only
  const double (&output_volts)[kOutputCount];  // last set on the two outputs; 0 before
};

// The reading of `signal`. The caller runs this under a known x87 setting.
uint32_t raw_reading(const Signal& signal, const SignalContext& context);

}  // namespace esao::sim
