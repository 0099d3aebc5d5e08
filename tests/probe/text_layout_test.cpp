// The probe's numbers and columns.
#include "program_support/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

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
      {0, -60, "1600-12-31T23:00:00.000-01:00"},              // before the file times' start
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

// The calendar of every day from 1601-01-01 to 2400-12-31 (centuries that are leap years and
// centuries that are not, every month's first and last day), each at one of the times of day
// where an hour, a minute, a second or the day turns, against a count of its own: day after
// day, with the Gregorian calendar's month lengths and leap years.
TEST(TextLayout, EveryDayOfEightCenturiesHasItsDate) {
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int64_t times_of_day[] = {0,       1,       999,      1000,     59999,   60000,
                                  3599999, 3600000, 43200000, 82800000, 86399999};
  constexpr int64_t kTicksPerMillisecond = 10000, kMillisecondsPerDay = 86400000;
  int year = 1601, month = 1, day = 1;
  int64_t days = 0;
  for (; year < 2401; ++days) {
    const int64_t in_day = times_of_day[days % std::size(times_of_day)];
    const int64_t ticks = (days * kMillisecondsPerDay + in_day) * kTicksPerMillisecond;
    const LocalTime t = local_time_of(ticks, ticks);
    const LocalTime expected{year,
                             month,
                             day,
                             static_cast<int>(in_day / 3600000),
                             static_cast<int>(in_day / 60000 % 60),
                             static_cast<int>(in_day / 1000 % 60),
                             static_cast<int>(in_day % 1000),
                             0};
    if (t.year != expected.year || t.month != expected.month || t.day != expected.day ||
        t.hour != expected.hour || t.minute != expected.minute || t.second != expected.second ||
        t.milliseconds != expected.milliseconds || t.offset_minutes != 0) {
      ADD_FAILURE() << "day " << days << ": " << iso8601(t) << ", not " << iso8601(expected);
      break;
    }
    if (++day > lengths[month - 1] + (month == 2 && leap(year))) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(days, 292194);  // 800 years of 365.2425 days
}

TEST(TextLayout, SystemMessagesBecomeOneLineWithTheFileNamed) {
  const struct {
    const char* raw;
    const char* insert;
    const char* text;
  } cases[] = {
      {"The system cannot find the file specified.\r\n", "",
       "The system cannot find the file specified"},
      {"Bad EXE format for %1.\r\n", "x.dll", "Bad EXE format for x.dll"},
      {"Bad EXE format for %1", "x.dll", "Bad EXE format for x.dll"},
      {"%1 is not a valid Win32 application.", "", "the file is not a valid Win32 application"},
      {"%1!s! needs %2!d! bytes", "a", "a needs  bytes"},
      {"%1!s needs", "a", "a!s needs"},
      {"%2 and %9 stand for nothing", "a", " and  stand for nothing"},
      {"%12a %10b %1c", "f", "a b fc"},
      {"%19x %99", "f", "x"},
      {"ends with %12", "f", "ends with"},
      {"ends with %10", "f", "ends with"},
      {"%1 is here! Yes", "f", "f is here! Yes"},
      {"%1!s! is here! Yes", "f", "f is here! Yes"},
      {"100%% done", "", "100% done"},
      {"one%ntwo%rthree%0", "", "one two three"},
      {"no end%0.", "", "no end"},
      {"50%", "", "50%"},
      {"%x %", "", "%x %"},
      {"a.\n. \r\n", "", "a"},
      {"", "f", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(system_message_text(c.raw, c.insert), c.text) << c.raw;
}

TEST(TextLayout, DecimalCommasForSpreadsheetsThatWantThem) {
  EXPECT_EQ(with_decimal_comma("-4.873015873015873"), "-4,873015873015873");
  EXPECT_EQ(with_decimal_comma("5"), "5");
  EXPECT_EQ(with_decimal_comma("1e-05"), "1e-05");
}

}  // namespace
}  // namespace esao::program_support
