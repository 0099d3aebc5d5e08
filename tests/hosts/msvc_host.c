/* A C host built for the MSVC ABI (clang --target=i686-pc-windows-msvc or
 * x86_64-pc-windows-msvc), linked with lld-link against the shipped MSVC import library
 * (KELDOR_ESAOUSB_FP.lib or KELDOR_ESAOUSB_FP64.lib) and an import library of the few
 * kernel32 functions it calls, and nothing else: no C run-time, so it carries its own entry
 * point and the little it needs of one. It declares the library through the header alone.
 *
 * It checks that every function the header declares imports the export of its own name
 * (on i386 the .lib binds _stdead@4, which the compiler calls, to stdead), calls one of
 * each kind of result of each calling convention and compares what comes back, and writes
 * "msvc_host: N functions imported, all checks passed". Exit status 0 when every check
 * passed, 1 otherwise. Runs beside the library and the simulator (for 64 bits: the 64-bit
 * library, its server, the 32-bit library and the simulator). */
#include "keldor_esaousb_fp.h"

/* ---- The kernel32 functions it calls, declared here: no Windows header is needed. ---- */
typedef void* handle;
#define STD_OUTPUT_HANDLE ((unsigned long)-11)
__declspec(dllimport) handle __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(handle file, const void* bytes, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned int code);
__declspec(dllimport) handle __stdcall GetModuleHandleA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(handle module, const char* name);

/* What a compiler may call or refer to even in a host without a C run-time: floating-point
 * code refers to _fltused, and copying a structure may call memcpy or memset. */
int _fltused = 0;

void* memset(void* target, int value, __SIZE_TYPE__ size) {
  unsigned char* bytes = target;
  while (size--) *bytes++ = (unsigned char)value;
  return target;
}

void* memcpy(void* target, const void* source, __SIZE_TYPE__ size) {
  unsigned char* to = target;
  const unsigned char* from = source;
  while (size--) *to++ = *from++;
  return target;
}

/* ---- Output and checks ---- */
static int failures;

static void write_text(const char* text) {
  unsigned long size = 0, written = 0;
  while (text[size]) ++size;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), text, size, &written, 0);
}

static void write_number(int value) {
  char digits[16];
  int at = (int)sizeof digits - 1;
  digits[at] = 0;
  unsigned int magnitude = value < 0 ? 0u - (unsigned int)value : (unsigned int)value;
  do {
    digits[--at] = (char)('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits[--at] = '-';
  write_text(digits + at);
}

static void check(int passed, const char* what) {
  if (!passed) {
    write_text("msvc_host: FAIL ");
    write_text(what);
    write_text("\n");
    ++failures;
  }
}

static int same_text(const char* a, const char* b) {
  if (!a || !b) return 0;
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}

/* Function pointers of any type convert to and from this one. */
typedef void (*any_function)(void);

/* Every prototype of the header, by name: the address bound at load time (a dllimport
 * function's address is read from the import address table). */
static const char* const names[] = {
#define ESAO_IMPORTED_STDCALL(name) #name,
#define ESAO_IMPORTED_CDECL(name) #name,
#if KELDOR_ESAO_64_BIT
#define ESAO_IMPORTED_REGISTER(name) #name,
#else
/* The base family has no C declaration, but titre and detail are declared with the c
 * family. */
#define ESAO_IMPORTED_REGISTER(name)
    "titre",
    "detail",
#endif
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_IMPORTED_##convention(name)
#include "frame/export_table.h"
#undef ESAO_EXPORT
#undef ESAO_IMPORTED_STDCALL
#undef ESAO_IMPORTED_CDECL
#undef ESAO_IMPORTED_REGISTER
};
#define FUNCTION_COUNT ((int)(sizeof names / sizeof names[0]))

static void imported(any_function* functions) {
  int i = 0;
#define ESAO_IMPORTED_STDCALL(name) functions[i++] = (any_function)&name;
#define ESAO_IMPORTED_CDECL(name) functions[i++] = (any_function)&name;
#if KELDOR_ESAO_64_BIT
#define ESAO_IMPORTED_REGISTER(name) functions[i++] = (any_function)&name;
#else
#define ESAO_IMPORTED_REGISTER(name)
  functions[i++] = (any_function)&titre;
  functions[i++] = (any_function)&detail;
#endif
#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_IMPORTED_##convention(name)
#include "frame/export_table.h"
#undef ESAO_EXPORT
}

static void run(void) {
  handle library = GetModuleHandleA(KELDOR_ESAO_LIBRARY);
  check(library != 0, "the library was not imported");

  any_function functions[FUNCTION_COUNT];
  imported(functions);
  for (int i = 0; i < FUNCTION_COUNT; ++i) {
    if (functions[i] != (any_function)GetProcAddress(library, names[i])) {
      write_text("msvc_host: FAIL ");
      write_text(names[i]);
      write_text(" is not imported from the export of that name\n");
      ++failures;
    }
  }

  /* Results of every kind, through both conventions: integers, doubles, singles, texts and
   * pointers, and arguments of every kind. */
  check(stdea(8) == 777 && cea(-1) == 777, "stdea and cea of an invalid input");
  check(stdeb(1) == 1 && ceb(0) == 0 && stdeb(2) == -777, "stdeb and ceb");
  check(same_text(stdtitre(), "Jeulin ESAO4-USB ou Visio"), "stdtitre");
  check(same_text(titre(), ctitre()) && same_text(detail(), cdetail()), "titre and detail");
  check(same_text(titreparamdouble(1.5), stdtitre()), "titreparamdouble");
  check(stdead(8) == -777.0 && cead(-1) == -777.0, "stdead and cead of an invalid input");
  check(csad(1, 2.5) == 2.5 && stdrsad(1) == 2.5 && crsad(1) == 2.5, "csad and its read-backs");
  check(stdsadouble(0.0, 7.25) == 7.25 && crsadouble(0.0) == 7.25, "stdsadouble, crsadouble");
  check(stdsa(0, 4095) == 4095 && crsa(0) == 4095, "stdsa and crsa");
  check(stdsb(3, 1) == 1 && crsb(3) == 1 && stdrsb(2) == 0, "stdsb and its read-backs");
  check(csbdouble(2.0, 1.0) == 1.0 && stdrsbdouble(2.0) == 1.0, "csbdouble, stdrsbdouble");
  check(same_text(stdeadstr("9"), "-7.77000000000000E+002"), "stdeadstr of an invalid input");
  check(same_text(csadstr("1", "-1.5"), "-1.50000000000000E+000"), "csadstr");
  check(same_text(cnsadstr("1"), "SA1 verte (-5..+5volts)"), "cnsadstr");
  check(same_text(stdnsb(0), "relais A") && same_text(cneb(1), "EB fictive 1"), "names");
  volatile float constant = stdeas(0);
  check(constant == 77.77f && ceas(5) == 77.77f, "stdeas and ceas");
  check(stdsas(0, 2.5f) == 2.5f && crsas(0) == 2.5f && stdrsas(0) == 2.5f, "stdsas, rsas");
  check(*pceas(9) == -777.0f && *pstdeas(9) == -777.0f, "pceas and pstdeas of an invalid input");
  check(*pstdead(8) == -777.0, "pstdead of an invalid input");
#if KELDOR_ESAO_64_BIT
  /* The base family, which only 64-bit C hosts can call. */
  check(sa(0, 2000) == 2000 && rsa(0) == 2000, "sa and rsa");
  const double volts = -2.5;
  check(*psad(1, &volts) == -2.5 && rsad(1) == -2.5, "psad and rsad");
  check(ead(8) == -777.0 && eb(1) == 1 && same_text(nsb(0), stdnsb(0)), "ead, eb, nsb");
  check(sbdouble(1.0, 1.0) == 1.0 && rsbdouble(1.0) == 1.0, "sbdouble and rsbdouble");
  check(*pead(8) == -777.0, "pead of an invalid input");
#endif

  write_text("msvc_host: ");
  write_number(FUNCTION_COUNT);
  write_text(" functions imported, ");
  write_text(failures == 0 ? "all checks passed\n" : "checks failed\n");
}

/* The entry point (lld-link /entry:host_start): no C run-time starts the program. */
void __cdecl host_start(void) {
  run();
  ExitProcess(failures == 0 ? 0 : 1);
}
