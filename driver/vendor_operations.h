// The five operations of the interface maker's driver, esaousb.dll, one row each: the one
// list from which their declarations (driver/vendor_api.h), the import library of the DLL's
// binding (frame/esaousb.def.in) and the simulator's exports (simulator/esaousb_sim.def.in)
// are generated, so that the three cannot disagree.
//
// Rows of two kinds, expanded by whoever includes this file:
//   ESAO_VENDOR_EAX(name, result, arguments)
//     the argument travels in EAX, nothing on the stack, and the name is undecorated;
//   ESAO_VENDOR_STDCALL(name, result, arguments, stack_bytes)
//     stdcall: the callee removes stack_bytes, the name's decoration is @stack_bytes.
// Integer results come back in EAX; only their low 16 bits are meaningful.
// No include guard: each includer expands the rows its own way.

// Starts the driver; the library passes 0.
ESAO_VENDOR_EAX(StartDll, void, (int32_t code))
// Opens the interface; called once, right after StartDll.
ESAO_VENDOR_STDCALL(DRVInitInterface, void, (), 0)
// The sensor code of input 0..7 (low 16 bits meaningful).
ESAO_VENDOR_STDCALL(DRVCodeCanal, uint32_t, (int32_t channel), 4)
// The raw 12-bit reading of input 0..7 (low 16 bits meaningful).
ESAO_VENDOR_STDCALL(DRVContenuCanal, uint32_t, (int32_t channel), 4)
// Sets output 0 or 1 to a voltage; nothing is returned.
ESAO_VENDOR_STDCALL(DRVMetValeur, void, (int32_t channel, double volts), 12)
