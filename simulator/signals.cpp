#include "simulator/signals.h"

#include <cmath>

#include "program_support/words.h"

namespace esao::sim {
namespace {

constexpr ArgumentSyntax volts(std::string_view name, std::string_view what) {
  return {ArgumentKind::kVolts, name, what};
}
constexpr ArgumentSyntax kPeriod = {ArgumentKind::kSeconds, "PERIOD", "period seconds"};

// The position of an argument in its row is its index in Signal::arguments: for sine, MEAN is
// a[0], AMPLITUDE a[1] and PERIOD a[2] in raw_reading. Reordering a row means changing its formula
// too.
constexpr SignalSyntax kSignals[] = {
    {SignalKind::kConstant, "constant", 1, {volts("V", "a voltage")}, "", "V volts"},
    {SignalKind::kSine,
     "sine",
     3,
     {volts("MEAN", "mean volts"), volts("AMPLITUDE", "amplitude volts"), kPeriod},
     "",
     "MEAN + AMPLITUDE · sin(2π t / PERIOD) volts, t in seconds"},
    {SignalKind::kRamp,
     "ramp",
     3,
     {volts("FROM", "start volts"), volts("TO", "end volts"), kPeriod},
     "",
     "from FROM to TO volts over PERIOD seconds, then back to FROM"},
    {SignalKind::kNoise,
     "noise",
     2,
     {volts("MEAN", "mean volts"), volts("AMPLITUDE", "amplitude volts")},
     "",
     "MEAN ± AMPLITUDE volts, uniform; the same sequence on every run"},
    {SignalKind::kFollowOutput,
     "follows",
     1,
     {{ArgumentKind::kOutput, "output N", "an output"}},
     "",
     "the voltage last set on output N (0 or 1) by the library; 0 V before"},
    {SignalKind::kRaw,
     "raw",
     1,
     {{ArgumentKind::kDriverResult, "R", "a driver reading"}},
     "",
     "the raw driver result R itself (0..4294967295), not scaled or clamped"},
    {SignalKind::kReplay,
     "replay",
     1,
     {{ArgumentKind::kFile, "FILE", "a file to replay"}},
     "[COLUMN] [hold|loop] [step|linear]",
     "one column of a record (`ESAOUSB_SIM_RECORD`) or of `probe watch --csv` output, played "
     "from its time 0 when the line takes effect; see Replay"},
};

}  // namespace

std::span<const SignalSyntax> signal_syntax() { return kSignals; }

const SignalSyntax& syntax_of(SignalKind kind) {
  for (const SignalSyntax& row : kSignals) {
    if (row.kind == kind) return row;
  }
  return kSignals[0];  // every kind has a row; a test holds the table to that
}

const SignalSyntax* find_signal(std::string_view keyword) {
  for (const SignalSyntax& row : kSignals) {
    if (program_support::same_word(keyword, row.keyword)) return &row;
  }
  return nullptr;
}

bool Signal::operator==(const Signal& other) const {
  for (int i = 0; i < kMaxSignalArguments; ++i) {
    if (!(arguments[i] == other.arguments[i])) return false;
  }
  return kind == other.kind && replay.track == other.replay.track &&
         replay.line == other.replay.line && replay.loop == other.replay.loop &&
         replay.linear == other.replay.linear;
}

uint32_t points_of_volts(double volts, uint32_t top) {
  if (!(volts > -5.0)) return 0;  // NaN reads as the bottom of the scale
  double points = std::round((volts + 5.0) * (4095.0 / 10.0));
  // Saturation is tested before the cast, since converting a double too large for 32 bits is
  // undefined. 0 V gives 5 · 409.5 = 2047.5, rounded away from zero to 2048; 12 V gives 6962 when
  // top is 65535, but 4095 when top is 4095.
  return points >= top ? top : static_cast<uint32_t>(points);
}

uint32_t noise_seed(uint32_t seed, int input) {
  uint32_t x = seed * 2654435761u ^ static_cast<uint32_t>(input + 1) * 40503u;
  // Zero must not leave here: next_random maps 0 to 0, so the noise would stand still.
  return x == 0 ? 0x9E3779B9u : x;
}

uint32_t next_random(uint32_t& state) {
  uint32_t x = state;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  state = x;
  return x;
}

uint32_t raw_reading(const Signal& signal, const SignalContext& context) {
  constexpr double kTwoPi = 6.283185307179586;
  const double* a = signal.arguments;
  double t = context.seconds;
  switch (signal.kind) {
    case SignalKind::kConstant:
      return points_of_volts(a[0], context.top);
    case SignalKind::kSine: {
      // The remainder is taken before the division, so the sine gets an angle within one turn
      // however long the simulation has run.
      double phase = std::fmod(t, a[2]) / a[2];
      return points_of_volts(a[0] + a[1] * std::sin(kTwoPi * phase), context.top);
    }
    case SignalKind::kRamp: {
      double phase = std::fmod(t, a[2]) / a[2];
      return points_of_volts(a[0] + (a[1] - a[0]) * phase, context.top);
    }
    case SignalKind::kNoise: {
      uint32_t x = next_random(context.noise);
      double unit = static_cast<double>(x >> 8) * (1.0 / 16777216.0);  // [0, 1)
      return points_of_volts(a[0] + a[1] * (2.0 * unit - 1.0), context.top);
    }
    case SignalKind::kFollowOutput:
      // The argument indexes the array directly, so it must already be 0 or 1.
      return points_of_volts(context.output_volts[static_cast<int>(a[0])], context.top);
    case SignalKind::kRaw:
      return static_cast<uint32_t>(a[0]);
    case SignalKind::kReplay:
      if (!signal.replay.track) return 0;
      // Replay time counts from `since`: a replay begun at 30 s is at its own 2 s when the
      // simulation reaches 32 s.
      return track_value(*signal.replay.track, t - context.since, signal.replay.loop,
                         signal.replay.linear);
  }
  return 0;
}

}  // namespace esao::sim
