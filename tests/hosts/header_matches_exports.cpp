// Holds the host header against the export table of the DLL, at compile time: every row of
// the table that the header declares for the target must have a pointer type in the header
// with the same convention, result and arguments, and a prototype of that type.
//  - i686 (KELDOR_ESAOUSB_FP.dll): the std and c families. The convention is part of a
//    function type there, so a stdcall declared as cdecl does not compile.
//  - x86-64 (KELDOR_ESAOUSB_FP64.dll, compiled by the 64-bit build): every row, the base
//    family included, as the one x64 convention; the 64-bit library exports each row under
//    its name.
#include <cstdint>
#include <type_traits>

#include "frame/export_types.h"
#include "keldor_esaousb_fp.h"

namespace {

using namespace esao::export_types;

#define ESAO_CHECK_PROTOTYPE(name)                                     \
  static_assert(std::is_same_v<decltype(&::name), keldor_##name##_fn>, \
                "the prototype of " #name " differs from its pointer type");

#if KELDOR_ESAO_64_BIT
static_assert(sizeof(void*) == 8);

#define ESAO_CHECK_ROW(name, result, arguments)                          \
  static_assert(std::is_same_v<keldor_##name##_fn, result(*) arguments>, \
                "the header's " #name " differs from the export table"); \
  ESAO_CHECK_PROTOTYPE(name)
#define ESAO_CHECK_STDCALL ESAO_CHECK_ROW
#define ESAO_CHECK_CDECL ESAO_CHECK_ROW
#define ESAO_CHECK_REGISTER ESAO_CHECK_ROW

#else
static_assert(sizeof(void*) == 4);

#define ESAO_CHECK_STDCALL(name, result, arguments)                               \
  static_assert(std::is_same_v<keldor_##name##_fn, result(__stdcall*) arguments>, \
                "the header's " #name " differs from the export table");          \
  ESAO_CHECK_PROTOTYPE(name)
#define ESAO_CHECK_CDECL(name, result, arguments)                               \
  static_assert(std::is_same_v<keldor_##name##_fn, result(__cdecl*) arguments>, \
                "the header's " #name " differs from the export table");        \
  ESAO_CHECK_PROTOTYPE(name)
// The base family's register convention has no C spelling; the header leaves it out.
#define ESAO_CHECK_REGISTER(name, result, arguments)

// titre and detail take nothing, so the header declares them with the c family.
static_assert(std::is_same_v<keldor_titre_fn, TXT(__cdecl*)()>);
static_assert(std::is_same_v<keldor_detail_fn, TXT(__cdecl*)()>);
#endif

#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_CHECK_##convention(name, result, arguments)
#include "frame/export_table.h"
#undef ESAO_EXPORT

}  // namespace
