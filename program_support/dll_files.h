// Where a program looks for the DLL a library imports, and what kind of file a DLL that will
// not load is: the plain parts of the library's loading (program_support/library.cpp), kept
// apart from Windows so that they are tested natively. Header-only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace esao::program_support {

// "C:\..." or "\\server\...": a folder that does not depend on the current folder or drive
// ("relative", ".", "\top" and "C:here" do).
inline bool is_full_path(std::wstring_view path) {
  auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  return (path.size() >= 3 && path[1] == L':' && separator(path[2])) ||
         (path.size() >= 2 && separator(path[0]) && separator(path[1]));
}

// A folder with its trailing separator, ready for a file name.
inline std::wstring with_separator(std::wstring folder) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  return folder;
}

// The folders, in order, where the DLL that the library at `library_path` imports is looked
// for with the current folder left out: the library's own folder, the system folder, the
// 16-bit system folder and the Windows folder (`system` and `windows` as the system gives
// them; empty ones are left out), then each folder of `path_variable` (';'-separated, a
// folder in double quotes taken without them) written as a full path: a relative one, such as
// ".", would name the current folder again.
inline std::vector<std::wstring> dll_search_folders(std::wstring_view library_path,
                                                    std::wstring_view system,
                                                    std::wstring_view windows,
                                                    std::wstring_view path_variable) {
  std::vector<std::wstring> folders;
  size_t slash = library_path.find_last_of(L"\\/");
  if (slash != std::wstring_view::npos) folders.emplace_back(library_path.substr(0, slash + 1));
  if (!system.empty()) folders.push_back(with_separator(std::wstring(system)));
  if (!windows.empty()) {
    std::wstring folder = with_separator(std::wstring(windows));
    folders.push_back(folder + L"system\\");
    folders.push_back(folder);
  }
  while (!path_variable.empty()) {
    size_t end = path_variable.find(L';');
    std::wstring_view folder = path_variable.substr(0, end);
    path_variable.remove_prefix(end == std::wstring_view::npos ? path_variable.size() : end + 1);
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
      folder = folder.substr(1, folder.size() - 2);
    }
    if (is_full_path(folder)) folders.push_back(with_separator(std::wstring(folder)));
  }
  return folders;
}

// Where a Windows program's PE header starts, from its first 64 bytes (the "MZ" header);
// 0 when they are not such a header.
inline uint32_t pe_header_offset(std::string_view first_bytes) {
  if (first_bytes.size() < 0x40 || first_bytes.substr(0, 2) != "MZ") return 0;
  uint32_t offset = 0;
  for (int i = 3; i >= 0; --i)
    offset = offset << 8 | static_cast<unsigned char>(first_bytes[0x3C + i]);
  return offset;
}

enum class WindowsFileKind { kNotWindows, kX86, kX64, kOtherProcessor };

// What the 6 bytes at the PE header's offset say: a PE file for which processor, or no PE
// file at all.
inline WindowsFileKind pe_file_kind(std::string_view header) {
  if (header.size() < 6 || header.substr(0, 4) != std::string_view("PE\0\0", 4)) {
    return WindowsFileKind::kNotWindows;
  }
  const unsigned machine =
      static_cast<unsigned char>(header[4]) | static_cast<unsigned char>(header[5]) << 8;
  if (machine == 0x14C) return WindowsFileKind::kX86;
  if (machine == 0x8664) return WindowsFileKind::kX64;
  return WindowsFileKind::kOtherProcessor;
}

}  // namespace esao::program_support
