// What the simulator and the probe both need of Windows: UTF-8 from and to the UTF-16 of the
// Windows API, environment variables, paths as Windows reads them, and the folder of a
// module. Windows only.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace esao::program_support {

std::string utf8_of_wide(std::wstring_view text);
std::wstring wide_of_utf8(std::string_view text);

// The variable's value; empty when it is not set (or longer than a path could be).
std::wstring environment_variable(const wchar_t* name);

// A path as Windows reads it: under Wine, a Unix path ("/home/...") is converted by Wine
// itself; on Windows the conversion is absent and the path stays as given (a leading slash
// means the root of the current drive, as usual).
std::wstring windows_path(const std::wstring& path);

// The folder of `module` (nullptr: the program), with a trailing separator; empty if unknown.
std::wstring module_directory(HMODULE module);

// "Windows error 2: The system cannot find the file specified", the system's own text of
// `code` with its "%1" placeholders filled with `insert` (a file name, say), and no other
// placeholder left in.
std::string windows_error_text(DWORD code, std::string_view insert = "");

// A module's path; empty if unknown.
std::wstring module_path(HMODULE module);

}  // namespace esao::program_support
