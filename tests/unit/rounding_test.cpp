#include "fpu/rounding.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace esao {
namespace {

// round_shifted over every mode, at the shifts where its three ways of splitting the
// significand meet: none (0), the smallest (1), the last within a word (63), and the whole
// word and beyond (64, 65, 200); with rests below, at and above the half, odd and even kept
// parts, and magnitudes up to its precondition's bound (2^63 - 1).
struct ShiftCase {
  const char* what;
  uint64_t significand;
  unsigned shift;
  bool negative;
  // The magnitude rounded to nearest (ties to even), down, up and toward zero.
  uint64_t nearest, down, up, toward_zero;
};

constexpr uint64_t kTop = uint64_t{1} << 62;  // a half at shift 63
constexpr uint64_t kLargest = (uint64_t{1} << 63) - 1;

const ShiftCase kShiftCases[] = {
    {"no shift", 5, 0, false, 5, 5, 5, 5},
    {"no shift, negative", 5, 0, true, 5, 5, 5, 5},
    {"2.5, a tie to even", 5, 1, false, 2, 2, 3, 2},
    {"-2.5", 5, 1, true, 2, 3, 2, 2},
    {"3.5, a tie to even upward", 7, 1, false, 4, 3, 4, 3},
    {"-3.5", 7, 1, true, 4, 4, 3, 3},
    {"3, exact", 6, 1, false, 3, 3, 3, 3},
    {"1.5", 3, 1, false, 2, 1, 2, 1},
    {"0.75", 3, 2, false, 1, 0, 1, 0},
    {"-0.25", 1, 2, true, 0, 1, 0, 0},
    {"zero", 0, 5, true, 0, 0, 0, 0},
    {"just above a half, shift 63", kTop + 1, 63, false, 1, 0, 1, 0},
    {"a half, shift 63", kTop, 63, false, 0, 0, 1, 0},
    {"minus a half, shift 63", kTop, 63, true, 0, 1, 0, 0},
    {"just below a half, shift 63", kTop - 1, 63, false, 0, 0, 1, 0},
    {"just below one, shift 63", kLargest, 63, false, 1, 0, 1, 0},
    {"just below a half, shift 64", kLargest, 64, false, 0, 0, 1, 0},
    {"minus just below a half, shift 64", kLargest, 64, true, 0, 1, 0, 0},
    {"a tiny fraction, shift 65", 1, 65, false, 0, 0, 1, 0},
    {"minus a tiny fraction, shift 200", 1, 200, true, 0, 1, 0, 0},
    {"the largest significand, no shift", kLargest, 0, false, kLargest, kLargest, kLargest,
     kLargest},
    {"the largest significand, shift 1: a tie to even upward", kLargest, 1, false, kTop, kTop - 1,
     kTop, kTop - 1},
};

TEST(RoundShifted, EveryModeAtTheShiftBounds) {
  for (const ShiftCase& c : kShiftCases) {
    const uint64_t expected[] = {c.nearest, c.down, c.up, c.toward_zero};
    const Rounding modes[] = {Rounding::kNearest, Rounding::kDown, Rounding::kUp,
                              Rounding::kTowardZero};
    for (int m = 0; m < 4; ++m) {
      EXPECT_EQ(round_shifted(c.significand, c.shift, c.negative, modes[m]), expected[m])
          << c.what << ", mode " << m;
    }
  }
}

TEST(RoundShifted, ModesFromTheControlWord) {
  EXPECT_EQ(rounding_of_control_word(0x037F), Rounding::kNearest);
  EXPECT_EQ(rounding_of_control_word(0x077F), Rounding::kDown);
  EXPECT_EQ(rounding_of_control_word(0x0B7F), Rounding::kUp);
  EXPECT_EQ(rounding_of_control_word(0x0F00), Rounding::kTowardZero);
}

}  // namespace
}  // namespace esao
