// The text forms against the fake driver: which channel a text addresses, what is set, and
// the number text or name handed back.
#include "forms/text_forms.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "channels/analog_inputs.h"
#include "channels/analog_outputs.h"
#include "channels/binary_channels.h"
#include "channels/library_state.h"
#include "tests/unit/fake_driver.h"

namespace esao {
namespace {

using testing::DriverOp;
using testing::DriverTest;

// Runs the text forms against a fake driver and checks the channel addressed, the value set and
// the text returned. A channel text is read as a number and rounded in the caller's mode; an
// unreadable one counts as 0, while a readable one out of range is refused. Numbers are written
// into an area the caller passes, whereas fixed names come back as pointers to constants. The
// output and relay memories are shared state, checked after the calls that set them.
constexpr Rounding kNearest = Rounding::kNearest;
// This is -777.0 in the number format: a sign place, which holds a space when there is no minus,
// 15 significant digits and a three-digit exponent.
const std::string kInvalid = "-7.77000000000000E+002";

// Calls within a test reuse these areas, so a result is compared or copied to a std::string before
// the next call overwrites it.
class TextForms : public DriverTest {
 protected:
  NumberText number_area{};
  NameText name_area{};
};

TEST_F(TextForms, EadstrWritesTheVoltsOfTheInputItsTextAddresses) {
  const struct {
    uint32_t raw;
    const char* text;
  } kVolts[] = {{0, "-5.00000000000000E+000"},
                {2048, " 1.22100122100122E-003"},
                {4095, " 5.00000000000000E+000"}};
  for (const auto& c : kVolts) {
    fake.raw[3] = c.raw;
    EXPECT_EQ(eadstr("3", kNearest, number_area), std::string(c.text)) << c.raw;
  }
}

TEST_F(TextForms, ChannelTextsRoundOrFallBackToChannelZero) {
  // Both strings are named locals because the table below keeps their c_str() pointers.
  const std::string long_spaces_3 = std::string(254, ' ') + "3";    // 255 bytes: read
  const std::string longer_spaces_3 = std::string(255, ' ') + "3";  // 256 bytes: reads as 0
  const struct {
    const char* text;
    int32_t input;  // -1: no input read
  } kCases[] = {{"2.5", 2},
                {"3.5", 4},
                {"7 ", 0},
                {"", 0},
                {nullptr, 0},
                {"abc", 0},
                {"0,9", 0},
                {"8", -1},
                {"-1", -1},
                {"7.5", -1},
                {"1e400", -1},
                {"4294967299", -1},
                {long_spaces_3.c_str(), 3},
                {longer_spaces_3.c_str(), 0}};
  // Ties go to even, so 2.5 addresses input 2 and 3.5 input 4, while 7.5 becomes 8 and is refused.
  // A trailing space or a comma makes the whole text unreadable: "7 " addresses input 0, not 7.
  // 4294967299 is 2^32 + 3, which would pass for input 3 if cut to 32 bits.
  for (const auto& c : kCases) {
    fake.calls.clear();
    const std::string text = eadstr(c.text, kNearest, number_area);
    if (c.input < 0) {
      EXPECT_EQ(text, kInvalid) << (c.text ? c.text : "(null)");
      EXPECT_TRUE(fake.calls.empty());
    } else {
      ASSERT_EQ(fake.calls.size(), 1u) << (c.text ? c.text : "(null)");
      EXPECT_EQ(fake.calls[0].channel, c.input) << (c.text ? c.text : "(null)");
    }
  }
}

TEST_F(TextForms, ChannelTextsFollowTheCallersRoundingMode) {
  fake.calls.clear();
  eadstr("2.5", Rounding::kUp, number_area);
  ASSERT_EQ(fake.calls.size(), 1u);
  // Nearest would have given 2 for the same text.
  EXPECT_EQ(fake.calls[0].channel, 3);
}

TEST_F(TextForms, SadstrSetsTheVoltsAsRead) {
  EXPECT_EQ(std::string(sadstr("0", "2.5", kNearest, number_area)), " 2.50000000000000E+000");
  ASSERT_EQ(fake.count(DriverOp::kSetValue), 1u);
  EXPECT_EQ(std::bit_cast<uint64_t>(fake.calls.back().volts), std::bit_cast<uint64_t>(2.5));
  EXPECT_EQ(MEMOSAD0, 2.5);

  EXPECT_EQ(std::string(sadstr("0", "-0", kNearest, number_area)), "-0.00000000000000E+000");
  // Comparing with == would accept +0.0 here, so the bits are compared to show that the sign was
  // kept.
  EXPECT_EQ(std::bit_cast<uint64_t>(MEMOSAD0), std::bit_cast<uint64_t>(-0.0));

  // An unreadable channel text addresses output 0; an unreadable volts text gives 0 V.
  EXPECT_EQ(std::string(sadstr("abc", "2", kNearest, number_area)), " 2.00000000000000E+000");
  EXPECT_EQ(MEMOSAD0, 2.0);
  // Reading does not stop at the comma and keep the 2: the whole text counts as 0.
  EXPECT_EQ(std::string(sadstr("1", "2,5", kNearest, number_area)), " 0.00000000000000E+000");
  EXPECT_EQ(std::bit_cast<uint64_t>(MEMOSAD1), std::bit_cast<uint64_t>(0.0));

  fake.calls.clear();
  EXPECT_EQ(std::string(sadstr("2", "1", kNearest, number_area)), kInvalid);
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(TextForms, SbstrRoundsTheStateLikeAChannel) {
  const struct {
    const char* channel;
    const char* state;
    const char* result;
    bool relay_on;
  } kCases[] = {{"2", "1", " 1.00000000000000E+000", true},
                {"2", "1.5", " 2.00000000000000E+000", false},
                {"2", "0.6", " 1.00000000000000E+000", true},
                {"2", "0.5", " 0.00000000000000E+000", false},
                {"2", "abc", " 0.00000000000000E+000", false}};
  // The returned text is the rounded state, and the relay is on only when that is 1. So 1.5 rounds
  // to 2 and leaves it off, 0.6 rounds to 1 and turns it on, and the tie 0.5 goes to 0.
  for (const auto& c : kCases) {
    EXPECT_EQ(std::string(sbstr(c.channel, c.state, kNearest, number_area)), c.result) << c.state;
    EXPECT_EQ(MEMOSB[2], c.relay_on) << c.state;
  }
  EXPECT_EQ(std::string(sbstr("4", "1", kNearest, number_area)), kInvalid);
  // A state beyond the 32-bit range switches nothing.
  MEMOSB[2] = true;
  // 4294967297 is 2^32 + 1 and would read as 1 if cut to 32 bits. The relay was on beforehand, so
  // treating the state as merely different from 1 would have switched it off.
  EXPECT_EQ(std::string(sbstr("2", "4294967297", kNearest, number_area)), kInvalid);
  EXPECT_TRUE(MEMOSB[2]);
}

TEST_F(TextForms, EbstrAndTheNamesPassOnWhatTheirOperationGives) {
  EXPECT_EQ(std::string(ebstr("1", kNearest, number_area)), " 1.00000000000000E+000");
  // Inputs 0 and 1 read differently here, so a 0 shows that the unreadable texts went to input 0.
  for (const char* zero : {"0", "abc", "0,9"}) {
    EXPECT_EQ(std::string(ebstr(zero, kNearest, number_area)), " 0.00000000000000E+000") << zero;
  }
  EXPECT_EQ(std::string(ebstr("2", kNearest, number_area)), kInvalid);

  EXPECT_EQ(std::string(nsbstr("3", kNearest)), "relais D");
  EXPECT_EQ(std::string(nsbstr("3.4", kNearest)), "relais D");
  EXPECT_EQ(std::string(nsbstr("4", kNearest)), "");
  EXPECT_EQ(std::string(nsbstr("abc", kNearest)), "relais A");
  EXPECT_EQ(std::string(nebstr("1", kNearest)), "EB fictive 1");
  EXPECT_EQ(std::string(nsadstr("x", kNearest)), "SA0 jaune (0..10volts)");
  // Fixed names are the very constants the base operations return.
  EXPECT_EQ(nsbstr("0", kNearest), nsb(0));
  EXPECT_EQ(nsbstr("3.4", kNearest), nsb(3));
  EXPECT_EQ(nebstr("1", kNearest), neb(1));
  EXPECT_EQ(nsadstr("1", kNearest), nsad(1));
  EXPECT_EQ(nsbstr("4", kNearest), kEmptyText);
}

TEST_F(TextForms, NeadstrComposesIntoItsOwnArea) {
  fake.sensor_codes[0] = 55;
  const char* name = neadstr("0", kNearest, name_area);
  // Unlike the fixed names, this one is built from the sensor code, so the pointer must lead into
  // the caller's area.
  EXPECT_EQ(name, name_area.text);
  // The hex escape ends at the t, which is no hex digit, so it stands for the single byte 0x8A.
  EXPECT_EQ(std::string(name), "A0 (volts)Sonom\x8Atre 40..110dB");
  EXPECT_EQ(std::string(neadstr("8", kNearest, name_area)), "");
}

}  // namespace
}  // namespace esao
