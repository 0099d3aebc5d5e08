/* keldor_esaousb_fp.h: the functions of KELDOR_ESAOUSB_FP.dll (32-bit hosts: the std and c
 * families) and of KELDOR_ESAOUSB_FP64.dll (64-bit hosts: all 111), for host programs.
 *
 * KELDOR_ESAOUSB_FP.dll is a 32-bit Windows library. It drives the ESAO4-USB / Visio
 * acquisition interface through the interface maker's driver esaousb.dll, which must sit
 * beside it (or on the PATH): eight analog inputs (0..7, labelled A0 A1 B0 B1 C0 C1 D0 D1),
 * two analog outputs (0: yellow, 0..10 V; 1: green, -5..+5 V), four relays (0..3) and two
 * fixed binary inputs (0 reads 0, 1 reads 1).
 *
 * Two ways to use this header:
 *  - load the library by name, as measurement programs do (LoadLibrary, GetProcAddress):
 *    define KELDOR_ESAO_NO_PROTOTYPES before including it and use the pointer types
 *    keldor_<name>_fn, e.g. keldor_stdead_fn for stdead;
 *  - or call the functions directly (the prototypes), linking with an import library of the
 *    DLL from the package's lib/ folder: libKELDOR_ESAOUSB_FP.dll.a for MinGW gcc,
 *    KELDOR_ESAOUSB_FP.lib for MSVC; for 64-bit hosts libKELDOR_ESAOUSB_FP64.dll.a and
 *    KELDOR_ESAOUSB_FP64.lib (USER_GUIDE.md has the commands).
 *
 * Conventions of every function:
 *  - Every operation takes a channel number and returns a value or a text. There are no
 *    error codes: a channel the operation does not serve gives its invalid-channel value:
 *      777       integer analog operations (ea, sa, rsa)
 *      -777      integer binary operations (eb, sb, rsb)
 *      -777.0    every double result, and every single result of the s forms
 *      ""        every name (an empty text, never a null pointer)
 *    A valid raw reading of 777 cannot be told from the invalid-channel value of ea.
 *  - Raw points 0..4095 span -5..+5 V on the inputs: volts = points * 10 / 4095 - 5.
 *    Output values are not range-checked or clamped.
 *  - The library remembers the last value set on each output and relay (read back with
 *    rsa, rsad, rsb); the memories are per process and zero when the library is loaded.
 *  - The double forms (suffix "double") take every argument as a double. A channel (and
 *    the relay state of sbdouble) is rounded in the calling thread's rounding mode, halves
 *    to even by default: 2.5 is channel 2, 3.5 channel 4. Volts are used bit for bit.
 *  - The text forms (suffix "str") read every argument as a number text ("2.5", " -1e-3";
 *    a point is the only decimal separator) and return numbers as 22-character texts such as
 *    " 1.50000000000000E+000". A text that is not entirely a number, is longer than 255
 *    bytes, or is a null pointer reads as 0, and 0 is a valid channel: check your texts.
 *  - stdeas and ceas do not read the input: they return the constant 77.77f for any channel.
 *    pstdeas and pceas do read it.
 *
 * Storage of returned texts and pointers (the caller never frees or writes them):
 *  - Fixed texts (title, description, names of outputs, relays and binary inputs, and the
 *    empty text) are constants valid while the library is loaded.
 *  - Composed texts (the input names of nea, nead and their double and text forms, and the
 *    number texts of the text forms) and the values behind the pointer results (pstdead,
 *    pstdeas, pceas) live in one storage area per exported function. Each stays unchanged
 *    until the same function is called again, and no longer: copy it out if you need it
 *    after that call. Calls of other functions do not touch it.
 *  - KELDOR_ESAOUSB_FP.dll takes no lock: make one call at a time, and use a text or
 *    pointer result before calling the same function again, even from another thread.
 *
 * Floating point: the library's own arithmetic gives the same bits under any x87 control
 * word; only the rounding of channel doubles and the narrowing to single follow the caller's
 * rounding mode. A call gives back the x87 control word and the control bits of MXCSR as the
 * caller had them. It may leave an exception flag set whose exception the caller has masked
 * (inexact, for one), but never one the caller has unmasked: no exception is left pending,
 * so none traps at the caller's next floating-point instruction. A host that reads the flags
 * to check its own arithmetic clears them after calling the library.
 *
 * Texts are code page 850 bytes ("è" is 0x8A, "é" 0x82, "°" 0xF8). Convert them before
 * showing them elsewhere than a console set to that code page (SetConsoleOutputCP(850) or
 * MultiByteToWideChar(850, ...)).
 *
 * The base family (no prefix) uses a register convention that 32-bit C compilers do not
 * express; for 32-bit hosts it is not declared here (keldor_esaousb_fp.pas declares it for
 * Pascal hosts, in whose default convention it is). titre and detail, which take no
 * argument, are the same under every convention and are declared with the c family.
 *
 * 64-bit hosts (x86-64 Windows). A 64-bit program cannot load a 32-bit DLL, and the driver
 * is 32-bit only. Such a program loads KELDOR_ESAOUSB_FP64.dll (the package's x64 folder),
 * which exports the same 111 names with the same answers, bit for bit, and the same storage
 * rules. Beside it must sit its server KELDOR_ESAOUSB_FP64_SERVER.exe, the 32-bit
 * KELDOR_ESAOUSB_FP.dll and the driver esaousb.dll: the first call starts the server, a
 * 32-bit process without a window that calls KELDOR_ESAOUSB_FP.dll for the host and ends
 * with it. x86-64 has one
 * calling convention, so compiled for it this header declares every function, the base
 * family included; the families differ only in their names. The channel doubles are rounded
 * in the calling thread's SSE rounding mode (MXCSR). Unlike the 32-bit library:
 *  - calls from several threads are serialised: the library carries them out one at a time,
 *    under one lock. The storage rules below still hold across threads;
 *  - when the server cannot be started (the server, the 32-bit library or the driver is
 *    missing) or the call finds it gone, the call returns its invalid-channel value (777
 *    or -777; -777.0 for every double and single, stdeas and ceas included; a pointer to
 *    -777.0; "" for every name, title and description; "-7.77000000000000E+002" for the
 *    text forms that return a number), so stdtitre() returning "" tells the host. After a
 *    failed start, calls answer so for 1 s before a start is tried again; after a server is
 *    found gone, the next call starts a new one, which first sets again each output and
 *    relay to what the host last gave it (so the read-backs and the outputs are as before).
 *    A server silent for 10 s is ended, and the call returns its invalid-channel value. No
 *    call hangs or crashes the host.
 */
#ifndef KELDOR_ESAOUSB_FP_H
#define KELDOR_ESAOUSB_FP_H

/* ---- Target ----------------------------------------------------------------------------
 * KELDOR_ESAOUSB_FP.dll is a 32-bit x86 Windows DLL, which a 64-bit program cannot load. A
 * 64-bit x86 program (x86-64 Windows) loads KELDOR_ESAOUSB_FP64.dll instead, which this
 * header declares when compiled for that target (see "64-bit hosts" above). No other target
 * (ARM64, a system other than Windows) can load either. KELDOR_ESAO_LIBRARY is the file
 * name of the library the target loads. */
#if defined(_WIN32) && !defined(_WIN64) && (defined(_M_IX86) || defined(__i386__))
#define KELDOR_ESAO_64_BIT 0
#define KELDOR_ESAO_LIBRARY "KELDOR_ESAOUSB_FP.dll"
/* MSVC's ARM64EC also defines _M_X64: it has not been tried with KELDOR_ESAOUSB_FP64.dll. */
#elif defined(_WIN64) && (defined(_M_X64) || defined(__x86_64__)) && !defined(_M_ARM64EC) && \
    !defined(__arm64ec__)
#define KELDOR_ESAO_64_BIT 1
#define KELDOR_ESAO_LIBRARY "KELDOR_ESAOUSB_FP64.dll"
#else
#error \
    "keldor_esaousb_fp.h: the libraries are for x86 Windows only: build the host for 32-bit x86 Windows (KELDOR_ESAOUSB_FP.dll) or x86-64 Windows (KELDOR_ESAOUSB_FP64.dll)"
#endif
/* ---- end of target ---------------------------------------------------------------------- */

#include <stdint.h>

#if KELDOR_ESAO_64_BIT
/* x86-64 Windows has one calling convention: every family, the base family included, is the
 * same kind of function, and the families differ only in their names. */
#define KELDOR_ESAO_STD
#define KELDOR_ESAO_C
#define KELDOR_ESAO_BASE
#else
/* The two calling conventions, each spelled once. std family: stdcall, the function removes
 * its arguments from the stack. c family: cdecl, the caller removes them. Both return
 * integers, pointers and texts in EAX and doubles and floats in ST(0). */
#define KELDOR_ESAO_STD __stdcall
#define KELDOR_ESAO_C __cdecl
#endif

/* Linkage of the prototypes, kept apart from the conventions. */
#ifndef KELDOR_ESAO_IMPORT
#define KELDOR_ESAO_IMPORT __declspec(dllimport)
#endif

#ifdef KELDOR_ESAO_NO_PROTOTYPES
#define KELDOR_ESAO_PROTOTYPE(result, convention, name, parameters)
#else
#define KELDOR_ESAO_PROTOTYPE(result, convention, name, parameters) \
  KELDOR_ESAO_IMPORT result convention name parameters;
#endif

/* Declares the pointer type keldor_<name>_fn and, unless KELDOR_ESAO_NO_PROTOTYPES, the
 * function itself. */
#define KELDOR_ESAO_FUNCTION(result, convention, name, parameters) \
  typedef result(convention* keldor_##name##_fn) parameters;       \
  KELDOR_ESAO_PROTOTYPE(result, convention, name, parameters)

/* A text the library owns (see the storage rules above). */
typedef const char* keldor_text;

#ifdef __cplusplus
extern "C" {
#endif

/* ---- std family (stdcall) ------------------------------------------------------------ */

/* Analog inputs: raw points 0..4095, or volts. Invalid channel: 777, -777.0. */
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_STD, stdea, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdead, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdeadouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdeadstr, (const char* channel))
/* The constant 77.77f, whatever the channel; no reading. */
KELDOR_ESAO_FUNCTION(float, KELDOR_ESAO_STD, stdeas, (int32_t channel))
/* Pointers to the volts read, as a double or a single (own storage area each). */
KELDOR_ESAO_FUNCTION(const double*, KELDOR_ESAO_STD, pstdead, (int32_t channel))
KELDOR_ESAO_FUNCTION(const float*, KELDOR_ESAO_STD, pstdeas, (int32_t channel))

/* Input names: label and sensor, "A0 Thermomètre ..." for raw points (nea) and
 * "A0 (volts)Thermomètre ..." for volts (nead). Composed texts. Invalid channel: "". */
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnea, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnead, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdneadouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdneadstr, (const char* channel))

/* Analog outputs: set in points (0..4095 across the output's span) or in volts; the result
 * is the value given, or 777 / -777.0 for a channel other than 0 and 1. */
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_STD, stdsa, (int32_t channel, int32_t points))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdsad, (int32_t channel, double volts))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdsadouble, (double channel, double volts))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdsadstr,
                     (const char* channel, const char* volts))
KELDOR_ESAO_FUNCTION(float, KELDOR_ESAO_STD, stdsas, (int32_t channel, float volts))
/* Output names (fixed texts). */
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnsa, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnsad, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnsadouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnsadstr, (const char* channel))
/* Read-backs of the last volts set through sad and its forms. There is no stdrsa: read the
 * points back with crsa. */
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdrsad, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdrsadouble, (double channel))
KELDOR_ESAO_FUNCTION(float, KELDOR_ESAO_STD, stdrsas, (int32_t channel))

/* Binary inputs 0 and 1 (fixed values 0 and 1). Invalid channel: -777. */
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_STD, stdeb, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdebdouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdebstr, (const char* channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdneb, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnebdouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnebstr, (const char* channel))

/* Relays 0..3: the library records a state of exactly 1 as on, any other state as off (no
 * driver call takes it); the result is the state given, or -777. */
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_STD, stdsb, (int32_t channel, int32_t state))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdsbdouble, (double channel, double state))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdsbstr,
                     (const char* channel, const char* state))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnsb, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnsbdouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdnsbstr, (const char* channel))
/* 1 when the relay is on, 0 when off. */
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_STD, stdrsb, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_STD, stdrsbdouble, (double channel))

/* Title and description of the library (fixed texts); the argument of the param variants
 * is ignored. */
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stdtitre, (void))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, stddetail, (void))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, titreparam, (int32_t ignored))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, detailparam, (int32_t ignored))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, titreparamdouble, (double ignored))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_STD, detailparamdouble, (double ignored))

/* ---- c family (cdecl): the same operations, same arguments and results ------------------ */

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_C, cea, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, cead, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, ceadouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, ceadstr, (const char* channel))
/* The constant 77.77f, whatever the channel; no reading. */
KELDOR_ESAO_FUNCTION(float, KELDOR_ESAO_C, ceas, (int32_t channel))
KELDOR_ESAO_FUNCTION(const float*, KELDOR_ESAO_C, pceas, (int32_t channel))

KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnea, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnead, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cneadouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cneadstr, (const char* channel))

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_C, csa, (int32_t channel, int32_t points))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, csad, (int32_t channel, double volts))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, csadouble, (double channel, double volts))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, csadstr, (const char* channel, const char* volts))
KELDOR_ESAO_FUNCTION(float, KELDOR_ESAO_C, csas, (int32_t channel, float volts))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnsa, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnsad, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnsadouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnsadstr, (const char* channel))
/* Read-back of the low 16 bits of the last points set through sa, zero-extended. */
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_C, crsa, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, crsad, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, crsadouble, (double channel))
KELDOR_ESAO_FUNCTION(float, KELDOR_ESAO_C, crsas, (int32_t channel))

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_C, ceb, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, cebdouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cebstr, (const char* channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cneb, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnebdouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnebstr, (const char* channel))

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_C, csb, (int32_t channel, int32_t state))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, csbdouble, (double channel, double state))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, csbstr, (const char* channel, const char* state))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnsb, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnsbdouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cnsbstr, (const char* channel))
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_C, crsb, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_C, crsbdouble, (double channel))

KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, ctitre, (void))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, cdetail, (void))
/* No argument, so the same under every convention. */
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, titre, (void))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_C, detail, (void))

#if KELDOR_ESAO_64_BIT
/* ---- base family, for 64-bit hosts only ------------------------------------------------
 * In 32 bits these take their arguments in a register convention that C does not express;
 * in KELDOR_ESAOUSB_FP64.dll they are x64 functions like every other, with the same
 * operations, arguments and results as their std and c twins. titre and detail are above. */

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_BASE, ea, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, ead, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, eadouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nea, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nead, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, neadouble, (double channel))

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_BASE, sa, (int32_t channel, int32_t points))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, sad, (int32_t channel, double volts))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, sadouble, (double channel, double volts))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nsa, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nsad, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nsadouble, (double channel))
/* rsa: the low 16 bits of the last points set through sa, zero-extended. */
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_BASE, rsa, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, rsad, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, rsadouble, (double channel))

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_BASE, eb, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, ebdouble, (double channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, neb, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nebdouble, (double channel))

KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_BASE, sb, (int32_t channel, int32_t state))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, sbdouble, (double channel, double state))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nsb, (int32_t channel))
KELDOR_ESAO_FUNCTION(keldor_text, KELDOR_ESAO_BASE, nsbdouble, (double channel))
KELDOR_ESAO_FUNCTION(int32_t, KELDOR_ESAO_BASE, rsb, (int32_t channel))
KELDOR_ESAO_FUNCTION(double, KELDOR_ESAO_BASE, rsbdouble, (double channel))

/* Pointers to the volts read, and to the volts set. psad reads the double behind `volts`
 * (never writes it; a null pointer sets nothing and gives a pointer to -777.0) and returns
 * a pointer to its own copy of the result. */
KELDOR_ESAO_FUNCTION(const double*, KELDOR_ESAO_BASE, pead, (int32_t channel))
KELDOR_ESAO_FUNCTION(const double*, KELDOR_ESAO_BASE, psad, (int32_t channel, const double* volts))
#endif /* KELDOR_ESAO_64_BIT */

#ifdef __cplusplus
}
#endif

#endif /* KELDOR_ESAOUSB_FP_H */
