/*
 * Builds the probe's text as UTF-8 strings. Volts and timestamps go through format, and exact
 * falls back on it. The padding functions measure with columns_of rather than in bytes, and leave
 * a text that is already wide enough as it is.
 */
#include "tools/text_layout.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>

namespace probe {

std::string format(const char* pattern, ...) {
  va_list arguments;
  va_start(arguments, pattern);
  // The first vsnprintf only measures, but it uses up the list it is given. It gets the copy, so
  // the second call still has its arguments.
  va_list copy;
  va_copy(copy, arguments);
  int length = std::vsnprintf(nullptr, 0, pattern, copy);
  va_end(copy);
  std::string text(length > 0 ? length : 0, '\0');
  if (length > 0) std::vsnprintf(text.data(), text.size() + 1, pattern, arguments);
  va_end(arguments);
  return text;
}

std::string exact(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : format("%.17g", value);
}

std::string volts_short(double value) { return format("%+.4f", value); }

std::string iso8601(const LocalTime& t) {
  // The sign is printed on its own, so the division needs the magnitude: -210 gives "-03:30".
  int offset = t.offset_minutes < 0 ? -t.offset_minutes : t.offset_minutes;
  return format("%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second, t.milliseconds, t.offset_minutes < 0 ? '-' : '+', offset / 60,
                offset % 60);
}

std::string with_decimal_comma(std::string number) {
  for (char& c : number) {
    if (c == '.') c = ',';
  }
  return number;
}

size_t columns_of(std::string_view utf8) {
  size_t count = 0;
  for (char c : utf8) {
    // Skips continuation bytes (10xxxxxx), so a two-byte "é" counts once.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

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

}  // namespace probe
