// What Windows says of a path before it is opened: whether it names a file or a folder.
// Windows only.
#pragma once

#include <string>

namespace esao::program_support {

// True when `path` names a folder. Opening a folder as a file fails as "access denied",
// which sends a user looking at permissions: a program says what it is instead.
bool is_folder(const std::wstring& path);

// True when `path` names a file: it is there, and it is not a folder.
bool is_file(const std::wstring& path);

}  // namespace esao::program_support
