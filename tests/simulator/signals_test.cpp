// The table of signals and what each signal reads.
#include "simulator/signals.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace esao::sim {
namespace {

// Checks the signals from their keywords to the numbers a driver would return. The table of syntax
// must match the enum row for row, volts must convert to converter points over -5 V to 5 V, and
// raw_reading() must give the right points for a signal at a given time. A SignalContext brings
// what a reading depends on besides the signal: the time, when the signal began, the top of the
// scale, the noise generator and the output voltages. The generator is the caller's variable and
// moves on with each noise reading, so calls that share one affect each other.
TEST(SignalTable, EveryKindHasOneRowAndEveryKeywordOneKind) {
  const SignalKind kinds[] = {SignalKind::kConstant, SignalKind::kSine,         SignalKind::kRamp,
                              SignalKind::kNoise,    SignalKind::kFollowOutput, SignalKind::kRaw,
                              SignalKind::kReplay};
  std::set<std::string> keywords;
  for (SignalKind kind : kinds) {
    int rows = 0;
    for (const SignalSyntax& row : signal_syntax()) rows += row.kind == kind;
    EXPECT_EQ(rows, 1) << static_cast<int>(kind);
    EXPECT_EQ(syntax_of(kind).kind, kind);
  }
  for (const SignalSyntax& row : signal_syntax()) {
    EXPECT_TRUE(keywords.insert(std::string(row.keyword)).second) << row.keyword;
    EXPECT_EQ(find_signal(row.keyword), &row);
    EXPECT_GE(row.argument_count, 1);
    EXPECT_LE(row.argument_count, kMaxSignalArguments);
  }
  EXPECT_EQ(signal_syntax().size(), std::size(kinds));
  EXPECT_EQ(find_signal("SINE"), &syntax_of(SignalKind::kSine));
  EXPECT_EQ(find_signal("sensor"), nullptr);
}

// The scale has 409.5 points per volt, counted from -5 V. So 4 V is 9 * 409.5 = 3685.5, which
// rounds up to 3686, and 0 V is 2047.5, giving 2048. Values beyond either end stop at 0 or at the
// top, and NaN reads as 0.
TEST(Signals, PointsOfVoltsRoundToNearestAndSaturate) {
  const struct {
    double volts;
    uint32_t top;
    uint32_t points;
  } cases[] = {{-5.0, 4095, 0},
               {-6.0, 4095, 0},
               {-1e300, 4095, 0},
               {5.0, 4095, 4095},
               {7.0, 4095, 4095},
               {0.0, 4095, 2048},
               {4.0, 4095, 3686},
               {1.75, 4095, 2764},
               {-4.873015873015873, 4095, 52},
               {2.5, 4095, 3071},
               {__builtin_nan(""), 4095, 0},
               // A converter that does not saturate at 12 bits goes on to 16.
               {7.0, 65535, 4914},
               {155.0, 65535, 65520},
               {1000.0, 65535, 65535},
               {-7.0, 65535, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(points_of_volts(c.volts, c.top), c.points) << c.volts << " top " << c.top;
  }
}

struct Reading {
  Signal signal;
  double seconds;
  uint32_t points;
};

// Arguments a signal does not use stay 0. A replay also needs its track, which the caller sets
// afterwards.
Signal signal(SignalKind kind, double a, double b = 0, double c = 0) {
  Signal s;
  s.kind = kind;
  s.arguments[0] = a;
  s.arguments[1] = b;
  s.arguments[2] = c;
  return s;
}

TEST(Signals, ReadingsFollowTheirDefinition) {
  // Output 0 is beyond the 5 V end of the scale and output 1 within it, so following them shows
  // both a saturated reading, 4095, and a plain one, 3071.
  const double outputs[kOutputCount] = {7.0, 2.5};
  uint32_t noise = noise_seed(1, 0);
  const Reading cases[] = {
      {signal(SignalKind::kConstant, 1.75), 123.0, 2764},
      {signal(SignalKind::kSine, 0, 4, 20), 5.0, 3686},    // the top, a quarter period in
      {signal(SignalKind::kSine, 0, 4, 20), 15.0, 410},    // the bottom: -4 V
      {signal(SignalKind::kSine, 0, 4, 20), 25.0, 3686},   // periodic
      {signal(SignalKind::kRamp, -2, 2, 10), 5.0, 2048},   // half-way
      {signal(SignalKind::kRamp, -2, 2, 10), 0.0, 1229},   // the start: -2 V
      {signal(SignalKind::kRamp, -2, 2, 10), 12.5, 1638},  // a quarter into the second period
      {signal(SignalKind::kFollowOutput, 1), 0.0, 3071},
      {signal(SignalKind::kFollowOutput, 0), 0.0, 4095},  // 7 V saturates
      {signal(SignalKind::kRaw, 4294967295.0), 0.0, 4294967295u},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(syntax_of(c.signal.kind).keyword);
    SignalContext context{c.seconds, 0.0, 4095, noise, outputs};
    EXPECT_EQ(raw_reading(c.signal, context), c.points) << c.seconds;
  }
  EXPECT_EQ(noise, noise_seed(1, 0));  // only noise signals advance the generator
}

TEST(Signals, AReplayPlaysFromWhenItsSignalBegan) {
  auto track = std::make_shared<Track>(Track{{0.0, 1.0, 2.0}, {10, 20, 30}});
  Signal replay = signal(SignalKind::kReplay, 0);
  replay.replay.track = track;
  const double outputs[kOutputCount] = {0, 0};
  uint32_t noise = 1;
  // The track is read at seconds minus since: 5.0 since 4.0 is 1 s in, giving 20. At 1.5 s it
  // still holds 20 rather than moving towards 30, past the end it stays at the last value, and
  // before its beginning, as at 3.0 since 4.0, it gives the first.
  for (const auto& [seconds, since, value] : {std::tuple{0.0, 0.0, 10u},
                                              {1.5, 0.0, 20u},
                                              {9.0, 0.0, 30u},
                                              {5.0, 4.0, 20u},
                                              {3.0, 4.0, 10u}}) {
    SignalContext context{seconds, since, 4095, noise, outputs};
    EXPECT_EQ(raw_reading(replay, context), value) << seconds << " since " << since;
  }
}

TEST(Signals, NoiseStaysInItsBandAndRepeatsFromItsSeed) {
  const double outputs[kOutputCount] = {0, 0};
  Signal noise = signal(SignalKind::kNoise, 1.0, 0.5);
  uint32_t first = noise_seed(7, 3), second = noise_seed(7, 3), other = noise_seed(8, 3);
  std::set<uint32_t> seen;
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    uint32_t a = raw_reading(noise, {0, 0, 4095, first, outputs});
    EXPECT_EQ(raw_reading(noise, {0, 0, 4095, second, outputs}), a);
    differs |= raw_reading(noise, {0, 0, 4095, other, outputs}) != a;
    EXPECT_GE(a, points_of_volts(0.5));
    EXPECT_LE(a, points_of_volts(1.5));
    seen.insert(a);
  }
  EXPECT_TRUE(differs);
  EXPECT_GT(seen.size(), 100u);
  // The band is filled on both sides of the mean, to near its edges.
  EXPECT_LT(*seen.begin(), points_of_volts(0.6));
  EXPECT_GT(*seen.rbegin(), points_of_volts(1.4));
  // xorshift would stay at 0 for ever: for every input, the one seed whose mix would start
  // its generator at 0 starts it elsewhere, and its noise moves.
  for (int input = 0; input < kInputCount; ++input) {
    // seed * 2654435761 == (input + 1) * 40503 (mod 2^32): the seed times the inverse.
    uint32_t inverse = 2654435761u;
    for (int i = 0; i < 5; ++i) inverse *= 2u - 2654435761u * inverse;
    uint32_t zeroing = static_cast<uint32_t>(input + 1) * 40503u * inverse;
    ASSERT_EQ(zeroing * 2654435761u ^ static_cast<uint32_t>(input + 1) * 40503u, 0u);
    uint32_t state = noise_seed(zeroing, input);
    EXPECT_NE(state, 0u) << input;
    std::set<uint32_t> drawn;
    for (int i = 0; i < 10; ++i) drawn.insert(next_random(state));
    EXPECT_EQ(drawn.size(), 10u) << input;
  }
  // Each input has a sequence of its own from one seed.
  std::set<uint32_t> seeds;
  for (int input = 0; input < kInputCount; ++input) seeds.insert(noise_seed(7, input));
  EXPECT_EQ(seeds.size(), static_cast<size_t>(kInputCount));
}

}  // namespace
}  // namespace esao::sim
