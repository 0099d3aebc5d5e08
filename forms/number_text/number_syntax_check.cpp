// Holds the syntax scan to its promise of no floating point. This file is compiled on its
// own, with general registers only where GCC for x86-64 builds it (CMakeLists.txt), and GCC
// then fails on any floating-point operation it would have to emit for the scan.
#include "forms/number_text/number_syntax.h"

namespace esao {

// Taking the scan's address makes the compiler emit all of it here.
extern NumberSyntax (*const scan_compiled_without_floating_point)(const char*);
NumberSyntax (*const scan_compiled_without_floating_point)(const char*) = &scan_number;

}  // namespace esao
