#include "program_support/library.h"

#include <cwchar>

#include "program_support/dll_files.h"
#include "program_support/text_layout.h"
#include "program_support/windows_files.h"
#include "program_support/windows_text.h"

namespace esao::program_support {
namespace {

// GetProcAddress gives a generic function pointer; converting through void (*)() says we
// mean it.
template <typename Function>
Function find(HMODULE module, const char* name, std::vector<std::string>* missing) {
  FARPROC address = GetProcAddress(module, name);
  if (address == nullptr) {
    if (missing != nullptr) missing->push_back(name);
    return nullptr;
  }
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

void find_exports(Library& library) {
  HMODULE m = library.module;
  std::vector<std::string>* missing = &library.missing;
  Exports& e = library.exports;
  e.stdtitre = find<keldor_stdtitre_fn>(m, "stdtitre", missing);
  e.stddetail = find<keldor_stddetail_fn>(m, "stddetail", missing);
  e.stdea = find<keldor_stdea_fn>(m, "stdea", missing);
  e.stdead = find<keldor_stdead_fn>(m, "stdead", missing);
  e.stdnea = find<keldor_stdnea_fn>(m, "stdnea", missing);
  e.stdnead = find<keldor_stdnead_fn>(m, "stdnead", missing);
  e.stdsa = find<keldor_stdsa_fn>(m, "stdsa", missing);
  e.stdsad = find<keldor_stdsad_fn>(m, "stdsad", missing);
  e.crsa = find<keldor_crsa_fn>(m, "crsa", missing);
  e.stdrsad = find<keldor_stdrsad_fn>(m, "stdrsad", missing);
  e.stdnsa = find<keldor_stdnsa_fn>(m, "stdnsa", missing);
  e.stdnsad = find<keldor_stdnsad_fn>(m, "stdnsad", missing);
  e.stdsb = find<keldor_stdsb_fn>(m, "stdsb", missing);
  e.stdrsb = find<keldor_stdrsb_fn>(m, "stdrsb", missing);
  e.stdnsb = find<keldor_stdnsb_fn>(m, "stdnsb", missing);
  e.stdeb = find<keldor_stdeb_fn>(m, "stdeb", missing);
  e.stdneb = find<keldor_stdneb_fn>(m, "stdneb", missing);
  // Exports holds nothing but one function pointer per export the probe looks up.
  library.export_count = sizeof(Exports) / sizeof(void (*)());
}

void find_driver(Library& library) {
  library.driver = GetModuleHandleW(L"esaousb.dll");
  if (library.driver == nullptr) return;
  library.driver_path = module_path(library.driver);
  HMODULE d = library.driver;
  SimulatorHooks& s = library.simulator;
  s.get_output_bits = find<decltype(s.get_output_bits)>(d, "SimGetOutputBits", nullptr);
  s.scenario_path = find<decltype(s.scenario_path)>(d, "SimScenarioPath", nullptr);
  s.scenario_errors = find<decltype(s.scenario_errors)>(d, "SimScenarioErrors", nullptr);
  s.scenario_warnings = find<decltype(s.scenario_warnings)>(d, "SimScenarioWarnings", nullptr);
  s.describe_input = find<decltype(s.describe_input)>(d, "SimDescribeInput", nullptr);
  s.scenario_summary = find<decltype(s.scenario_summary)>(d, "SimScenarioSummary", nullptr);
  s.describe_interface = find<decltype(s.describe_interface)>(d, "SimDescribeInterface", nullptr);
  s.record_problem = find<decltype(s.record_problem)>(d, "SimRecordProblem", nullptr);
}

std::wstring path_variable() {
  DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  DWORD length = GetEnvironmentVariableW(L"PATH", value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

// The esaousb.dll the library's import is to be bound to: the first in the folders of
// dll_search_folders. This is the search a program makes with the current folder left out,
// made here because the system's own search, under Wine, keeps the current folder in it.
// Empty when there is none.
std::wstring driver_for(const std::wstring& library_path) {
  wchar_t system[MAX_PATH], windows[MAX_PATH];
  UINT system_length = GetSystemDirectoryW(system, MAX_PATH);
  UINT windows_length = GetWindowsDirectoryW(windows, MAX_PATH);
  for (const std::wstring& folder : dll_search_folders(
           library_path, std::wstring_view(system, system_length < MAX_PATH ? system_length : 0),
           std::wstring_view(windows, windows_length < MAX_PATH ? windows_length : 0),
           path_variable())) {
    if (is_file(folder + L"esaousb.dll")) return folder + L"esaousb.dll";
  }
  return {};
}

// `size` bytes of the file at `offset`, fewer at its end; none when it cannot be read.
std::string bytes_of(HANDLE file, uint32_t offset, DWORD size) {
  std::string bytes(size, '\0');
  DWORD got = 0;
  if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) ==
          INVALID_SET_FILE_POINTER ||
      !ReadFile(file, bytes.data(), size, &got, nullptr)) {
    got = 0;
  }
  bytes.resize(got);
  return bytes;
}

// What a file that Windows will not load as a DLL (error 193) is, from its headers: not a
// Windows program at all, a 64-bit DLL, one for another processor, or a damaged one.
std::string bad_format_hint(const std::wstring& path, const char* program) {
  WindowsFileKind kind = WindowsFileKind::kNotWindows;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    uint32_t offset = pe_header_offset(bytes_of(file, 0, 0x40));
    if (offset > 0) kind = pe_file_kind(bytes_of(file, offset, 6));
    CloseHandle(file);
  }
  const std::string wanted = std::string("the ") + program +
                             " is a 32-bit program and needs the 32-bit DLL, "
                             "KELDOR_ESAOUSB_FP.dll";
  switch (kind) {
    case WindowsFileKind::kNotWindows:
      return "it is not a Windows DLL at all: give the path of KELDOR_ESAOUSB_FP.dll";
    case WindowsFileKind::kX64:
      return "it is a 64-bit DLL; " + wanted;
    case WindowsFileKind::kOtherProcessor:
      return "it is a DLL for another processor; " + wanted;
    case WindowsFileKind::kX86:
      break;
  }
  return "it is a 32-bit Windows file that Windows will not load as a DLL: it may be damaged";
}

}  // namespace

void keep_dlls_out_of_the_current_folder() { SetDllDirectoryW(L""); }

std::wstring default_library_path() { return module_directory(nullptr) + L"KELDOR_ESAOUSB_FP.dll"; }

LoadResult load_library(const std::wstring& path, Library& library, std::string& message,
                        const char* program) {
  wchar_t full[MAX_PATH];
  std::wstring given = windows_path(path);
  DWORD length = GetFullPathNameW(given.c_str(), MAX_PATH, full, nullptr);
  library.path = length > 0 && length < MAX_PATH ? std::wstring(full, length) : given;
  std::string shown = utf8_of_wide(library.path);

  if (is_folder(library.path)) {
    message = "cannot load the library: " + shown + " is a folder, not the DLL";
    return LoadResult::kFailed;
  }
  if (!is_file(library.path)) {
    message = "cannot load the library: there is no file " + shown +
              "\n  (give its path with --dll PATH; by default the " + program +
              " looks for KELDOR_ESAOUSB_FP.dll next to itself)";
    return LoadResult::kFailed;
  }

  // The driver found where it may be is loaded first, by its full path (what it needs in
  // turn is looked for beside it); the library's import of esaousb.dll then takes the module
  // already loaded under that name. The library itself searches only its own folder and the
  // system folder, so that no esaousb.dll is found anywhere else, the current folder least.
  UINT old_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  std::wstring driver_path = driver_for(library.path);
  HMODULE driver = driver_path.empty() ? nullptr
                                       : LoadLibraryExW(driver_path.c_str(), nullptr,
                                                        LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!driver_path.empty() && driver == nullptr) {
    DWORD error = GetLastError();
    SetErrorMode(old_mode);
    std::string driver_shown = utf8_of_wide(driver_path);
    message = "cannot load the library " + shown + ": its driver " + driver_shown +
              " cannot be loaded: " + windows_error_text(error, driver_shown);
    return LoadResult::kFailed;
  }
  library.module = LoadLibraryExW(library.path.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  DWORD error = GetLastError();
  // The library holds the driver now, if it imports it; the load of our own is given back.
  if (driver != nullptr) FreeLibrary(driver);
  SetErrorMode(old_mode);
  if (library.module == nullptr) {
    message = "cannot load the library " + shown + ": " + windows_error_text(error, shown);
    if (error == ERROR_MOD_NOT_FOUND) {
      message +=
          "\n  (the library needs the interface driver esaousb.dll beside it or on the PATH)";
    } else if (error == ERROR_PROC_NOT_FOUND) {
      message +=
          "\n  (the esaousb.dll found lacks one of StartDll, DRVInitInterface, DRVCodeCanal, "
          "DRVContenuCanal, DRVMetValeur)";
    } else if (error == ERROR_BAD_EXE_FORMAT) {
      message += "\n  (" + bad_format_hint(library.path, program) + ")";
    }
    return LoadResult::kFailed;
  }
  find_exports(library);
  find_driver(library);
  return LoadResult::kLoaded;
}

bool is_the_library(const Library& library, std::string& message) {
  if (library.missing.size() < library.export_count) return true;
  message = utf8_of_wide(library.path) +
            " is not KELDOR_ESAOUSB_FP.dll: it exports none of the library's functions";
  return false;
}

std::string version_of(const std::wstring& path) {
  DWORD ignored;
  DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) return {};
  std::string data(size, '\0');
  if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return {};
  std::string text;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT fixed_size = 0;
  if (VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixed_size) &&
      fixed != nullptr && fixed_size >= sizeof *fixed) {
    text = format("%lu.%lu.%lu.%lu", HIWORD(fixed->dwFileVersionMS) + 0ul,
                  LOWORD(fixed->dwFileVersionMS) + 0ul, HIWORD(fixed->dwFileVersionLS) + 0ul,
                  LOWORD(fixed->dwFileVersionLS) + 0ul);
  }
  struct Translation {
    WORD language, code_page;
  }* translations = nullptr;
  UINT translations_size = 0;
  if (VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                     reinterpret_cast<void**>(&translations), &translations_size) &&
      translations != nullptr && translations_size >= sizeof *translations) {
    wchar_t key[64];
    std::swprintf(key, 64, L"\\StringFileInfo\\%04x%04x\\FileDescription", translations->language,
                  translations->code_page);
    wchar_t* description = nullptr;
    UINT description_size = 0;
    if (VerQueryValueW(data.data(), key, reinterpret_cast<void**>(&description),
                       &description_size) &&
        description != nullptr && description_size > 0 && description[0] != 0) {
      std::string words = utf8_of_wide(description);
      text += text.empty() ? words : ": " + words;
    }
  }
  return text;
}

}  // namespace esao::program_support
