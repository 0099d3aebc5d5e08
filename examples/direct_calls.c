/* A small host of KELDOR_ESAOUSB_FP.dll that calls the functions directly, through the
 * header's prototypes and an import library, with no C run-time: it needs only the library
 * and three kernel32 functions, declared here, so that it builds with MinGW gcc and with a
 * compiler of the MSVC ABI that has no Windows SDK (clang and lld-link, as USER_GUIDE.md
 * shows). It prints the title and every analog input's name and reading in millivolts, sets
 * the green output and reads it back.
 *
 * The program imports the library when it starts: Windows finds KELDOR_ESAOUSB_FP.dll, and
 * the driver esaousb.dll that the library imports, in the program's own folder (then the
 * system folders and the PATH), so put the program beside them. Built for x86-64 it imports
 * KELDOR_ESAOUSB_FP64.dll, whose server, the 32-bit library and the driver sit beside it.
 * Exit status: 0 when the read-back is what was set, 1 otherwise. */
#include "keldor_esaousb_fp.h"

typedef void* handle;
#define STD_OUTPUT_HANDLE ((unsigned long)-11)
__declspec(dllimport) handle __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(handle file, const void* bytes, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned int code);

#if defined(_MSC_VER) && !defined(__MINGW32__)
/* Without the MSVC run-time, what its compilers refer to when a program uses floating
 * point (double volts here) is the program's own. */
int _fltused = 0;
#endif

static void write_text(const char* text) {
  unsigned long size = 0, written = 0;
  while (text[size]) ++size;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, size, &written, 0);
}

/* A whole number, with its sign. */
static void write_number(long value) {
  char digits[24];
  int at = (int)sizeof digits - 1;
  unsigned long magnitude = value < 0 ? 0ul - (unsigned long)value : (unsigned long)value;
  digits[at] = 0;
  do {
    digits[--at] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  digits[--at] = value < 0 ? '-' : '+';
  write_text(digits + at);
}

/* Volts as whole millivolts, rounded to the nearest. */
static long millivolts(double volts) { return (long)(volts * 1000.0 + (volts < 0 ? -0.5 : 0.5)); }

static int run(void) {
  write_text(stdtitre());
  write_text("\n");
  for (int32_t input = 0; input < 8; ++input) {
    /* The name lives in stdnead's own storage until the next stdnead call: write it first. */
    write_text("  ");
    write_text(stdnead(input));
    write_text(": ");
    write_number(millivolts(stdead(input)));
    write_text(" mV\n");
  }
  double given = csad(1, 1.25);
  double remembered = crsad(1);
  write_text(stdnsad(1));
  write_text(": set ");
  write_number(millivolts(given));
  write_text(" mV, read back ");
  write_number(millivolts(remembered));
  write_text(" mV\n");
  int passed = given == 1.25 && remembered == 1.25;
  write_text(passed ? "direct_calls: all checks passed\n"
                    : "direct_calls: the read-back differs\n");
  return passed ? 0 : 1;
}

/* With a C run-time (MinGW gcc), the program starts in main. */
int main(void) { return run(); }

/* Without one (lld-link /entry:host_start /nodefaultlib), here. */
void __cdecl host_start(void) { ExitProcess((unsigned int)run()); }
