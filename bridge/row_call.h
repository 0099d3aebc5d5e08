// Calling an export of the table through its address, in its own convention: what the
// server does for every request, and what the 32-bit side of the bridge's differential test
// does as a 32-bit host. On x86-64 there is one convention and the three coincide.
//
//   Caller<Convention::kStdcall, double, int32_t>::call(address, 3)
#pragma once

#include <type_traits>

#include "frame/conventions.h"

namespace esao::bridge {

// The table's convention column, as a value: ESAO_BRIDGE_##convention. (The column's own
// words cannot be names here: windows.h defines CDECL.)
enum class Convention { kRegister, kStdcall, kCdecl };
#define ESAO_BRIDGE_REGISTER ::esao::bridge::Convention::kRegister
#define ESAO_BRIDGE_STDCALL ::esao::bridge::Convention::kStdcall
#define ESAO_BRIDGE_CDECL ::esao::bridge::Convention::kCdecl

template <Convention convention, typename Result, typename... Arguments>
struct Caller;

#if defined(__i386__)

template <typename Result, typename... Arguments>
struct Caller<Convention::kStdcall, Result, Arguments...> {
  static Result call(void* address, Arguments... arguments) {
    typedef Result(ESAO_STDCALL * Pointer)(Arguments...);
    return reinterpret_cast<Pointer>(address)(arguments...);
  }
};

template <typename Result, typename... Arguments>
struct Caller<Convention::kCdecl, Result, Arguments...> {
  static Result call(void* address, Arguments... arguments) {
    typedef Result(ESAO_CDECL * Pointer)(Arguments...);
    return reinterpret_cast<Pointer>(address)(arguments...);
  }
};

// The register convention pushes its stack arguments in declaration order, GCC's regparm
// stdcall in reverse: the same for at most one stack argument...
template <typename Result, typename... Arguments>
struct Caller<Convention::kRegister, Result, Arguments...> {
  static_assert((std::is_floating_point_v<Arguments> + ... + 0) <= 1,
                "a register-convention export with several stack arguments needs them reversed");
  static Result call(void* address, Arguments... arguments) {
    typedef Result(ESAO_REGISTER * Pointer)(Arguments...);
    return reinterpret_cast<Pointer>(address)(arguments...);
  }
};

// ...and for two doubles on the stack (sadouble, sbdouble) the pointer's parameters are
// reversed, so that the first argument lands deeper, as the library's own entries declare.
template <typename Result>
struct Caller<Convention::kRegister, Result, double, double> {
  static Result call(void* address, double first, double second) {
    typedef Result(ESAO_REGISTER * Pointer)(double, double);
    return reinterpret_cast<Pointer>(address)(second, first);
  }
};

#else

template <Convention convention, typename Result, typename... Arguments>
struct Caller {
  static Result call(void* address, Arguments... arguments) {
    return reinterpret_cast<Result (*)(Arguments...)>(address)(arguments...);
  }
};

#endif

}  // namespace esao::bridge
