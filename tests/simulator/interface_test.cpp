// The simulated interface: what the driver operations answer under a scenario and its
// changes over time, its faults, scripted readings and codes, the outputs, and the call log.
#include "simulator/interface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "tests/simulator/scenario_fixture.h"

namespace esao::sim {
namespace {

using testing::bits_of;

// The text is read over default_scenario(), so a test writes just the lines that differ and the
// rest, such as A0's sensor 31, stays as built in. A refused text fails the test with the reader's
// messages, yet the scenario is still returned and the test runs on: look at that first failure
// before the later ones.
Scenario scenario_of(std::string_view text, const testing::Files& files = {}) {
  testing::Read r = testing::read(text, files, default_scenario());
  EXPECT_TRUE(r.accepted) << r.errors.text();
  return r.scenario;
}

// An interface running `text` over the built-in inputs, as the clock reads `seconds`.
struct Simulated : Interface {
  explicit Simulated(std::string_view text = "", double seconds = 0.0,
                     const testing::Files& files = {}) {
    // The scenario is put in place with the clock already at `seconds`. With 10.0, a line 'at 5
    // ...' is due and takes effect, while 'at 50 ...' stays pending.
    use_scenario(scenario_of(text, files), seconds);
  }
};

TEST(Interface, StartsWithTheBuiltInInputs) {
  Interface simulated;
  EXPECT_EQ(simulated.sensor_code(0, 0), 31u);
  EXPECT_EQ(simulated.sensor_code(5, 0), 255u);
  // A quarter of the 20 s period puts the sine at 0 + 4 V. The converter spreads -5..5 V over
  // 0..4095 points, so 4 V gives (4 + 5) * 409.5 = 3685.5, rounded to 3686.
  EXPECT_EQ(simulated.reading(0, 5.0), 3686u);  // sine 0 4 20 at its top
  EXPECT_EQ(simulated.reading(3, 0.0), 2764u);  // constant 1.75
  EXPECT_EQ(simulated.describe_input(5), "input C1 sensor 255 follows output 1");
  EXPECT_EQ(simulated.describe_interface(), "");
  EXPECT_EQ(simulated.active_faults(), "");
  EXPECT_EQ(simulated.latency_ms(), 0.0);
}

TEST(Interface, ChannelsOutsideTheInputsReadZero) {
  Interface simulated;
  // 0x10000 has low 16 bits of 0, so a reading that cut its channel to 16 bits would answer for A0
  // here. Readings and descriptions go by the whole 32-bit number, unlike the sensor codes below.
  for (int32_t channel : {-1, 8, 0x10000, INT32_MIN}) {
    EXPECT_EQ(simulated.reading(channel, 0), 0u) << channel;
    EXPECT_EQ(simulated.describe_input(channel), "") << channel;
  }
  // Only the low 16 bits of a sensor code's channel count.
  EXPECT_EQ(simulated.sensor_code(0x10005, 0), 255u);
  EXPECT_EQ(simulated.sensor_code(8, 0), 0u);
}

TEST(Interface, ScriptedResultsOverrideTheScenarioUntilReset) {
  // A glitch share of 1 spikes each reading and `stuck` holds one, so a fault that reached the
  // scripted value would show in the two readings below.
  Simulated simulated("input B0 stuck glitch 1 100");
  simulated.script_reading(2, 0x12345678u);
  simulated.script_sensor_code(2, 0xABCD0012u);
  simulated.script_reading(8, 1);  // ignored
  EXPECT_EQ(simulated.reading(2, 0), 0x12345678u);
  EXPECT_EQ(simulated.reading(2, 1), 0x12345678u);  // no fault touches a scripted reading
  EXPECT_EQ(simulated.sensor_code(2, 0), 0xABCD0012u);
  // A scripted description gives the code in hexadecimal and the reading in decimal, and leaves
  // out the signal and the faults. 0x12345678 is 305419896.
  EXPECT_EQ(simulated.describe_input(2), "input B0 sensor 0xABCD0012 raw 305419896 (scripted)");
  simulated.reset();
  // The text names neither a sensor nor a signal for B0, so after the reset these two come from
  // the built-in inputs and the faults from the text.
  EXPECT_EQ(simulated.sensor_code(2, 0), 18u);
  EXPECT_EQ(simulated.describe_input(2), "input B0 sensor 18 sine 1.2 0.3 60 stuck glitch 1 100");
}

TEST(Interface, InputsFollowTheOutputsTheyAreWiredTo) {
  Simulated simulated("input D0 follows output 0");
  EXPECT_EQ(simulated.reading(5, 0), 2048u);  // 0 V before any output is set
  uint64_t bits = 0;
  // An output not yet set reports false rather than the bits of 0 V, although the input that
  // follows it already reads as 0 V: 5 * 409.5 = 2047.5, rounded to 2048.
  EXPECT_FALSE(simulated.output_bits(1, bits));
  EXPECT_TRUE(simulated.set_output(1, bits_of(2.5), 0));
  EXPECT_TRUE(simulated.set_output(0x10000, bits_of(7.0), 0));  // output 0: low 16 bits
  EXPECT_FALSE(simulated.set_output(2, bits_of(1.0), 0));       // no such output
  // C1 follows output 1 by the built-in inputs: 7.5 * 409.5 = 3071.25 gives 3071. D0 follows
  // output 0, where 7 V would make 4914 points and stops at the converter's top, 4095.
  EXPECT_EQ(simulated.reading(5, 0), 3071u);
  EXPECT_EQ(simulated.reading(6, 0), 4095u);
  ASSERT_TRUE(simulated.output_bits(1, bits));
  EXPECT_EQ(bits, bits_of(2.5));
  EXPECT_FALSE(simulated.output_bits(2, bits));
  simulated.reset();
  EXPECT_FALSE(simulated.output_bits(1, bits));
}

TEST(Interface, AnOutputThatIgnoresKeepsWhatItHad) {
  Simulated simulated("at 10 output 1 ignores\nat 20 output 1 works");
  EXPECT_TRUE(simulated.set_output(1, bits_of(2.5), 0));
  // The change due at 10 s takes effect within this call, before the output is written, so the
  // -2.5 V is refused with false and the stored bits stay those of 2.5 V.
  EXPECT_FALSE(simulated.set_output(1, bits_of(-2.5), 10));
  EXPECT_EQ(simulated.reading(5, 10), 3071u);  // C1 still at 2.5 V
  // The state in force comes first, then the changes still to come, with their times.
  EXPECT_EQ(simulated.describe_interface(), "output 1 ignores\nat 20 output 1 works\n");
  uint64_t bits;
  ASSERT_TRUE(simulated.output_bits(1, bits));
  EXPECT_EQ(bits, bits_of(2.5));
  EXPECT_TRUE(simulated.set_output(1, bits_of(-2.5), 20));
  EXPECT_EQ(simulated.reading(5, 20), 1024u);
  EXPECT_TRUE(simulated.set_output(0, bits_of(1.0), 20));  // the other output never ignored
}

TEST(Interface, AnUnpluggedInterfaceReadsItsUnpluggedValuesAndTakesNoOutput) {
  Simulated simulated("at 1 unplug\nat 2 plug");
  EXPECT_EQ(simulated.reading(3, 0.5), 2764u);
  // This 1 V is the value to find again after the plug at 2 s. The 3 V sent at 1.5 s is refused,
  // so C1 must then read 6 * 409.5 = 2457 points, not the 3276 of 3 V.
  EXPECT_TRUE(simulated.set_output(1, bits_of(1.0), 0.5));
  for (int channel = 0; channel < kInputCount; ++channel) {
    EXPECT_EQ(simulated.reading(channel, 1.0), kUnpluggedReading);
    EXPECT_EQ(simulated.sensor_code(channel, 1.0), kUnpluggedCode);
  }
  EXPECT_EQ(simulated.reading(8, 1.0), 0u);  // still no such input
  EXPECT_FALSE(simulated.set_output(1, bits_of(3.0), 1.5));
  EXPECT_EQ(simulated.describe_input(3), "input B1 sensor 28 constant 1.75 (unplugged)");
  EXPECT_EQ(simulated.describe_interface(), "unplug\nat 2 plug\n");
  // Plugged again: the scenario's inputs, and the output as it was before.
  EXPECT_EQ(simulated.reading(3, 2.0), 2764u);
  EXPECT_EQ(simulated.sensor_code(3, 2.0), 28u);
  EXPECT_EQ(simulated.reading(5, 2.0), points_of_volts(1.0));

  // The second line replaces kUnpluggedReading and kUnpluggedCode for this scenario.
  Simulated configured("unplug\nunplugged reading 0 code 0x0000FFFF");
  EXPECT_EQ(configured.reading(0, 0), 0u);
  EXPECT_EQ(configured.sensor_code(0, 0), 0xFFFFu);
  configured.script_reading(0, 5);  // the interface is unplugged: scripting does not reach it
  EXPECT_EQ(configured.reading(0, 0), 0u);
}

TEST(Interface, ScheduledChangesApplyWhenTheClockReachesThemAndAgainAfterAReset) {
  Simulated simulated(
      "input A0 raw 1\n"
      "at 5 input A0 raw 2\n"
      "at 5 input A1 sensor 77\n"
      "at 7.5 input A0 raw 3\n");
  std::vector<std::string> told;
  // The callback is told of a change when a call's time reaches it, not when the scenario is read.
  // The text carries the time, the line number in the scenario and the statement, and two changes
  // of the same time come in the order of their lines.
  simulated.on_change([&](const std::string& change) { told.push_back(change); });
  EXPECT_EQ(simulated.reading(0, 4.999), 1u);
  EXPECT_EQ(simulated.reading(0, 5.0), 2u);
  EXPECT_EQ(simulated.sensor_code(1, 5.0), 77u);
  EXPECT_EQ(simulated.describe_interface(), "at 7.5 input A0 raw 3\n");
  EXPECT_EQ(simulated.reading(0, 100), 3u);
  EXPECT_EQ(told, (std::vector<std::string>{"at 5 s, line 2: input A0 raw 2",
                                            "at 5 s, line 3: input A1 sensor 77",
                                            "at 7.5 s, line 4: input A0 raw 3"}));
  // A reset puts back the starting inputs and makes the changes pending again, so the clock may
  // restart at 0 after it.
  simulated.reset();
  EXPECT_EQ(simulated.reading(0, 0), 1u);
  EXPECT_EQ(simulated.sensor_code(1, 0), 8u);
  // A scenario put in place late applies what is due at once.
  Simulated late("at 5 input A0 raw 2\nat 50 input A0 raw 3", 10.0);
  EXPECT_EQ(late.reading(0, 10.0), 2u);
}

TEST(Interface, AStuckInputHoldsTheReadingItHadWhenTheFaultBegan) {
  Simulated simulated("input A0 ramp -5 5 10\nat 4 input A0 stuck\nat 8 input A0 healthy");
  // The ramp climbs from -5 to 5 V in 10 s, 1 V a second, so it stands at -3 V at 2 s and -1 V at
  // 4 s. At 6 s it would be at 1 V, but the input is held at -1 V.
  EXPECT_EQ(simulated.reading(0, 2.0), points_of_volts(-3.0));
  EXPECT_EQ(simulated.reading(0, 4.0), points_of_volts(-1.0));
  EXPECT_EQ(simulated.reading(0, 6.0), points_of_volts(-1.0));
  EXPECT_EQ(simulated.describe_input(0), "input A0 sensor 31 ramp -5 5 10 stuck");
  EXPECT_EQ(simulated.active_faults(), "input A0 sensor 31 ramp -5 5 10 stuck\n");
  // The ramp runs on beneath the fault: once healthy, the input reads the 4 V of 9 s and does not
  // resume from the held -1 V.
  EXPECT_EQ(simulated.reading(0, 9.0), points_of_volts(4.0));
  // Stuck again later: at the reading of then, not the one it had the first time.
  Simulated twice(
      "input A0 ramp -5 5 10\nat 4 input A0 stuck\nat 6 input A0 healthy\n"
      "at 8 input A0 stuck");
  EXPECT_EQ(twice.reading(0, 4.0), points_of_volts(-1.0));
  EXPECT_EQ(twice.reading(0, 7.0), points_of_volts(2.0));
  EXPECT_EQ(twice.reading(0, 8.0), points_of_volts(3.0));
  EXPECT_EQ(twice.reading(0, 9.5), points_of_volts(3.0));
}

TEST(Interface, GlitchesSpikeTheirShareOfReadingsByTheirSize) {
  Simulated simulated("input B1 constant 0 glitch 0.1 500");
  const uint32_t calm = points_of_volts(0.0);
  int spikes = 0;
  std::set<uint32_t> values;
  for (int i = 0; i < 10000; ++i) {
    uint32_t value = simulated.reading(3, i * 0.001);
    values.insert(value);
    spikes += value != calm;
  }
  EXPECT_EQ(values, (std::set<uint32_t>{calm - 500, calm, calm + 500}));
  // A share of 0.1 over 10000 readings expects 1000 spikes with a standard deviation of 30, so
  // these bounds lie more than six deviations away.
  EXPECT_GT(spikes, 800);
  EXPECT_LT(spikes, 1200);
  // Every reading, and a spike saturates as the converter does.
  Simulated always("input B1 constant 4.9 glitch 1 500\ninput B0 raw 65500 glitch 1 500");
  std::set<uint32_t> top;
  for (int i = 0; i < 100; ++i) top.insert(always.reading(3, 0));
  EXPECT_EQ(top, (std::set<uint32_t>{points_of_volts(4.9) - 500, 4095}));
  std::set<uint32_t> raw;
  for (int i = 0; i < 100; ++i) raw.insert(always.reading(2, 0));
  EXPECT_EQ(raw, (std::set<uint32_t>{65000, 65535}));
  // The same seed, the same spikes.
  Simulated again("input B1 constant 0 glitch 0.1 500");
  Simulated first("input B1 constant 0 glitch 0.1 500");
  Simulated other("seed 2\ninput B1 constant 0 glitch 0.1 500");
  bool differs = false;
  for (int i = 0; i < 200; ++i) {
    // Each interface is read once per turn, because a reading draws from its noise: an extra call
    // on one of them would put the sequences out of step.
    uint32_t a = first.reading(3, 0);
    EXPECT_EQ(again.reading(3, 0), a);
    differs |= other.reading(3, 0) != a;
  }
  EXPECT_TRUE(differs);
}

TEST(Interface, GarbageFillsTheUpperBitsAndLeavesTheReading) {
  Simulated simulated("input A0 constant 0 garbage 0xABCD\ninput A1 constant 0 garbage random");
  // The garbage sits above bit 15, so a caller gets the reading back by masking with 0xFFFF, as
  // the loop below does.
  EXPECT_EQ(simulated.reading(0, 0), 0xABCD0000u | points_of_volts(0.0));
  std::set<uint32_t> highs;
  for (int i = 0; i < 50; ++i) {
    uint32_t value = simulated.reading(1, 0);
    EXPECT_EQ(value & 0xFFFF, points_of_volts(0.0));
    highs.insert(value >> 16);
  }
  // Fifty random draws may repeat a value, hence more than 40 distinct ones and not exactly 50.
  EXPECT_GT(highs.size(), 40u);
  // All 16 low bits stay, beyond the converter's 12 too.
  Simulated wide("input A0 raw 0xF123 garbage 0xABCD");
  EXPECT_EQ(wide.reading(0, 0), 0xABCDF123u);
}

TEST(Interface, AnUnclampedConverterReadsBeyondTwelveBits) {
  Simulated simulated(
      "input A0 constant 7 unclamped\ninput A1 constant 7\n"
      "input B0 follows output 0 unclamped");
  // 7 V gives 12 * 409.5 = 4914, which the clamped A1 cuts to 4095. The same holds for an input
  // wired to an output: 10 V gives 6142.5, rounded to 6143.
  EXPECT_EQ(simulated.reading(0, 0), 4914u);
  EXPECT_EQ(simulated.reading(1, 0), 4095u);
  simulated.set_output(0, bits_of(10.0), 0);
  EXPECT_EQ(simulated.reading(2, 0), 6143u);
}

TEST(Interface, LatencyIsGivenOrTakeItsJitter) {
  Simulated fixed("latency 12.5");
  EXPECT_EQ(fixed.latency_ms(), 12.5);
  // Every jitter from none to the whole latency, however small.
  const struct {
    double latency, jitter;
  } bounds[] = {{10, 0}, {10, 0.001}, {10, 0.5}, {10, 1}, {10, 10}, {10000, 10000}, {0.5, 0.5}};
  for (const auto& c : bounds) {
    char line[64];
    std::snprintf(line, sizeof line, "latency %g %g", c.latency, c.jitter);
    SCOPED_TRACE(line);
    Simulated simulated(line);
    std::set<double> seen;
    for (int i = 0; i < 50; ++i) {
      double ms = simulated.latency_ms();
      EXPECT_GE(ms, c.latency - c.jitter);
      EXPECT_LE(ms, c.latency + c.jitter);
      seen.insert(ms);
    }
    EXPECT_EQ(seen.size() > 40, c.jitter > 0) << seen.size();
  }
  Simulated jittery("latency 10 4");
  std::set<double> seen;
  for (int i = 0; i < 100; ++i) {
    double ms = jittery.latency_ms();
    EXPECT_GE(ms, 6.0);
    EXPECT_LE(ms, 14.0);
    seen.insert(ms);
  }
  EXPECT_GT(seen.size(), 90u);
  EXPECT_LT(*seen.begin(), 7.0);  // given or take: on both sides of the latency
  EXPECT_GT(*seen.rbegin(), 13.0);
  Simulated late("at 3 latency 7", 0.0);
  EXPECT_EQ(late.latency_ms(), 0.0);
  late.advance(3.0);
  EXPECT_EQ(late.latency_ms(), 7.0);
}

TEST(Interface, AResetStartsEveryGeneratorAgainAndClearsEveryOutput) {
  // Noise, glitches, random garbage and the latency's jitter each draw from a generator of
  // their own: after a reset each gives the sequence it gave from the start.
  const char* text =
      "input A0 noise 0 4\ninput A1 constant 0 glitch 0.5 100\ninput B0 constant 0 garbage random\n"
      "latency 10 5\ninput C0 follows output 0\ninput C1 follows output 1\n";
  Simulated simulated(text);
  auto draws = [&] {
    std::vector<double> seen;
    for (int i = 0; i < 20; ++i) {
      for (int input = 0; input < 3; ++input) seen.push_back(simulated.reading(input, 0));
      seen.push_back(simulated.latency_ms());
    }
    return seen;
  };
  std::vector<double> first = draws();
  std::vector<double> later = draws();
  EXPECT_NE(later, first);  // the generators moved on
  for (int output = 0; output < kOutputCount; ++output) {
    EXPECT_TRUE(simulated.set_output(output, bits_of(2.5), 0));
  }
  simulated.reset();
  EXPECT_EQ(draws(), first);
  for (int output = 0; output < kOutputCount; ++output) {
    uint64_t bits;
    EXPECT_FALSE(simulated.output_bits(output, bits)) << output;
    EXPECT_EQ(simulated.reading(4 + output, 0), 2048u) << output;  // 0 V again
  }
}

TEST(Interface, ASeedSetLaterStartsTheNoiseAgainFromIt) {
  // After 'at 1 seed 5' the noise is the one that a scenario seeded 5 from its start draws,
  // whatever was drawn before the change.
  Simulated later("input B1 noise 0 4\nat 1 seed 5\n");
  Simulated from_start("input B1 noise 0 4\nseed 5\n");
  // These draws move the first generator on, so the match below holds if the seed restarts it
  // before the first reading at 1 s is drawn. Twenty readings show that the two then stay in step.
  for (int i = 0; i < 5; ++i) later.reading(3, 0.5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(later.reading(3, 1.0), from_start.reading(3, 1.0)) << i;
}

TEST(Interface, AReplayStartsWhenItsLineTakesEffect) {
  testing::Files files = {{"run.csv", "time_s,A0_points\n0,10\n1,20\n2,30\n"}};
  Simulated simulated("input A0 replay run.csv\nat 10 input A1 replay run.csv A0 loop", 0.0, files);
  EXPECT_EQ(simulated.reading(0, 0.5), 10u);
  EXPECT_EQ(simulated.reading(0, 1.5), 20u);
  EXPECT_EQ(simulated.reading(0, 50), 30u);    // holds its last value
  EXPECT_EQ(simulated.reading(1, 11.0), 20u);  // its time 1
  EXPECT_EQ(simulated.reading(1, 13.0), 10u);  // looped: it lasts 3 s
  // A line that plays the track an input already plays starts it again.
  Simulated again("input A0 replay run.csv\nat 10 input A0 replay run.csv", 0.0, files);
  EXPECT_EQ(again.reading(0, 9.0), 30u);
  EXPECT_EQ(again.reading(0, 11.5), 20u);  // its time 1.5
}

TEST(Interface, AReplayedRowWithNoAnswerIsThatInputUnplugged) {
  // A0 answers for a second, then does not, then does again; A1 beside it always answers.
  testing::Files files = {{"run.csv", "time_s,A0_V,A1_V\n0,0,1\n1,unplugged,1\n2,-5,1\n"}};
  for (const char* unplugged : {"", "unplugged reading 0x1234FFFF code 70000\n"}) {
    SCOPED_TRACE(unplugged);
    Simulated simulated(std::string(unplugged) +
                            "input A0 sensor 31 replay run.csv\ninput A1 sensor 8 replay run.csv",
                        0.0, files);
    const uint32_t reading = *unplugged ? 0x1234FFFFu : kUnpluggedReading;
    const uint32_t code = *unplugged ? 70000u : kUnpluggedCode;
    EXPECT_EQ(simulated.reading(0, 0.5), 2048u);
    EXPECT_EQ(simulated.sensor_code(0, 0.5), 31u);
    EXPECT_EQ(simulated.reading(0, 1.5), reading);
    EXPECT_EQ(simulated.sensor_code(0, 1.5), code);
    EXPECT_EQ(simulated.reading(1, 1.5), 2457u);
    EXPECT_EQ(simulated.sensor_code(1, 1.5), 8u);
    EXPECT_EQ(simulated.reading(0, 2.5), 0u);
    EXPECT_EQ(simulated.sensor_code(0, 2.5), 31u);
  }
  // What a test scripts still comes first, and faults do not reach a reading not given.
  Simulated scripted("input A0 sensor 31 replay run.csv garbage 0x00AB", 1.5, files);
  EXPECT_EQ(scripted.reading(0, 1.5), kUnpluggedReading);
  scripted.script_sensor_code(0, 9);
  EXPECT_EQ(scripted.sensor_code(0, 1.5), 9u);
  scripted.script_reading(0, 5);
  EXPECT_EQ(scripted.reading(0, 1.5), 5u);
}

TEST(Interface, TheCallLogKeepsTheLastCalls) {
  Interface simulated;
  EXPECT_EQ(simulated.call_count(), 0u);
  for (uint32_t i = 0; i < SIM_LOG_CAPACITY + 10; ++i) {
    // The loop's number goes in as both the argument and the volts, so a log entry tells which
    // call it holds.
    simulated.log_call(SIM_OP_CONTENU_CANAL, static_cast<int32_t>(i), i);
  }
  // The count takes in the overwritten calls, and a call keeps its number: with 10 more than the
  // capacity, numbers 0 to 9 are gone and 10 is the oldest left.
  EXPECT_EQ(simulated.call_count(), SIM_LOG_CAPACITY + 10);
  SimCall call{};
  EXPECT_FALSE(simulated.call(9, call));  // overwritten
  ASSERT_TRUE(simulated.call(10, call));
  EXPECT_EQ(call.argument, 10);
  ASSERT_TRUE(simulated.call(SIM_LOG_CAPACITY + 9, call));
  EXPECT_EQ(call.op, SIM_OP_CONTENU_CANAL);
  EXPECT_EQ(call.volts_bits, SIM_LOG_CAPACITY + 9u);
  EXPECT_FALSE(simulated.call(SIM_LOG_CAPACITY + 10, call));
  // Clearing also restarts the numbering, so number 0 does not exist until the next call is
  // logged.
  simulated.clear_log();
  EXPECT_EQ(simulated.call_count(), 0u);
  EXPECT_FALSE(simulated.call(0, call));
}

}  // namespace
}  // namespace esao::sim
