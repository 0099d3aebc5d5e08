// Exhaustive sweeps, run on demand (-DESAO_LONG_TESTS=ON): every one of the 2^32 single-
// precision bit patterns, widened to double, narrowed back in each rounding mode, and rounded
// to a channel in each rounding mode, each against the x87 unit's own conversion. The unit
// tests sample these conversions; here nothing is left out of the single range. Sixteen
// shards by the top four bits, so CTest can run them side by side.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "forms/channel_rounding.h"
#include "forms/single_precision.h"
#include "tests/unit/float_test_support.h"
#include "tests/unit/x87_oracle.h"

namespace esao {
namespace {

using testing::kModes;
using testing::name_of;

constexpr uint32_t kShards = 16;
constexpr uint32_t kPerShard = uint32_t{1} << 28;

class EverySingle : public ::testing::TestWithParam<uint32_t> {
 protected:
  uint32_t first() const { return GetParam() * kPerShard; }
};

std::string shard_name(const ::testing::TestParamInfo<uint32_t>& info) {
  char name[16];
  std::snprintf(name, sizeof name, "from_%08X", info.param * kPerShard);
  return name;
}

// Widening is the hardware's load (a NaN quieted, as the load makes it), and narrowing the
// double back gives the hardware's store in every mode: the single itself, but for NaNs.
TEST_P(EverySingle, WidensAndNarrowsBackAsTheHardwareDoes) {
  uint64_t mismatches = 0;
  for (uint32_t i = 0; i < kPerShard; ++i) {
    const uint32_t single = first() + i;
    float value;
    std::memcpy(&value, &single, sizeof value);
    const double wide = widen_to_double(value);
    uint64_t wide_bits;
    std::memcpy(&wide_bits, &wide, sizeof wide_bits);
    if (wide_bits != testing::hardware_double(single) && ++mismatches <= 10) {
      ADD_FAILURE() << "widening " << testing::hex32(single) << " gives "
                    << testing::hex(wide_bits);
    }
    for (Rounding mode : kModes) {
      const uint32_t narrow = single_bits(wide, mode);
      if (narrow != testing::hardware_single(wide_bits, mode) && ++mismatches <= 10) {
        ADD_FAILURE() << "narrowing " << testing::hex(wide_bits) << " in " << name_of(mode)
                      << " gives " << testing::hex32(narrow);
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// Every single as a channel double (exactly its value), in every mode, against FISTP.
TEST_P(EverySingle, RoundsToTheChannelTheHardwareGives) {
  uint64_t mismatches = 0;
  for (uint32_t i = 0; i < kPerShard; ++i) {
    const uint64_t wide_bits = testing::hardware_double(first() + i);
    double channel;
    std::memcpy(&channel, &wide_bits, sizeof channel);
    for (Rounding mode : kModes) {
      const std::optional<int32_t> ours = round_channel(channel, mode);
      if (ours != testing::hardware_channel(wide_bits, mode) && ++mismatches <= 10) {
        ADD_FAILURE() << testing::hex(wide_bits) << " in " << name_of(mode) << " gives "
                      << (ours ? std::to_string(*ours) : std::string("no channel"));
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shards, EverySingle, ::testing::Range(uint32_t{0}, kShards), shard_name);

}  // namespace
}  // namespace esao
