// The panel's texts: the string table in the user's language, patterns with numbered
// arguments, and numbers as the panel writes them.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace esao::panel {

// A text of the string table in `language` (English when the table lacks it).
std::wstring text_of(UINT id, LANGID language);
// The language of the user's interface, if the panel has texts for it, else English.
LANGID panel_language();

// `pattern` with "%1", "%2"... replaced by the arguments, in any order the language needs.
std::wstring format_text(const std::wstring& pattern, std::initializer_list<std::wstring> args);
std::wstring wide(const std::string& utf8);
// A number as printf writes it with `pattern`, with the decimal sign of the user's locale.
std::wstring number(double value, const char* pattern);
// The decimal sign of the user's locale as it comes (a comma in French), read once. Not the
// user's own change to it, which lives in settings that every program started with another
// language rewrites (under Wine, each program at its start).
wchar_t decimal_sign();
// `text` (a number written in the C locale) with the decimal sign of the user's locale.
std::wstring decimal_text(const std::string& text);

}  // namespace esao::panel
