// The library's memories as a freshly loaded library has them: every output read-back zero
// and every relay off, before any call and again after a reset.
#include "channels/library_state.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>

#include "channels/analog_outputs.h"
#include "channels/binary_channels.h"
#include "tests/unit/fake_driver.h"

namespace esao {
namespace {

// Every memory as the read-backs give it (the volts as bits, so -0.0 would show).
struct Memories {
  std::array<int32_t, 2> points;
  std::array<uint64_t, 2> volts;
  std::array<int32_t, 4> relays;
};

Memories read_memories() {
  return {{rsa(0), rsa(1)},
          {std::bit_cast<uint64_t>(rsad(0)), std::bit_cast<uint64_t>(rsad(1))},
          {rsb(0), rsb(1), rsb(2), rsb(3)}};
}

// Read while this program starts, before any test has set or reset anything: the memories
// as loading leaves them. The read-backs call no driver, so none needs to be bound yet.
const Memories kMemoriesWhenLoaded = read_memories();

void expect_all_zero(const Memories& memories, const char* when) {
  for (int32_t output : {0, 1}) {
    EXPECT_EQ(memories.points[output], 0) << when << ": rsa(" << output << ")";
    EXPECT_EQ(memories.volts[output], 0u) << when << ": rsad(" << output << ") is not +0.0";
  }
  for (int32_t relay = 0; relay < kRelayCount; ++relay) {
    EXPECT_EQ(memories.relays[relay], 0) << when << ": rsb(" << relay << ")";
  }
}

TEST(LibraryState, EveryMemoryIsZeroWhenLoaded) {
  expect_all_zero(kMemoriesWhenLoaded, "when loaded");
}

using LibraryStateReset = testing::DriverTest;

TEST_F(LibraryStateReset, ResetGivesBackTheLoadedState) {
  sa(0, 4095);
  sa(1, -1);
  sad(0, -0.0);
  sad(1, 2.5);
  for (int32_t relay = 0; relay < kRelayCount; ++relay) sb(relay, 1);
  const Memories set = read_memories();
  EXPECT_FALSE(set.points[0] == 0 || set.points[1] == 0 || set.volts[0] == 0 || set.volts[1] == 0);
  for (int32_t relay : set.relays) EXPECT_EQ(relay, 1);
  reset_library_state();
  expect_all_zero(read_memories(), "after a reset");
}

}  // namespace
}  // namespace esao
