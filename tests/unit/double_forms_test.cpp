// The double forms against the fake driver: the worked examples, then every form held
// against its base operation called with the rounded channel (or against its invalid value,
// with nothing called) over a sweep of channel doubles in each rounding mode.
#include "forms/double_forms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "channels/binary_channels.h"
#include "channels/library_state.h"
#include "channels/sensor_catalogue.h"
#include "forms/channel_rounding.h"
#include "fpu/x87.h"
#include "tests/support/host_fpu.h"
#include "tests/unit/fake_driver.h"
#include "tests/unit/float_test_support.h"

namespace esao {
namespace {

using testing::hex;
using testing::kHostControlWords;
using testing::kModes;

using testing::DriverOp;
using testing::DriverTest;

constexpr Rounding kNearest = Rounding::kNearest;

// Comparing patterns rather than values tells -0.0 from +0.0 and lets a NaN equal itself, neither
// of which `==` on doubles does.
uint64_t bits(double value) { return std::bit_cast<uint64_t>(value); }
double from_bits(uint64_t value) { return std::bit_cast<double>(value); }

const uint64_t kInvalidBits = bits(-777.0);

using DoubleFormsTest = DriverTest;

// Nearest rounding sends a tie to the even neighbour, so 2.5 selects input 2 and 3.5 input 4,
// while 7.5 goes to 8, one past the last input. For 2^32 + 3 the low 32 bits are 3, yet no input
// may be read.
TEST_F(DoubleFormsTest, EadoubleReadsTheInputItsChannelRoundsTo) {
  // Every input holds a different point count, 52, 152, 252 and so on, so the voltage returned
  // also shows which input was read.
  for (size_t input = 0; input < fake.raw.size(); ++input) fake.raw[input] = 100 * input + 52;
  const struct {
    double channel;
    Rounding mode;
    std::optional<int32_t> input;
  } cases[] = {
      {2.5, kNearest, 2},
      {3.5, kNearest, 4},
      {7.49, kNearest, 7},
      {-0.4, kNearest, 0},
      {7.5, kNearest, std::nullopt},
      {-0.6, kNearest, std::nullopt},
      {2.5, Rounding::kUp, 3},
      {2.9, Rounding::kDown, 2},
      {7.9, Rounding::kDown, 7},
      {7.9, Rounding::kTowardZero, 7},
      {-0.4, Rounding::kDown, std::nullopt},
      {-0.6, Rounding::kUp, 0},
      {-0.9, Rounding::kTowardZero, 0},
      {0.1, Rounding::kUp, 1},
      {4294967299.0, kNearest, std::nullopt},  // 2^32 + 3
  };
  for (const auto& c : cases) {
    fake.calls.clear();
    const double volts = eadouble(c.channel, c.mode);
    // This asks whether an input is expected, not whether its number is nonzero: -0.4 expects
    // input 0 and takes this branch.
    if (c.input) {
      ASSERT_EQ(fake.calls.size(), 1u) << c.channel;
      EXPECT_EQ(fake.calls[0].op, DriverOp::kContents);
      EXPECT_EQ(fake.calls[0].channel, *c.input) << c.channel;
      EXPECT_EQ(bits(volts), bits(volts_of_points(static_cast<uint16_t>(100 * *c.input + 52))));
    } else {
      EXPECT_TRUE(fake.calls.empty()) << c.channel;
      EXPECT_EQ(bits(volts), kInvalidBits) << c.channel;
    }
  }
}

// After a valid call has set output 0, the rejected channel must leave that memory at 2.5 and
// output 1 at positive zero, with no driver call.
TEST_F(DoubleFormsTest, SadoubleSetsTheOutputToTheVoltsUnchanged) {
  EXPECT_EQ(sadouble(0.0, 2.5, kNearest), 2.5);
  ASSERT_EQ(fake.count(DriverOp::kSetValue), 1u);
  EXPECT_EQ(fake.calls[0].channel, 0);
  EXPECT_EQ(fake.calls[0].volts, 2.5);
  EXPECT_EQ(MEMOSAD0, 2.5);

  fake.calls.clear();
  EXPECT_EQ(bits(sadouble(1.6, 1.0, kNearest)), kInvalidBits);  // rounds to 2
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(MEMOSAD0, 2.5);
  EXPECT_EQ(bits(MEMOSAD1), bits(0.0));
}

// The volts are never rounded or converted: the driver, the memory and the result all carry
// the caller's bits, a quiet NaN's payload and a negative zero included.
TEST_F(DoubleFormsTest, SadoublePassesTheVoltsBitForBit) {
  // The NaNs here are all quiet ones. A signalling NaN cannot be in this list, since `sad` quiets
  // it and the bits would then differ from those given.
  const uint64_t patterns[] = {0x8000000000000000,       0x0000000000000001, bits(0.1),
                               bits(-4.873015873015873), bits(1e300),        0xFFF0000000000000,
                               0x7FF8000000000123,       0xFFF8000000000000};
  for (uint64_t pattern : patterns) {
    fake.calls.clear();
    const double volts = from_bits(pattern);
    const double result = sadouble(1.0, volts, kNearest);
    EXPECT_EQ(hex(bits(result)), hex(pattern));
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(hex(bits(fake.calls[0].volts)), hex(pattern));
    EXPECT_EQ(hex(bits(MEMOSAD1)), hex(pattern));
  }
}

// Rounding comes first and the comparison with 1 second: 1.5 becomes 2, which leaves the relay
// off, while 1.9 rounded down becomes 1 and switches it on. The result is the rounded state, not
// the relay's: 1.5 returns 2.0 although the read-back gives 0.0. The last row is the largest state
// that fits 32 bits.
TEST_F(DoubleFormsTest, SbdoubleRoundsTheStateAndReturnsIt) {
  const struct {
    double state;
    Rounding mode;
    bool on;
    double result;
  } cases[] = {
      {0.6, kNearest, true, 1.0},
      {1.5, kNearest, false, 2.0},
      {0.5, kNearest, false, 0.0},
      {1.4, kNearest, true, 1.0},
      {-1.0, kNearest, false, -1.0},
      {1.9, Rounding::kDown, true, 1.0},
      {0.2, Rounding::kUp, true, 1.0},
      {1.9, Rounding::kTowardZero, true, 1.0},
      {1.0000001, Rounding::kUp, false, 2.0},
      {2147483647.0, kNearest, false, 2147483647.0},
  };
  for (const auto& c : cases) {
    const double result = sbdouble(2.0, c.state, c.mode);
    EXPECT_EQ(bits(result), bits(c.result)) << c.state;
    EXPECT_EQ(MEMOSB[2], c.on) << c.state;
    EXPECT_EQ(rsbdouble(2.0, kNearest), c.on ? 1.0 : 0.0);
  }
  EXPECT_TRUE(fake.calls.empty());
}

// A state with no 32-bit value leaves the relay as it is: keeping the low 32 bits would
// switch it on for 2^32 + 1, and a NaN would become state 0.
TEST_F(DoubleFormsTest, SbdoubleWithAStateOutsideTheRangeChangesNothing) {
  const uint64_t states[] = {bits(4294967297.0), bits(-4294967295.0), bits(2147483648.0),
                             bits(1e300),        0x7FF0000000000000,  0xFFF0000000000000,
                             0x7FF8000000000000, 0xFFF8000000000000,  0x7FF0000000000001};
  // Both starting positions are needed: a wrong switch-on shows only from off, a wrong switch-off
  // only from on.
  for (bool on : {true, false}) {
    for (uint64_t state : states) {
      // The memory is set directly, so the starting position does not depend on the operation
      // under test.
      MEMOSB[1] = on;
      const double state_value = from_bits(state);
      EXPECT_EQ(bits(sbdouble(1.0, state_value, kNearest)), kInvalidBits) << hex(state);
      EXPECT_EQ(MEMOSB[1], on) << hex(state);
    }
  }
  // Here the state is valid and the channel is not: 3.6 rounds to 4, one past the last relay.
  EXPECT_EQ(bits(sbdouble(3.6, 1.0, kNearest)), kInvalidBits);  // relay 4
  EXPECT_FALSE(MEMOSB[0] || MEMOSB[2] || MEMOSB[3]);
}

// The same double can name two relays: 2.6 rounds to relay 3, just switched on, but truncates to
// relay 2, still off. A small negative such as -0.4 is accepted because it rounds to 0; -1.0 stays
// outside.
TEST_F(DoubleFormsTest, BinaryInputsAndRelayReadBack) {
  EXPECT_EQ(bits(ebdouble(1.0, kNearest)), bits(1.0));
  EXPECT_EQ(bits(ebdouble(1.4, kNearest)), bits(1.0));
  EXPECT_EQ(bits(ebdouble(0.0, kNearest)), bits(0.0));
  EXPECT_EQ(bits(ebdouble(-0.4, kNearest)), bits(0.0));
  EXPECT_EQ(bits(ebdouble(2.0, kNearest)), kInvalidBits);
  EXPECT_EQ(bits(rsbdouble(-1.0, kNearest)), kInvalidBits);
  EXPECT_EQ(bits(rsbdouble(0.0, kNearest)), bits(0.0));
  sb(3, 1);
  EXPECT_EQ(bits(rsbdouble(2.6, kNearest)), bits(1.0));
  EXPECT_EQ(bits(rsbdouble(2.6, Rounding::kTowardZero)), bits(0.0));
  EXPECT_TRUE(fake.calls.empty());
}

// Ties decide two of these: -0.5 goes to the even 0 and so names relay A, not an invalid channel.
// With 0.6 the mode alone picks the output, 1 to nearest and 0 downwards.
TEST_F(DoubleFormsTest, FixedNames) {
  EXPECT_STREQ(nsbdouble(3.4, kNearest), "relais D");
  EXPECT_STREQ(nsbdouble(4.0, kNearest), "");
  EXPECT_STREQ(nsbdouble(-0.5, kNearest), "relais A");
  EXPECT_STREQ(nebdouble(0.6, kNearest), "EB fictive 1");
  EXPECT_STREQ(nebdouble(1.6, kNearest), "");
  EXPECT_STREQ(nsadouble(0.6, kNearest), "SA1 verte (-5..+5volts)");
  EXPECT_STREQ(nsadouble(0.6, Rounding::kDown), "SA0 jaune (0..10volts)");
  EXPECT_STREQ(nsadouble(2.0, kNearest), "");
}

TEST_F(DoubleFormsTest, RsadoubleReadsTheMemory) {
  sad(1, 0.1);
  // Clearing after `sad` makes the final check cover the read-backs alone.
  fake.calls.clear();
  EXPECT_EQ(bits(rsadouble(1.0, kNearest)), bits(0.1));
  EXPECT_EQ(bits(rsadouble(0.5, kNearest)), bits(0.0));  // output 0, never set
  EXPECT_EQ(bits(rsadouble(1.5, kNearest)), kInvalidBits);
  EXPECT_TRUE(fake.calls.empty());
}

// The name is built in the caller's `NameText`, and the pointer returned points into it, so it
// lasts only as long as that area and changes when the area is written again. The text follows the
// sensor code at the time of the call: changing input 0 from code 8 to 56 changes the next name,
// not the one already composed.
TEST_F(DoubleFormsTest, NeadoubleComposesIntoTheGivenArea) {
  fake.sensor_codes[0] = 8;
  NameText area{}, other{};
  const char* name = neadouble(0.4, kNearest, area);
  EXPECT_EQ(name, area.text);
  EXPECT_STREQ(name, nead(0, other));
  EXPECT_EQ(std::strncmp(name, "A0 (volts)", 10), 0);

  // Composing into another area leaves this one as it was.
  fake.sensor_codes[0] = 56;
  EXPECT_STREQ(neadouble(0.0, kNearest, other), "A0 (volts)C56");
  EXPECT_STREQ(nead(0, other), "A0 (volts)C56");
  EXPECT_EQ(std::strncmp(area.text, "A0 (volts)Voltm", 15), 0);

  fake.calls.clear();
  // A copy is taken because `name` points into `area` and would follow any change to it. A channel
  // that selects nothing returns the empty text without touching the area or the driver.
  const std::string before = area.text;
  EXPECT_STREQ(neadouble(8.0, kNearest, area), "");
  EXPECT_STREQ(neadouble(from_bits(0x7FF8000000000000), kNearest, area), "");
  EXPECT_TRUE(fake.calls.empty());
  EXPECT_EQ(area.text, before);
}

// What one call leaves behind: its result, the driver calls in order, and every memory.
struct Observation {
  // Results and memories are kept as text, doubles as their bit patterns, so that equality is
  // exact even for NaNs and signed zeros and a failure prints readable values.
  std::string result, calls, memories;
  bool operator==(const Observation&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Observation& o) {
  return out << "result " << o.result << "; calls [" << o.calls << "]; memories " << o.memories;
}

std::string of_double(double value) { return hex(bits(value)); }
// The quotes keep an empty name visible in a failure message.
std::string of_text(const char* text) { return '"' + std::string(text) + '"'; }

// Each form, its base operation called with a channel number, and its invalid value.
struct FormCase {
  const char* name;
  std::function<std::string(const double&, Rounding)> form;
  std::function<std::string(int32_t)> base;
  // Used when the channel double has no 32-bit value at all. A number that exists but lies out of
  // range, such as 8 for an input, goes to the base operation, which rejects it itself.
  std::string invalid;
};

// Integer results of `eb`, `sb` and `rsb` pass through `of_double`, which converts them exactly,
// since every 32-bit integer fits a double. `sbdouble` appears twice because both its channel and
// its state are rounded: one row sweeps the channel with state 1, the other sweeps the state on
// relay 1.
const FormCase kForms[] = {
    {"eadouble", [](const double& c, Rounding m) { return of_double(eadouble(c, m)); },
     [](int32_t n) { return of_double(ead(n)); }, of_double(-777.0)},
    {"neadouble",
     [](const double& c, Rounding m) {
       // The text is copied into a string before this local area goes away, so the observation
       // holds no pointer into it.
       NameText area{};
       return of_text(neadouble(c, m, area));
     },
     [](int32_t n) {
       NameText area{};
       return of_text(nead(n, area));
     },
     of_text("")},
    {"sadouble", [](const double& c, Rounding m) { return of_double(sadouble(c, 2.75, m)); },
     [](int32_t n) { return of_double(sad(n, 2.75)); }, of_double(-777.0)},
    {"nsadouble", [](const double& c, Rounding m) { return of_text(nsadouble(c, m)); },
     [](int32_t n) { return of_text(nsad(n)); }, of_text("")},
    {"rsadouble", [](const double& c, Rounding m) { return of_double(rsadouble(c, m)); },
     [](int32_t n) { return of_double(rsad(n)); }, of_double(-777.0)},
    {"ebdouble", [](const double& c, Rounding m) { return of_double(ebdouble(c, m)); },
     [](int32_t n) { return of_double(eb(n)); }, of_double(-777.0)},
    {"nebdouble", [](const double& c, Rounding m) { return of_text(nebdouble(c, m)); },
     [](int32_t n) { return of_text(neb(n)); }, of_text("")},
    {"sbdouble, channel",
     [](const double& c, Rounding m) { return of_double(sbdouble(c, 1.0, m)); },
     [](int32_t n) { return of_double(sb(n, 1)); }, of_double(-777.0)},
    // Relay B starts off in the prepared state, so a state of 1 shows.
    {"sbdouble, state", [](const double& s, Rounding m) { return of_double(sbdouble(1.0, s, m)); },
     [](int32_t n) { return of_double(sb(1, n)); }, of_double(-777.0)},
    {"nsbdouble", [](const double& c, Rounding m) { return of_text(nsbdouble(c, m)); },
     [](int32_t n) { return of_text(nsb(n)); }, of_text("")},
    {"rsbdouble", [](const double& c, Rounding m) { return of_double(rsbdouble(c, m)); },
     [](int32_t n) { return of_double(rsb(n)); }, of_double(-777.0)},
};

// Channel doubles around every channel range, and the ones that select nothing.
const uint64_t kChannelDoubles[] = {
    bits(0.0),           bits(-0.0),         0x0000000000000001, bits(0.4),
    bits(0.5),           bits(0.6),          bits(1.0),          bits(1.4),
    bits(1.5),           bits(1.6),          bits(2.5),          bits(3.4),
    bits(3.5),           bits(3.6),          bits(4.0),          bits(6.5),
    bits(7.49),          bits(7.5),          bits(8.0),          bits(-0.4),
    bits(-0.5),          bits(-0.6),         bits(-1.0),         bits(2147483647.5),
    bits(-2147483648.5), bits(4294967296.0), bits(4294967297.0), bits(4294967299.0),
    bits(-4294967295.0), bits(1e300),        0x7FF0000000000000, 0xFFF0000000000000,
    0x7FF8000000000000,  0xFFF8000000000000, 0x7FF0000000000001, 0xFFFFFFFFFFFFFFFF,
};

// Lets two runs be compared: `prepare` puts the library and the fake driver in one known state, a
// single operation runs, and `observe` turns its result, the recorded driver calls and the
// memories into text. Whatever an operation changes in these must show up there, so a new memory
// needs adding to both methods.
class DoubleFormsAgainstBaseTest : public DriverTest {
 protected:
  void prepare() {
    // The reset has to come before the assignments below, which give the memories distinct values
    // that an unwanted write would disturb.
    reset_library_state();
    fake.calls.clear();
    constexpr uint32_t kSensorCodes[] = {8, 55, 200, 31, 255, 1, 38, 0x10038};
    for (size_t input = 0; input < fake.raw.size(); ++input) {
      // From input 1 on, the raw value has bits set above the low 16, and the low halves differ
      // too: input 2 holds 0x20000 + 574. A mix-up of inputs therefore changes the voltage.
      fake.raw[input] = static_cast<uint32_t>(0x10000 * input + 37 * input + 500);
      fake.sensor_codes[input] = kSensorCodes[input];
    }
    MEMOSAD0 = 1.25;
    MEMOSAD1 = -3.5;
    MEMOSA0 = 11;
    MEMOSA1 = 22;
    MEMOSB[0] = true;
    MEMOSB[2] = true;
  }

  // The operation runs while its result is being evaluated as the argument, before this body
  // starts, so the calls and memories read here are those it left behind.
  Observation observe(const std::string& result) const {
    Observation o{result, "", ""};
    for (const testing::DriverCall& call : fake.calls) {
      o.calls += std::to_string(static_cast<int>(call.op)) + "(" + std::to_string(call.channel) +
                 ", " + hex(bits(call.volts)) + ") ";
    }
    o.memories = hex(bits(MEMOSAD0)) + " " + hex(bits(MEMOSAD1)) + " " + std::to_string(MEMOSA0) +
                 " " + std::to_string(MEMOSA1);
    for (bool relay : MEMOSB) o.memories += relay ? " on" : " off";
    return o;
  }
};

// With 2.5 the expected run is the base operation on 2 to nearest and on 3 upwards. With
// 2147483647.5 to nearest there is no number, so the expected observation is the invalid value
// over untouched memories and an empty call list.
TEST_F(DoubleFormsAgainstBaseTest, EachFormIsItsBaseOperationOnTheRoundedChannel) {
  for (const FormCase& form : kForms) {
    for (uint64_t channel_bits : kChannelDoubles) {
      for (Rounding mode : kModes) {
        const double channel = from_bits(channel_bits);
        const std::optional<int32_t> number = round_channel(channel, mode);
        prepare();
        const Observation expected = observe(number ? form.base(*number) : form.invalid);
        // The base run may have written memories and recorded calls, as `sad` does, so the form
        // must start again from the same state.
        prepare();
        const Observation seen = observe(form.form(channel, mode));
        EXPECT_EQ(seen, expected) << form.name << " with " << hex(channel_bits) << ", mode "
                                  << static_cast<int>(mode);
      }
    }
  }
}

// Under each host setting, the forms (given the host's own rounding mode, as the entries read
// it) leave the control word alone and raise no flag, whatever the channel double; and the
// host's rounding mode decides the channel, for every one of them.
TEST_F(DoubleFormsTest, NoFlagRaisedUnderAnyHostSettingAndTheHostModeDecides) {
  // Points equal to the input number make the expected voltage below simply that of `*n` points.
  for (size_t input = 0; input < fake.raw.size(); ++input) fake.raw[input] = input;
  for (size_t input = 0; input < fake.sensor_codes.size(); ++input) {
    fake.sensor_codes[input] = 8;
  }
  for (uint16_t host : kHostControlWords) {
    for (uint64_t channel_bits : kChannelDoubles) {
      // In place with memcpy: a copy through the x87 stack would raise by itself.
      double channel;
      std::memcpy(&channel, &channel_bits, sizeof channel);
      NameText area{};
      const double kVolts = 1.25;
      // The call below stores only bits and pointers. The comparisons follow it, so their own
      // floating-point work cannot add to the flags being checked.
      uint64_t volts_read, volts_set, volts_read_back, binary_input, relay_set, relay_read_back;
      const char *input_name, *output_name, *binary_name, *relay_name;
      const testing::FpuAfterCall after = testing::call_under_control_word(host, [&] {
        const Rounding mode = caller_rounding();
        volts_read = bits(eadouble(channel, mode));
        // Volts are loaded on the x87 stack on their way to `sad` (a subnormal would set the
        // masked denormal flag there), so a plain value here: the channel is what is tested.
        volts_set = bits(sadouble(channel, kVolts, mode));
        // This has to follow `sadouble`: for a valid output it reads the volts that call has just
        // stored. The relay read-back further down depends on `sbdouble` in the same way.
        volts_read_back = bits(rsadouble(channel, mode));
        binary_input = bits(ebdouble(channel, mode));
        // The channel double is the state too: only relay 1 goes on.
        relay_set = bits(sbdouble(channel, channel, mode));
        relay_read_back = bits(rsbdouble(channel, mode));
        input_name = neadouble(channel, mode, area);
        output_name = nsadouble(channel, mode);
        binary_name = nebdouble(channel, mode);
        relay_name = nsbdouble(channel, mode);
      });
      EXPECT_TRUE(after.control_kept()) << std::hex << host;
      // In the x87 layout the exception flags occupy the same low bits of the status word as their
      // masks do in the control word, so the mask constant picks them out.
      EXPECT_EQ(after.status & x87::kExceptionMasks, 0)
          << std::hex << "host " << host << ", channel " << channel_bits;

      // What each form gives for the channel the host's rounding mode selects.
      const std::optional<int32_t> n = round_channel(channel, rounding_of_control_word(host));
      // The test for a value comes first, so an empty `n` is never dereferenced. For 7.5, nearest
      // gives 8 and `within(8)` fails, while truncation gives 7 and it holds.
      auto within = [&n](int32_t count) { return n && *n >= 0 && *n < count; };
      const std::string context = hex(channel_bits) + " under " + hex(host);
      EXPECT_EQ(hex(volts_read),
                hex(within(8) ? bits(volts_of_points(static_cast<uint16_t>(*n))) : kInvalidBits))
          << "eadouble " << context;
      EXPECT_EQ(hex(volts_set), hex(within(2) ? bits(kVolts) : kInvalidBits))
          << "sadouble " << context;
      EXPECT_EQ(hex(volts_read_back), hex(within(2) ? bits(kVolts) : kInvalidBits))
          << "rsadouble " << context;
      EXPECT_EQ(hex(binary_input), hex(within(2) ? bits(*n) : kInvalidBits))
          << "ebdouble " << context;
      // State and channel are the same double, so a valid call returns the relay number itself:
      // 3.4 to nearest gives 3.0, although relay 3 stays off.
      EXPECT_EQ(hex(relay_set), hex(within(4) ? bits(*n) : kInvalidBits)) << "sbdouble " << context;
      EXPECT_EQ(hex(relay_read_back), hex(within(4) ? bits(*n == 1 ? 1.0 : 0.0) : kInvalidBits))
          << "rsbdouble " << context;
      NameText base_area{};
      // This name is composed afresh in each area, so only the texts can match. The names below
      // are constants and are compared by address, down to the shared `kEmptyText`.
      EXPECT_STREQ(input_name, within(8) ? nead(*n, base_area) : "") << "neadouble " << context;
      EXPECT_EQ(output_name, within(2) ? nsad(*n) : kEmptyText) << "nsadouble " << context;
      EXPECT_EQ(binary_name, within(2) ? neb(*n) : kEmptyText) << "nebdouble " << context;
      EXPECT_EQ(relay_name, within(4) ? nsb(*n) : kEmptyText) << "nsbdouble " << context;
    }
  }
  // 2.5 reads input 2 under the host's nearest and down, input 3 under up.
  const auto input_read_under = [&](uint16_t host) {
    fake.calls.clear();
    Rounding mode = Rounding::kNearest;
    // Only the mode is read under the host's setting; `eadouble` runs after the call has ended, so
    // the input can depend only on the mode passed to it.
    testing::call_under_control_word(host, [&] { mode = caller_rounding(); });
    eadouble(2.5, mode);
    // -1 stands for no driver call, a number that no input has.
    return fake.calls.empty() ? -1 : fake.calls[0].channel;
  };
  // The four words differ only in the rounding field: nearest, down, up and toward zero. The tie
  // at 2.5 goes to the even 2 under the first, and truncation also gives 2 under the last.
  EXPECT_EQ(input_read_under(0x037F), 2);
  EXPECT_EQ(input_read_under(0x077F), 2);
  EXPECT_EQ(input_read_under(0x0B7F), 3);
  EXPECT_EQ(input_read_under(0x0F7F), 2);
}

}  // namespace
}  // namespace esao
