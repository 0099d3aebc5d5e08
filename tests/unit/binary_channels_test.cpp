/*
 * Exercises two binary inputs that give constants, four relays whose states live in the shared
 * `MEMOSB` array, and the fixed texts. `sb` writes a relay's state and `rsb` reads it back;
 * neither calls the driver. Numeric calls answer an unknown channel with -777, name calls with the
 * empty text.
 */
#include "channels/binary_channels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "channels/library_state.h"
#include "tests/unit/fake_driver.h"

namespace esao {
namespace {

using testing::DriverTest;

// 0x10000 has zero low 16 bits, so a channel cut to 16 bits would wrongly become relay 0.
constexpr int32_t kOutsideRelays[] = {-1, -4, 4, 5, 0x10000, INT32_MIN, INT32_MAX};

TEST(BinaryInputs, FixedValuesAndNames) {
  for (int call = 0; call < 3; ++call) {
    EXPECT_EQ(eb(0), 0);
    EXPECT_EQ(eb(1), 1);
  }
  EXPECT_STREQ(neb(0), "EB fictive 0");
  EXPECT_STREQ(neb(1), "EB fictive 1");
  for (int32_t channel : {-1, 2, 3, INT32_MIN, INT32_MAX}) {
    EXPECT_EQ(eb(channel), -777) << channel;
    EXPECT_STREQ(neb(channel), "") << channel;
  }
}

using Relays = DriverTest;

// The states run in order on one relay: 5 follows 1 to show that it switches the relay off. `sb`
// still returns the state it was given, 5, while `rsb` gives 0.
TEST_F(Relays, OnOnlyForStateOne) {
  const struct {
    int32_t state;
    int32_t read_back;
  } cases[] = {{1, 1}, {5, 0}, {1, 1}, {0, 0}, {-1, 0}, {2, 0}, {0x10001, 0}, {INT32_MIN, 0}};
  for (int32_t relay = 0; relay < 4; ++relay) {
    for (const auto& c : cases) {
      EXPECT_EQ(sb(relay, c.state), c.state);
      EXPECT_EQ(rsb(relay), c.read_back) << relay << " " << c.state;
      EXPECT_EQ(MEMOSB[relay], c.read_back == 1);
    }
  }
  EXPECT_TRUE(fake.calls.empty());  // relays never reach the driver
}

TEST_F(Relays, EachRelayKeepsItsOwnState) {
  sb(0, 1);
  sb(2, 1);
  sb(3, 1);
  sb(3, 0);
  EXPECT_EQ(rsb(0), 1);
  EXPECT_EQ(rsb(1), 0);
  EXPECT_EQ(rsb(2), 1);
  EXPECT_EQ(rsb(3), 0);
}

// The last write to each bad channel is 0, so 5 cut to its low two bits would switch relay 1 off.
TEST_F(Relays, InvalidChannelsChangeNothing) {
  sb(1, 1);
  for (int32_t channel : kOutsideRelays) {
    EXPECT_EQ(sb(channel, 1), -777) << channel;
    EXPECT_EQ(sb(channel, 0), -777) << channel;
    EXPECT_EQ(rsb(channel), -777) << channel;
    EXPECT_STREQ(nsb(channel), "") << channel;
  }
  EXPECT_FALSE(MEMOSB[0]);
  EXPECT_TRUE(MEMOSB[1]);
  EXPECT_FALSE(MEMOSB[2]);
  EXPECT_FALSE(MEMOSB[3]);
}

TEST_F(Relays, FreshLibraryHasEveryRelayOff) {
  for (int32_t relay = 0; relay < 4; ++relay) EXPECT_EQ(rsb(relay), 0) << relay;
}

TEST(RelayNames, FixedTexts) {
  EXPECT_STREQ(nsb(0), "relais A");
  EXPECT_STREQ(nsb(1), "relais B");
  EXPECT_STREQ(nsb(2), "relais C");
  EXPECT_STREQ(nsb(3), "relais D");
}

// The expected text is split after \x82 because the next letter, e, would be read as another hex
// digit. `sizeof` counts the terminator, `strlen` does not.
TEST(IdentityTexts, TitleAndDescription) {
  EXPECT_STREQ(titre(), "Jeulin ESAO4-USB ou Visio");
  // Code page 850: è of système is 0x8A, é of entrées 0x82.
  const char kDescription[] =
      "Console d'acquisition Jeulin ESAO4-USB ou syst\x8Ame Visio : 8 entr\x82"
      "es analogiques, 2 sorties analogiques, 4 relais";
  EXPECT_EQ(std::strlen(detail()), sizeof kDescription - 1);
  EXPECT_STREQ(detail(), kDescription);
}

using FixedTexts = DriverTest;

TEST_F(FixedTexts, SamePointerAtEveryCall) {
  // The same pointer at every call, whatever was called in between.
  const char* title = titre();
  const char* description = detail();
  const char* input_name = neb(1);
  const char* relay_name = nsb(2);
  const char* empty = nsb(9);
  sb(2, 1);
  eb(0);
  EXPECT_EQ(titre(), title);
  EXPECT_EQ(detail(), description);
  EXPECT_EQ(neb(1), input_name);
  EXPECT_EQ(nsb(2), relay_name);
  EXPECT_EQ(neb(7), empty);
  EXPECT_EQ(empty, kEmptyText);
  EXPECT_STREQ(relay_name, "relais C");
}

}  // namespace
}  // namespace esao
