#include "program_support/windows_files.h"

#include <windows.h>

namespace esao::program_support {
namespace {

// What is at `path`: nothing, a folder or a file.
enum class Kind { kNothing, kFolder, kFile };

Kind kind_of(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::kNothing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? Kind::kFolder : Kind::kFile;
}

}  // namespace

bool is_folder(const std::wstring& path) { return kind_of(path) == Kind::kFolder; }

bool is_file(const std::wstring& path) { return kind_of(path) == Kind::kFile; }

}  // namespace esao::program_support
