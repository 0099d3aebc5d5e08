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

// The most characters of a word a message shows whole; a longer one is cut to
// kQuotedHead characters (as shown, escapes included).
inline constexpr size_t kQuotedWhole = 64;
inline constexpr size_t kQuotedHead = 40;

// A character as a message shows it: a control character as its escape.
inline void append_shown(std::string& text, char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 0x20 && u != 0x7F) {
    text += c;
  } else if (c == '\n') {
    text += "\\n";
  } else if (c == '\t') {
    text += "\\t";
  } else if (c == '\r') {
    text += "\\r";
  } else {
    const char* digits = "0123456789ABCDEF";
    text += "\\x";
    text += digits[u >> 4];
    text += digits[u & 15];
  }
}

// The start of `word` as shown, at most `limit` characters; `all` tells whether it is all.
inline std::string shown_start(std::string_view word, size_t limit, bool& all) {
  std::string text, piece;
  for (char c : word) {
    piece.clear();
    append_shown(piece, c);
    if (text.size() + piece.size() > limit) {
      all = false;
      return text;
    }
    text += piece;
  }
  all = true;
  return text;
}

// 'word', for messages. A control character shows as its escape (\n, \t, \r, \x01), and a
// long word as its start and its length ("'1234...' (900000 characters)"), so that a message
// stays one line a user can read.
inline std::string quoted(std::string_view word) {
  bool all = false;
  std::string whole = shown_start(word, kQuotedWhole, all);
  if (all) return "'" + whole + "'";
  return "'" + shown_start(word, kQuotedHead, all) + "...' (" + std::to_string(word.size()) +
         " characters)";
}

}  // namespace esao::program_support
