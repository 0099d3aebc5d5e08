// Holds the host header against the export table of the DLL, at compile time: every std and
// c family row of the table must have a pointer type in the header with the same
// convention, result and arguments (the convention is part of a function type on i686, so
// a stdcall declared as cdecl does not compile). The prototypes must agree too.
#include <cstdint>
#include <type_traits>

#include "keldor_esaousb_fp.h"

namespace {

using I32 = int32_t;
using F64 = double;
using F32 = float;
using TXT = const char*;
using PF64 = const double*;
using PF32 = const float*;

#define ESAO_CHECK_STDCALL(name, result, arguments)                               \
  static_assert(std::is_same_v<keldor_##name##_fn, result(__stdcall*) arguments>, \
                "the header's " #name " differs from the export table");          \
  static_assert(std::is_same_v<decltype(&::name), keldor_##name##_fn>,            \
                "the prototype of " #name " differs from its pointer type");
#define ESAO_CHECK_CDECL(name, result, arguments)                               \
  static_assert(std::is_same_v<keldor_##name##_fn, result(__cdecl*) arguments>, \
                "the header's " #name " differs from the export table");        \
  static_assert(std::is_same_v<decltype(&::name), keldor_##name##_fn>,          \
                "the prototype of " #name " differs from its pointer type");
// The base family's register convention has no C spelling; the header leaves it out.
#define ESAO_CHECK_REGISTER(name, result, arguments)

#define ESAO_EXPORT(name, operation, convention, result, arguments, removed) \
  ESAO_CHECK_##convention(name, result, arguments)
#include "frame/export_table.h"
#undef ESAO_EXPORT

// titre and detail take nothing, so the header declares them with the c family.
static_assert(std::is_same_v<keldor_titre_fn, TXT(__cdecl*)()>);
static_assert(std::is_same_v<keldor_detail_fn, TXT(__cdecl*)()>);

}  // namespace
