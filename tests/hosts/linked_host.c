/* A C host linked with the MinGW import library of the package (libKELDOR_ESAOUSB_FP.dll.a),
 * with the header's prototypes only: no declaration of its own. It checks that every std
 * and c function the header declares imports the export of its own name (the kill-at of the
 * import library turns the _stdead@4 that the compiler calls into stdead), and calls a few
 * of them. Runs beside the DLL and the simulator; exit status 0 when every check passed.
 *
 * Built for x86-64 (linked_host64), the same with libKELDOR_ESAOUSB_FP64.dll.a and
 * KELDOR_ESAOUSB_FP64.dll, for every function, the base family included. */
#define WIN32_LEAN_AND_MEAN
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include "keldor_esaousb_fp.h"

static int failures;

/* Function pointers of any type convert to and from this one without a warning. */
typedef void (*any_function)(void);

static void check(int passed, const char* what) {
  if (!passed) {
    fprintf(stderr, "linked_host: %s\n", what);
    ++failures;
  }
}

/* Where a call through the function's address lands: the address of an imported function
 * may be a stub of the program, jmp dword ptr [slot of the import address table]. */
static any_function resolved(any_function function) {
  const unsigned char* code = (const unsigned char*)function;
  if (code[0] == 0xFF && code[1] == 0x25) {
    any_function* slot;
#if KELDOR_ESAO_64_BIT
    /* The slot's address relative to the end of the 6-byte instruction. */
    int32_t displacement;
    memcpy(&displacement, code + 2, sizeof displacement);
    slot = (any_function*)(code + 6 + displacement);
#else
    memcpy(&slot, code + 2, sizeof slot);
#endif
    return *slot;
  }
  return function;
}

int main(void) {
  HMODULE library = GetModuleHandleA(KELDOR_ESAO_LIBRARY);
  check(library != NULL, "the library was not imported");

  /* Every prototype of the header: the address the loader bound is that of the export. */
  struct {
    const char* name;
    any_function imported;
  } functions[] = {
#define ESAO_IMPORTED_STDCALL(name) {#name, (any_function)&name},
#define ESAO_IMPORTED_CDECL(name) {#name, (any_function)&name},
#if KELDOR_ESAO_64_BIT
#define ESAO_IMPORTED_REGISTER(name) {#name, (any_function)&name},
#else
/* The base family has no C declaration, but titre and detail are declared with the c family. */
#define ESAO_IMPORTED_REGISTER(name)
    {"titre", (any_function)&titre},
    {"detail", (any_function)&detail},
#endif
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_IMPORTED_##convention(name)
#include "frame/export_table.h"
#undef ESAO_EXPORT
  };
  int count = (int)(sizeof functions / sizeof functions[0]);
  for (int i = 0; i < count; ++i) {
    char message[128];
    snprintf(message, sizeof message, "%s is not imported from the export of that name",
             functions[i].name);
    check(
        resolved(functions[i].imported) == (any_function)GetProcAddress(library, functions[i].name),
        message);
  }

  check(strcmp(stdtitre(), "Jeulin ESAO4-USB ou Visio") == 0, "stdtitre");
  check(strcmp(titre(), ctitre()) == 0, "titre and ctitre differ");
  check(stdead(8) == -777.0 && cead(-1) == -777.0, "invalid inputs");
  check(csad(1, 2.5) == 2.5 && stdrsad(1) == 2.5 && crsad(1) == 2.5, "csad and its read-backs");
  check(stdsb(3, 1) == 1 && crsb(3) == 1, "stdsb and crsb");
  check(strcmp(stdeadstr("9"), "-7.77000000000000E+002") == 0, "stdeadstr of an invalid input");
  check(strcmp(cnsadstr("1"), "SA1 verte (-5..+5volts)") == 0, "cnsadstr");
  /* A single result compared as singles on both sides. Under x87 excess precision (C11 on
   * i686) even the constant 77.77f has the value of 77.77 in long double: the cast rounds it
   * to a float, and the volatile float holds the result rounded to a float too. */
  volatile float constant = stdeas(0);
  check(constant == (float)77.77f, "stdeas");
  check(*pceas(9) == -777.0f, "pceas of an invalid input");
#if KELDOR_ESAO_64_BIT
  /* The base family, which only 64-bit C hosts can call. */
  check(sa(0, 4095) == 4095 && rsa(0) == 4095 && crsa(0) == 4095, "sa and its read-backs");
  const double volts = -1.5;
  check(*psad(1, &volts) == -1.5 && rsad(1) == -1.5, "psad and rsad");
  check(ead(8) == -777.0 && eb(1) == 1 && strcmp(nsb(0), stdnsb(0)) == 0, "ead, eb, nsb");
  check(sbdouble(2.0, 1.0) == 1.0 && rsbdouble(2.0) == 1.0, "sbdouble and rsbdouble");
#endif

  printf("linked_host: %d functions imported, %s\n", count,
         failures == 0 ? "all checks passed" : "checks failed");
  return failures == 0 ? 0 : 1;
}
