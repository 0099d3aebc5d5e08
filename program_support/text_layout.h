// Composing the programs' texts: printf into a string, numbers as the probe and the panel
// show them, and columns for the probe's channel table and watch table. Plain C++, no Windows
// header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace esao::program_support {

// printf into a string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The shortest text that reads back as the same double ("2.5", "-0", "0.1").
std::string exact(double value);
// Volts in the panel: sign and four decimals ("+2.5000").
std::string volts_short(double value);

// A local time in ISO 8601 with milliseconds and the offset from UTC:
// "2026-12-22T10:11:12.345+01:00".
struct LocalTime {
  int year, month, day, hour, minute, second, milliseconds;
  int offset_minutes;  // local time minus UTC
};
std::string iso8601(const LocalTime& time);

// The local time of one moment, given as Windows file times (100 ns ticks since 1601-01-01)
// in UTC and in the local zone: the calendar of `local_ticks`, and the offset local minus
// UTC, east of Greenwich positive, in whole minutes.
LocalTime local_time_of(int64_t utc_ticks, int64_t local_ticks);

// A system message's text as one line of ours: "%1" (and "%1!s!") filled with `insert` ("the
// file" when it is empty), the other numbered placeholders dropped, "%%" a percent sign, "%n"
// and "%r" spaces, "%0" nothing; trailing line ends, spaces and its final period taken off.
std::string system_message_text(std::string_view raw, std::string_view insert);

// A number for a spreadsheet set to a decimal comma: "2.5" becomes "2,5".
std::string with_decimal_comma(std::string number);

// Characters on screen: every character of our texts takes one column.
size_t columns_of(std::string_view utf8);
std::string pad_right(std::string_view utf8, size_t columns);
std::string pad_left(std::string_view utf8, size_t columns);

}  // namespace esao::program_support
