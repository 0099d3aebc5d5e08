// The five operations of the interface maker's driver, esaousb.dll, declared once with their
// calling conventions: the DLL's binding imports them, the simulator defines them, and the
// driver seam's member types are held against them.
//
// StartDll takes its one argument in EAX and nothing on the stack; the other four are
// stdcall. Integer results come back in EAX; only their low 16 bits are meaningful. The
// conventions only mean something on 32-bit x86; elsewhere (native tests on x86-64) there is
// one convention and these declarations are only read for their types.
#pragma once

#include <cstdint>

#if defined(__i386__)
#define ESAO_DRIVER_CALL __attribute__((stdcall))
#define ESAO_DRIVER_EAX_CALL __attribute__((regparm(1)))
#else
#define ESAO_DRIVER_CALL
#define ESAO_DRIVER_EAX_CALL
#endif

// The DLL's binding defines this as __declspec(dllimport) before including the header.
#ifndef ESAO_DRIVER_IMPORT
#define ESAO_DRIVER_IMPORT
#endif

extern "C" {
// Starts the driver; the library passes 0.
ESAO_DRIVER_IMPORT ESAO_DRIVER_EAX_CALL void StartDll(int32_t code);
// Opens the interface; called once, right after StartDll.
ESAO_DRIVER_IMPORT ESAO_DRIVER_CALL void DRVInitInterface();
// The sensor code of input 0..7 (low 16 bits meaningful).
ESAO_DRIVER_IMPORT ESAO_DRIVER_CALL uint32_t DRVCodeCanal(int32_t channel);
// The raw 12-bit reading of input 0..7 (low 16 bits meaningful).
ESAO_DRIVER_IMPORT ESAO_DRIVER_CALL uint32_t DRVContenuCanal(int32_t channel);
// Sets output 0 or 1 to a voltage; nothing is returned.
ESAO_DRIVER_IMPORT ESAO_DRIVER_CALL void DRVMetValeur(int32_t channel, double volts);
}
