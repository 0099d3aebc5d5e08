/* A small host of KELDOR_ESAOUSB_FP.dll. It loads the library by name, as measurement
 * programs do, prints the title and every analog input with its name and its reading in
 * volts, sets the green output and a relay, and reads them back.
 *
 *   read_inputs [path of KELDOR_ESAOUSB_FP.dll]
 *
 * Without a path it loads KELDOR_ESAOUSB_FP.dll from the program's own folder. The driver
 * esaousb.dll (the interface maker's, or the simulator) must sit beside the library: given
 * a path, the library's own folder is searched for it, so the program can run from anywhere.
 *
 * Built for x86-64 (read_inputs64), the same program loads KELDOR_ESAOUSB_FP64.dll, the
 * library for 64-bit hosts, whose server, the 32-bit KELDOR_ESAOUSB_FP.dll and the driver
 * must sit beside it. The header names the library of the target (KELDOR_ESAO_LIBRARY).
 * Exit status: 0 when everything worked, 1 otherwise. */
#define WIN32_LEAN_AND_MEAN
#include <stdarg.h>
#include <stdio.h>
#include <windows.h>

#define KELDOR_ESAO_NO_PROTOTYPES
#include "keldor_esaousb_fp.h"

static HMODULE library;
static int missing_exports;

/* GetProcAddress gives a generic function pointer; void (*)(void) converts to any other
 * function pointer type without a warning. */
typedef void (*any_function)(void);

static any_function find(const char* name) {
  any_function function = (any_function)GetProcAddress(library, name);
  if (function == NULL) {
    fprintf(stderr, "read_inputs: the library does not export %s\n", name);
    ++missing_exports;
  }
  return function;
}

#define FIND(name) ((keldor_##name##_fn)find(#name))

/* Writes the bytes as they are: a console shows them in its output code page, set to 850
 * below, and a pipe or a file receives the library's bytes unchanged. */
static void print(const char* format, ...) {
  char line[512];
  va_list arguments;
  va_start(arguments, format);
  int length = vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  if (length < 0) return;
  if (length >= (int)sizeof line) length = (int)sizeof line - 1;
  DWORD written;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, (DWORD)length, &written, NULL);
}

/* Says why the library could not be loaded, and what to do. Windows gives the same error
 * 126 for a library that is not there and for a DLL it needs that is not found: the
 * library's own file tells the two apart. */
static void explain_load_failure(const char* path, DWORD error, int given_by_path) {
  fprintf(stderr, "read_inputs: cannot load %s (Windows error %lu", path, (unsigned long)error);
  char found[MAX_PATH];
  int exists = given_by_path ? GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES
                             : SearchPathA(NULL, path, NULL, sizeof found, found, NULL) > 0;
  if (error == ERROR_MOD_NOT_FOUND && !exists) {
    fprintf(stderr, "): the library is not there; give its path%s\n",
            given_by_path ? "" : " or put it beside this program");
  } else if (error == ERROR_MOD_NOT_FOUND) {
#if KELDOR_ESAO_64_BIT
    fprintf(stderr, "): a DLL it needs is missing\n");
#else
    fprintf(stderr, "): a DLL it needs is missing, most likely the driver esaousb.dll: put it %s\n",
            given_by_path ? "beside the library" : "beside this program or on the PATH");
#endif
  } else if (error == ERROR_BAD_EXE_FORMAT) {
#if KELDOR_ESAO_64_BIT
    fprintf(stderr,
            "): not a 64-bit Windows DLL; a 64-bit program loads "
            "KELDOR_ESAOUSB_FP64.dll\n");
#else
    fprintf(stderr,
            "): not a 32-bit Windows DLL; a 32-bit program loads "
            "KELDOR_ESAOUSB_FP.dll, a 64-bit one KELDOR_ESAOUSB_FP64.dll\n");
#endif
  } else {
    fprintf(stderr, ")\n");
  }
}

int main(int argc, char** argv) {
  const char* path = KELDOR_ESAO_LIBRARY;
  if (argc > 1) {
    /* LOAD_WITH_ALTERED_SEARCH_PATH searches the library's own folder for the driver; it
     * needs a full path. */
    static char full_path[MAX_PATH];
    DWORD length = GetFullPathNameA(argv[1], sizeof full_path, full_path, NULL);
    path = length > 0 && length < sizeof full_path ? full_path : argv[1];
    library = LoadLibraryExA(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
  } else {
    library = LoadLibraryA(path);
  }
  if (library == NULL) {
    explain_load_failure(path, GetLastError(), argc > 1);
    return 1;
  }

  keldor_stdtitre_fn stdtitre = FIND(stdtitre);
  keldor_stdnead_fn stdnead = FIND(stdnead);
  keldor_stdead_fn stdead = FIND(stdead);
  keldor_stdnsad_fn stdnsad = FIND(stdnsad);
  keldor_csad_fn csad = FIND(csad);
  keldor_crsad_fn crsad = FIND(crsad);
  keldor_stdsb_fn stdsb = FIND(stdsb);
  keldor_stdrsb_fn stdrsb = FIND(stdrsb);
  if (missing_exports > 0) return 1;

  const char* title = stdtitre();
#if KELDOR_ESAO_64_BIT
  /* The title is never empty, but the library for 64-bit hosts answers every call with its
   * invalid-channel value (the empty text for the title) when its server cannot start. */
  if (title[0] == 0) {
    fprintf(stderr,
            "read_inputs: %s answers no call: its server KELDOR_ESAOUSB_FP64_SERVER.exe, "
            "KELDOR_ESAOUSB_FP.dll or the driver esaousb.dll is missing beside it\n",
            path);
    return 1;
  }
#endif

  /* The library's texts are code page 850: let the console show them as such, and give it
   * its own setting back at the end. */
  UINT console_code_page = GetConsoleOutputCP();
  SetConsoleOutputCP(850);

  print("%s\n\n", title);
  for (int32_t input = 0; input < 8; ++input) {
    /* The name lives in stdnead's own storage until the next stdnead call: print it first. */
    print("  %-52s", stdnead(input));
    print(" %+8.4f V\n", stdead(input));
  }

  int failures = 0;
  double given = csad(1, 1.25);
  double remembered = crsad(1);
  print("\n%s: set %.4f V, read back %.4f V\n", stdnsad(1), given, remembered);
  if (given != 1.25 || remembered != 1.25) ++failures;

  int32_t state = stdsb(0, 1);
  int32_t on = stdrsb(0);
  print("relay 0: recorded with state %d, reads back %s\n", (int)state, on == 1 ? "on" : "off");
  if (state != 1 || on != 1) ++failures;

  if (stdead(8) != -777.0) ++failures; /* input 8 does not exist */

  if (failures == 0) print("read_inputs: all checks passed\n");
  if (console_code_page != 0) SetConsoleOutputCP(console_code_page);
  return failures == 0 ? 0 : 1;
}
