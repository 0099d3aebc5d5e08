// Words as the simulator's scenario reader and the probe's command line take them: compared
// without regard to ASCII case, and quoted in messages so that an empty or odd word shows.
#pragma once

#include <string>
#include <string_view>

namespace esao::program_support {

inline char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string lower_case(std::string_view word) {
  std::string text(word);
  for (char& c : text) c = lower(c);
  return text;
}

// True when the two words differ at most in ASCII case.
inline bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// 'word', for messages.
inline std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  text.append(word);
  text += '\'';
  return text;
}

}  // namespace esao::program_support
