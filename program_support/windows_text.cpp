/*
 * Wraps Windows calls so that callers deal in standard strings. Text crosses between UTF-8 and
 * UTF-16 through utf8_of_wide and wide_of_utf8, and windows_path and windows_error_text rely on
 * the first of them. Failure shows as an empty string, or in windows_path as the path unchanged;
 * no error code is passed on.
 */
#include "program_support/windows_text.h"

#include "program_support/text_layout.h"

namespace esao::program_support {

std::string utf8_of_wide(std::wstring_view text) {
  // Windows treats a length of 0 as an error, so an empty text is answered here.
  if (text.empty()) return {};
  // The first call, with no buffer, returns the size needed. As the length is given explicitly, no
  // terminating null is counted or written.
  int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                 nullptr, nullptr);
  if (size <= 0) return {};
  std::string utf8(size, '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring wide_of_utf8(std::string_view text) {
  if (text.empty()) return {};
  int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring wide(size, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

std::wstring environment_variable(const wchar_t* name) {
  wchar_t buffer[1024];
  DWORD length = GetEnvironmentVariableW(name, buffer, 1024);
  // When the buffer is too small the result is the size needed, not a length copied, so the buffer
  // must not be read. The longest value returned is 1023 characters.
  if (length == 0 || length >= 1024) return {};
  return std::wstring(buffer, length);
}

std::wstring windows_path(const std::wstring& path) {
  if (path.empty() || path[0] != L'/') return path;
  using Convert = wchar_t* (*)(const char*);
  // GetModuleHandleW adds no reference to the module, so there is nothing to release.
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  FARPROC address = kernel ? GetProcAddress(kernel, "wine_get_dos_file_name") : nullptr;
  if (address == nullptr) return path;
  // GetProcAddress gives a generic function pointer; converting through void (*)() says we
  // mean it.
  Convert convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(address));
  wchar_t* converted = convert(utf8_of_wide(path).c_str());
  if (converted == nullptr) return path;
  std::wstring result(converted);
  // Wine allocates the result on the process heap, so it is freed there, after the copy is made.
  HeapFree(GetProcessHeap(), 0, converted);
  return result;
}

std::string windows_error_text(DWORD code, std::string_view insert) {
  // The text is fetched with its placeholders left in (a text with inserts would otherwise
  // read arguments that were never passed) and filled here.
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER, Windows stores the address of a buffer of its own in `text`, hence the
  // cast of a pointer to a pointer; LocalFree releases it.
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string raw;
  if (length > 0 && text != nullptr) raw = utf8_of_wide(std::wstring_view(text, length));
  if (text != nullptr) LocalFree(text);
  std::string message = system_message_text(raw, insert);
  std::string text_of_code = "Windows error " + std::to_string(code);
  // A code the system has no text for gives just "Windows error N".
  return message.empty() ? text_of_code : text_of_code + ": " + message;
}

std::wstring module_path(HMODULE module) {
  wchar_t path[MAX_PATH];
  DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  // A path that does not fit is cut and MAX_PATH returned; it is reported as unknown rather than
  // given incomplete.
  if (length == 0 || length >= MAX_PATH) return {};
  return std::wstring(path, length);
}

std::wstring module_directory(HMODULE module) {
  std::wstring directory = module_path(module);
  size_t slash = directory.find_last_of(L"\\/");
  // The separator is kept so that a file name can be appended directly: "C:\tools\probe.exe" gives
  // "C:\tools\".
  directory.resize(slash == std::wstring::npos ? 0 : slash + 1);
  return directory;
}

}  // namespace esao::program_support
