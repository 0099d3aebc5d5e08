// The probe's numbers and columns.
#include "program_support/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace esao::program_support {
namespace {

TEST(TextLayout, ExactIsTheShortestTextOfTheSameDouble) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{2.5, "2.5"},
               {-0.0, "-0"},
               {0.1, "0.1"},
               {-4.873015873015873, "-4.873015873015873"},
               {0.010989010989010988, "0.010989010989010988"},
               {5.0, "5"},
               {1e-3, "0.001"},
               {-0.1, "-0.1"}};
  for (const auto& c : cases) EXPECT_EQ(exact(c.value), c.text);
}

TEST(TextLayout, VoltsShortHaveASignAndFourDecimals) {
  EXPECT_EQ(volts_short(0.0), "+0.0000");
  EXPECT_EQ(volts_short(-4.87301), "-4.8730");
  EXPECT_EQ(volts_short(3.0), "+3.0000");
}

TEST(TextLayout, ColumnsCountCharactersNotBytes) {
  EXPECT_EQ(columns_of("Thermomètre"), 11u);
  EXPECT_EQ(columns_of("°C"), 2u);
  EXPECT_EQ(pad_right("é", 3), "é  ");
  EXPECT_EQ(pad_left("é", 3), "  é");
  EXPECT_EQ(pad_left("abcd", 3), "abcd");  // never cut
  EXPECT_EQ(pad_right("abcd", 3), "abcd");
  EXPECT_EQ(format("%d-%s", 4, "x"), "4-x");
  EXPECT_EQ(format("%s", ""), "");
}

TEST(TextLayout, Iso8601TimesCarryMillisecondsAndTheirOffset) {
  EXPECT_EQ(iso8601({2026, 12, 22, 9, 5, 7, 42, 60}), "2026-12-22T09:05:07.042+01:00");
  EXPECT_EQ(iso8601({2026, 1, 2, 23, 59, 59, 999, 0}), "2026-01-02T23:59:59.999+00:00");
  EXPECT_EQ(iso8601({1999, 7, 1, 0, 0, 0, 0, -330}), "1999-07-01T00:00:00.000-05:30");
}

// A watch's timestamps: the calendar and the offset of the local time, east and west of UTC
// and across the date line's day changes. The moment given in UTC, the zone as the offset
// local minus UTC that Windows applies: a sign taken the wrong way round shows in both.
TEST(TextLayout, LocalTimesCarryTheZonesOffsetWithItsSign) {
  constexpr int64_t kMinute = 600000000;                // 100 ns ticks
  constexpr int64_t kDecember22 = 134424078723450000;   // 2026-12-22T10:11:12.345Z
  constexpr int64_t kLeapDayLate = 133537247999990000;  // 2024-02-29T23:59:59.999Z
  const struct {
    int64_t utc;
    int offset_minutes;
    const char* local;
  } cases[] = {
      {kDecember22, 0, "2026-12-22T10:11:12.345+00:00"},
      {kDecember22, 330, "2026-12-22T15:41:12.345+05:30"},    // east: India
      {kDecember22, -480, "2026-12-22T02:11:12.345-08:00"},   // west: Pacific
      {kDecember22, 840, "2026-12-23T00:11:12.345+14:00"},    // east, the next day
      {kDecember22, -660, "2026-12-21T23:11:12.345-11:00"},   // west, the day before
      {kLeapDayLate, 60, "2024-03-01T00:59:59.999+01:00"},    // a leap day's end
      {kLeapDayLate, -210, "2024-02-29T20:29:59.999-03:30"},  // half-hour zone, west
  };
  for (const auto& c : cases) {
    const int64_t local = c.utc + c.offset_minutes * kMinute;
    const LocalTime time = local_time_of(c.utc, local);
    EXPECT_EQ(time.offset_minutes, c.offset_minutes) << c.local;
    EXPECT_EQ(iso8601(time), c.local);
  }
  // The two times are read one after the other: a few ticks apart still give whole minutes.
  EXPECT_EQ(local_time_of(kDecember22, kDecember22 + 60 * kMinute + 3).offset_minutes, 60);
  EXPECT_EQ(local_time_of(kDecember22, kDecember22 - 60 * kMinute + 3).offset_minutes, -60);
}

TEST(TextLayout, DecimalCommasForSpreadsheetsThatWantThem) {
  EXPECT_EQ(with_decimal_comma("-4.873015873015873"), "-4,873015873015873");
  EXPECT_EQ(with_decimal_comma("5"), "5");
  EXPECT_EQ(with_decimal_comma("1e-05"), "1e-05");
}

}  // namespace
}  // namespace esao::program_support
