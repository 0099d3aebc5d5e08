// Composing the probe's text: printf into a string, numbers as the probe shows them, and
// columns for the panel and the watch table. Plain C++, no Windows header.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace probe {

// printf into a string.
std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

// The shortest text that reads back as the same double ("2.5", "-0", "0.1").
std::string exact(double value);
// Volts in the panel: sign and four decimals ("+2.5000").
std::string volts_short(double value);

// Characters on screen: every character of our texts takes one column.
size_t columns_of(std::string_view utf8);
std::string pad_right(std::string_view utf8, size_t columns);
std::string pad_left(std::string_view utf8, size_t columns);

}  // namespace probe
