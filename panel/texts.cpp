/*
 * Produces the wide text the panel shows, from string resources, UTF-8 text and numbers. Texts
 * come from the module's own string table, with English as the fallback, and the numbered places
 * in a pattern are filled separately. Numbers are first written with a point, then widened and
 * given the locale's decimal sign, which is read on first use and kept for the life of the
 * process.
 */
#include "panel/texts.h"

#include <cwctype>

#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::panel {

std::wstring format_text(const std::wstring& pattern, std::initializer_list<std::wstring> args) {
  // "%1", "%2"... replaced by the arguments, in any order the language needs.
  std::wstring out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == L'%' && i + 1 < pattern.size() && pattern[i + 1] >= L'1' &&
        pattern[i + 1] <= L'9') {
      // "%2" gives k = 1. A place with no argument vanishes from the text, "%10" is "%1" followed
      // by a 0, and inserted arguments are not searched for places of their own.
      size_t k = pattern[i + 1] - L'1';
      if (k < args.size()) out += *(args.begin() + k);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::wstring wide(const std::string& utf8) { return program_support::wide_of_utf8(utf8); }

wchar_t decimal_sign() {
  static const wchar_t sign = [] {
    wchar_t text[8] = L"";
    if (GetLocaleInfoW(GetUserDefaultLCID(), LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE, text, 8) ==
            0 ||
        text[0] == 0 || text[1] != 0) {
      return L'.';
    }
    return text[0];
  }();
  return sign;
}

std::wstring decimal_text(const std::string& text) {
  std::wstring shown = wide(text);
  const wchar_t sign = decimal_sign();
  // With a comma as the sign, "0.5..2.5" becomes "0,5..2,5": the first point of the pair has no
  // digit after it, the second has a point before it.
  for (size_t i = 0; i < shown.size(); ++i) {
    // A point between digits, and not one of a range's two ("0..10").
    if (shown[i] == L'.' && i + 1 < shown.size() && iswdigit(shown[i + 1]) &&
        (i == 0 || shown[i - 1] != L'.')) {
      shown[i] = sign;
    }
  }
  return shown;
}

std::wstring number(double value, const char* pattern) {
  return decimal_text(program_support::format(pattern, value));
}

LANGID panel_language() {
  LANGID user = GetUserDefaultUILanguage();
  return PRIMARYLANGID(user) == LANG_FRENCH ? MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)
                                            : MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
}

std::wstring text_of(UINT id, LANGID language) {
  for (LANGID wanted :
       {language, static_cast<LANGID>(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))}) {
    // Strings are kept 16 to a block: the block's texts are counted UTF-16 strings in turn.
    HRSRC found = FindResourceExW(nullptr, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), wanted);
    if (found == nullptr) continue;
    const WCHAR* at = static_cast<const WCHAR*>(LockResource(LoadResource(nullptr, found)));
    if (at == nullptr) continue;
    // Each string is a length followed by that many characters, with no terminator. Id 37 is in
    // block 3, after five strings to step over.
    for (UINT i = 0; i < id % 16; ++i) at += 1 + *at;
    // A length of 0 marks an id the block has no text for, so the English table is tried next.
    if (*at != 0) return std::wstring(at + 1, *at);
  }
  return {};
}

}  // namespace esao::panel
