// A stand-in KELDOR_ESAOUSB_FP.dll for the server's fault cases: it exports every name of the
// table in its convention, and only `ea` does anything: channel 98 never returns, channel 99
// crashes, any other channel gives 1. Every other export returns zero and is never called.
#include <windows.h>

#include "frame/entries.h"

#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_ENTRY ESAO_##convention result name arguments { return {}; }
#define ea ea_unused
#include "frame/export_table.h"
#undef ea
#undef ESAO_EXPORT

ESAO_ENTRY ESAO_REGISTER int32_t ea(int32_t channel) {
  if (channel == 98) {
    // Said, so that a test knows the server is in the call.
    const char said[] = "stand-in library: ea(98) never returns\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), said, sizeof said - 1, &written, nullptr);
    Sleep(INFINITE);
  }
  if (channel == 99) *static_cast<volatile int*>(nullptr) = 1;
  return 1;
}
