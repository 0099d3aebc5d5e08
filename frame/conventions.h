// The three calling conventions of the exported functions, each defined once.
//
// Register convention (base family): integer and pointer arguments in EAX, EDX, ECX in
// declaration order, floating-point arguments on the stack pushed in declaration order,
// removed by the callee. GCC's regparm(3) with stdcall gives exactly that for entries with
// at most one stack argument; entries with two doubles on the stack declare them in
// reverse, so that the first one lands deeper. Results: EAX, or ST(0) for floating point.
#pragma once

#define ESAO_REGISTER __attribute__((regparm(3), stdcall))
#define ESAO_STDCALL __attribute__((stdcall))
#define ESAO_CDECL __attribute__((cdecl))

// Every entry has C linkage and is exported through the generated .def only.
#define ESAO_ENTRY extern "C"
