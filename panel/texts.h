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
// A number as printf writes it with `pattern`, in the C locale.
std::wstring number(double value, const char* pattern);

}  // namespace esao::panel
