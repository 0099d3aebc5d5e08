// The probe's numbers and columns.
#include "tools/text_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace probe {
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

TEST(TextLayout, DecimalCommasForSpreadsheetsThatWantThem) {
  EXPECT_EQ(with_decimal_comma("-4.873015873015873"), "-4,873015873015873");
  EXPECT_EQ(with_decimal_comma("5"), "5");
  EXPECT_EQ(with_decimal_comma("1e-05"), "1e-05");
}

}  // namespace
}  // namespace probe
