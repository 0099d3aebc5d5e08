/*
 * Turns numbers, times and system messages into text and lines that text up in columns. format
 * does the printf work for volts_short and iso8601, and for exact when its own conversion fails.
 * local_time_of works out the calendar fields and the offset that iso8601 prints. The functions
 * share no state, so they can be called in any order.
 */
#include "program_support/text_layout.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace esao::program_support {

// The pattern is run twice, first to measure and then to write. The measuring pass uses up its
// va_list, hence the copy. A negative length, which is how vsnprintf reports an error, gives an
// empty text.
std::string format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string text(length > 0 ? length : 0, '\0');
  // The size includes the terminating null, which lands on the string's own terminator.
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
  va_end(arguments);
  return text;
}

// to_chars without a precision gives the shortest text that reads back the same; 17 significant
// digits, the fallback, also read back exactly but may be longer.
std::string exact(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : format("%.17g", value);
}

std::string volts_short(double value) { return format("%+.4f", value); }

std::string iso8601(const LocalTime& t) {
  // The sign is printed on its own, so hours and minutes come from the magnitude: -90 gives
  // "-01:30", where dividing -90 itself would put a minus in both parts.
  int offset = t.offset_minutes < 0 ? -t.offset_minutes : t.offset_minutes;
  return format("%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.milliseconds, t.offset_minutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
}

LocalTime local_time_of(int64_t utc_ticks, int64_t local_ticks) {
  constexpr int64_t kTicksPerMillisecond = 10000;
  constexpr int64_t kMillisecondsPerDay = 86400000;
  // Whole minutes, rounded to the nearest (the two times are read one after the other).
  const int64_t offset_ticks = local_ticks - utc_ticks;
  const int64_t minute = 60 * 1000 * kTicksPerMillisecond;
  // Division truncates toward zero, so half a minute is added away from zero first: 59 min 59.9 s
  // becomes 60, and the same offset westward -60.
  const int64_t offset =
      (offset_ticks >= 0 ? offset_ticks + minute / 2 : offset_ticks - minute / 2) / minute;
  int64_t milliseconds = local_ticks / kTicksPerMillisecond;
  int64_t days = milliseconds / kMillisecondsPerDay;
  int64_t in_day = milliseconds % kMillisecondsPerDay;
  // Before 1601 the remainder is negative, so a day is borrowed: -1 ms becomes 23:59:59.999 of day
  // -1.
  if (in_day < 0) {
    in_day += kMillisecondsPerDay;
    --days;
  }
  // The civil date of a day count, in the proleptic Gregorian calendar: days from
  // 1601-01-01 made days from 0000-03-01, then 400-year eras, years of March to February.
  const int64_t from_march_0 = days + 584694;
  // An era is 400 years, 146097 days; the subtraction makes the division round down for negative
  // day counts. Day 0 gives 584694, which is era 4 and day 306 of it.
  const int64_t era = (from_march_0 >= 0 ? from_march_0 : from_march_0 - 146096) / 146097;
  const int64_t day_of_era = from_march_0 - era * 146097;
  const int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int64_t day_of_year =
      day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  // Counted from March, each run of five months has 153 days, and the leap day falls at the very
  // end of the year. Day 306 gives month 10 from March, day 1: January 1.
  const int64_t month_from_march = (5 * day_of_year + 2) / 153;
  const int day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  const int month =
      static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  // January and February belong to the year that began the March before, hence the 1: era 4 and
  // year 0 give 1601.
  const int year = static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0));
  return {year,
          month,
          day,
          static_cast<int>(in_day / 3600000),
          static_cast<int>(in_day / 60000 % 60),
          static_cast<int>(in_day / 1000 % 60),
          static_cast<int>(in_day % 1000),
          static_cast<int>(offset)};
}

std::string system_message_text(std::string_view raw, std::string_view insert) {
  std::string message;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%' || i + 1 >= raw.size()) {
      message += raw[i];
      continue;
    }
    char next = raw[i + 1];
    if (next >= '1' && next <= '9') {
      // %1 is the file or module the message is about; the others (%2, %12) have nothing to
      // stand for.
      size_t digits = 1;
      while (i + 1 + digits < raw.size() && raw[i + 1 + digits] >= '0' &&
             raw[i + 1 + digits] <= '9') {
        ++digits;
      }
      // The whole number has been measured first, so that "%12" is dropped rather than read as
      // "%1" followed by a 2.
      if (digits == 1 && next == '1') {
        message += insert.empty() ? std::string_view("the file") : insert;
      }
      // This stops on the last digit, and the loop's own step moves past it.
      i += digits;
      // "%1!s!" carries a format after the number.
      if (i + 1 < raw.size() && raw[i + 1] == '!') {
        size_t close = raw.find('!', i + 2);
        // Without a closing "!" the mark stays as ordinary text.
        if (close != std::string_view::npos) i = close;
      }
    } else if (next == '%' || next == 'n' || next == 'r' || next == '0') {
      if (next == '%') message += '%';
      if (next == 'n' || next == 'r') message += ' ';
      // Skipping the second character keeps "%%1" from being read again as a placeholder: it gives
      // "%1".
      ++i;
    } else {
      message += raw[i];
    }
  }
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

std::string with_decimal_comma(std::string number) {
  for (char& c : number) {
    if (c == '.') c = ',';
  }
  return number;
}

// Counts the bytes that begin a character, leaving out UTF-8 continuation bytes (10xxxxxx): "è" is
// two bytes but one column.
size_t columns_of(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// A text already as wide as `columns` or wider is returned whole, never cut.
std::string pad_right(std::string_view utf8, size_t columns) {
  std::string text(utf8);
  size_t have = columns_of(utf8);
  if (have < columns) text.append(columns - have, ' ');
  return text;
}

std::string pad_left(std::string_view utf8, size_t columns) {
  size_t have = columns_of(utf8);
  std::string text(have < columns ? columns - have : 0, ' ');
  text += utf8;
  return text;
}

}  // namespace esao::program_support
