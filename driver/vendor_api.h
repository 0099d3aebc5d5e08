// The five operations of the interface maker's driver, esaousb.dll, declared from their table
// (driver/vendor_operations.h) with their calling conventions: the DLL's binding imports
// them, the simulator defines them, and the driver seam's member types are held against them.
//
// The conventions only mean something on 32-bit x86; elsewhere (native tests on x86-64) there
// is one convention and these declarations are only read for their types.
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
#define ESAO_VENDOR_EAX(name, result, arguments) \
  ESAO_DRIVER_IMPORT ESAO_DRIVER_EAX_CALL result name arguments;
#define ESAO_VENDOR_STDCALL(name, result, arguments, stack_bytes) \
  ESAO_DRIVER_IMPORT ESAO_DRIVER_CALL result name arguments;
#include "driver/vendor_operations.h"
#undef ESAO_VENDOR_EAX
#undef ESAO_VENDOR_STDCALL
}
