#include "simulator/runtime_files.h"

#include <windows.h>

#include "program_support/windows_files.h"
#include "program_support/windows_text.h"
#include "simulator/replay.h"

namespace esao::sim::runtime {
namespace {

bool is_absolute(const std::wstring& path) {
  return (path.size() > 1 && path[1] == L':') ||
         (!path.empty() && (path[0] == L'\\' || path[0] == L'/'));
}

// The path Windows opens for `path`: a relative one taken from the current folder.
std::wstring full_path(const std::wstring& path) {
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return full;
}

// Why `path` cannot be opened, after `error`. A file that is not there is the common case
// (a name mistyped, a file not copied): it is said in words with the full path looked at,
// a relative name being taken from a folder the user may not have in mind.
std::string why_not_opened(const std::wstring& path, DWORD error) {
  using program_support::utf8_of_wide;
  if (program_support::is_folder(path)) return "it is a folder, not a file";
  if (error == ERROR_FILE_NOT_FOUND) {
    return "there is no file " + utf8_of_wide(full_path(path)) + " (Windows error 2)";
  }
  if (error == ERROR_PATH_NOT_FOUND) {
    return "there is no file " + utf8_of_wide(full_path(path)) +
           ": its folder is not there (Windows error 3)";
  }
  return program_support::windows_error_text(error, utf8_of_wide(path));
}

}  // namespace

bool read_file(const std::wstring& path, uint64_t limit, std::string& contents, uint64_t& size,
               std::string& why) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    why = why_not_opened(path, GetLastError());
    return false;
  }
  LARGE_INTEGER file_size;
  contents.clear();
  bool ok = GetFileSizeEx(file, &file_size) != 0;
  size = ok ? static_cast<uint64_t>(file_size.QuadPart) : 0;
  if (ok && size <= limit) {
    contents.resize(static_cast<size_t>(size));
    DWORD got = 0;
    size_t at = 0;
    while (at < contents.size() &&
           ReadFile(file, contents.data() + at, static_cast<DWORD>(contents.size() - at), &got,
                    nullptr) &&
           got > 0) {
      at += got;
    }
    contents.resize(at);  // a file that shrank while being read, or says it is larger
  }
  if (!ok) {
    why = program_support::windows_error_text(GetLastError(), program_support::utf8_of_wide(path));
  }
  CloseHandle(file);
  return ok;
}

std::wstring folder_of(const std::wstring& path) {
  size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1);
}

FileLoader loader_in(const std::wstring& folder) {
  return [folder](const std::string& name, std::string& contents, std::string& why) {
    std::wstring path = program_support::windows_path(program_support::wide_of_utf8(name));
    if (!is_absolute(path)) path = folder + path;
    uint64_t size = 0;
    if (!read_file(path, kReplayFileLimit, contents, size, why)) return false;
    if (size > kReplayFileLimit) {
      why = "it is " + std::to_string(size) + " bytes, over the limit of 64 MiB";
      return false;
    }
    return true;
  };
}

}  // namespace esao::sim::runtime
