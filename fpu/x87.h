// Control of the x87 unit around the library's extended-precision arithmetic.
//
// The library's conversions are defined in extended precision (64-bit significand) with
// rounding to nearest, whatever precision, rounding mode or exception masks the calling
// thread has set. `ExtendedPrecision` establishes that setting for a scope and gives the
// caller its environment back on the way out. `long double` is the x87 80-bit format both
// in the DLL (i686) and in native builds (x86-64), so this works in both.
#pragma once

#include <cstdint>
#include <type_traits>

#include "fpu/bits.h"

namespace esao::x87 {

// Control-word fields.
inline constexpr uint16_t kExceptionMasks = 0x003F;
inline constexpr uint16_t kPrecisionField = 0x0300;
inline constexpr uint16_t kPrecision64 = 0x0300;
inline constexpr uint16_t kRoundingField = 0x0C00;
inline constexpr uint16_t kRoundNearest = 0x0000;
inline constexpr uint16_t kRoundDown = 0x0400;
inline constexpr uint16_t kRoundUp = 0x0800;
inline constexpr uint16_t kRoundTowardZero = 0x0C00;
// 64-bit precision, round to nearest, every exception masked.
inline constexpr uint16_t kExtendedNearestMasked = 0x037F;

inline uint16_t control_word() {
  uint16_t cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  return cw;
}

inline uint16_t status_word() {
  uint16_t sw;
  __asm__ volatile("fnstsw %0" : "=m"(sw));
  return sw;
}

// The memory clobber keeps loads of floating-point operands on their side of the switch.
inline void set_control_word(uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw) : "memory"); }

// True when the arithmetic of this library gives its defined bits under `cw` without
// raising anything: 64-bit precision, round to nearest, all exceptions masked.
inline bool is_extended_nearest_masked(uint16_t cw) {
  return (cw & (kExceptionMasks | kPrecisionField | kRoundingField)) ==
         (kExceptionMasks | kPrecision64 | kRoundNearest);
}

// The x87 environment as FNSTENV stores it in 32-bit protected mode.
struct Environment {
  uint16_t control, unused1, status, unused2, tags, unused3;
  uint32_t instruction_offset, instruction_selector, operand_offset, operand_selector;
};
static_assert(sizeof(Environment) == 28);

// Switches to 64-bit precision, round to nearest, all exceptions masked, for the lifetime
// of the object, and then restores the caller's whole environment: control word and the
// sticky exception flags of the status word, so no flag raised inside reaches the caller.
//
// When the caller's control word already is that setting (the common case), nothing is
// switched: the save and restore cost more than most of the work they would guard.
// Masked flags raised inside then stay set, as any arithmetic of the caller's would.
//
// No x87 register may carry a value across the restore, which rewrites the register tags;
// the clobbers below make the compiler spill instead. A floating-point result that is to
// travel in ST(0) is handed back through `hand_back`, which loads it and restores together.
class ExtendedPrecision {
 public:
  [[gnu::always_inline]] ExtendedPrecision()
      : caller_(control_word()), switched_(!is_extended_nearest_masked(caller_)) {
    if (switched_) {
      // FNSTENV also masks every exception, so nothing can trap before the load below.
      __asm__ volatile("fnstenv %0" : "=m"(saved_) : : "memory");
      set_control_word(kExtendedNearestMasked);
    }
  }
  [[gnu::always_inline]] ~ExtendedPrecision() {
    if (switched_) {
      __asm__ volatile("fldenv %0"
                       :
                       : "m"(saved_)
                       : "memory", "st", "st(1)", "st(2)", "st(3)", "st(4)", "st(5)", "st(6)",
                         "st(7)");
    }
  }
  // The control word the caller had set: its rounding mode decides the steps that follow
  // the calling thread's setting.
  uint16_t caller_control_word() const { return caller_; }

  // Ends the scope with `value` as the result in ST(0), for the result of an exported
  // function. Loading a denormal (or, as a single, any value below the single's normal
  // range) raises the denormal-operand exception, which a caller may have unmasked: loaded
  // after the caller's environment is back, it would leave that exception pending, and the
  // caller's next x87 instruction would trap. So the value is loaded while the library's
  // setting holds, and the caller's environment is then restored around it: its control
  // word and exception flags as they were, its register stack one deeper by the value.
  // Without a switch the value is returned as it is (every exception is masked then).
  // A signalling NaN still raises invalid operation on its load: quiet it first.
  template <typename Value>
  [[gnu::always_inline]] Value hand_back(const Value& value) {
    static_assert(std::is_same_v<Value, double> || std::is_same_v<Value, float>);
#if defined(__i386__)
    const bool switched = switched_;
    switched_ = false;  // the restore below is the scope's end
    if (switched) {
      // The caller's stack with the value pushed: the top one register down, and that
      // register's tag "valid" (FLDENV only tells empty from non-empty).
      const unsigned top = (static_cast<unsigned>(saved_.status >> 11) - 1) & 7;
      saved_.status = static_cast<uint16_t>((saved_.status & ~kTopField) | top << 11);
      saved_.tags = static_cast<uint16_t>(saved_.tags & ~(3u << (2 * top)));
    }
    // One statement for the load and the restore, so that the value stays in ST(0) on both
    // paths and is never stored and loaded again under the caller's setting.
    Value result;
    if constexpr (std::is_same_v<Value, double>) {
      __asm__ volatile(
          "fldl %1\n\t"
          "testb %3, %3\n\t"
          "jz 1f\n\t"
          "fldenv %2\n"
          "1:"
          : "=t"(result)
          : "m"(value), "m"(saved_), "q"(switched)
          : "cc");
    } else {
      __asm__ volatile(
          "flds %1\n\t"
          "testb %3, %3\n\t"
          "jz 1f\n\t"
          "fldenv %2\n"
          "1:"
          : "=t"(result)
          : "m"(value), "m"(saved_), "q"(switched)
          : "cc");
    }
    return result;
#else
    // Returned in an SSE register, which loads nothing into the x87 unit: the destructor
    // restores as for any other result.
    return value;
#endif
  }

  ExtendedPrecision(const ExtendedPrecision&) = delete;
  ExtendedPrecision& operator=(const ExtendedPrecision&) = delete;

 private:
  static constexpr uint16_t kTopField = 0x3800;
  uint16_t caller_;
  bool switched_;
  Environment saved_;
};

// Rounds an extended value to double through memory, so that no excess precision survives
// in a register when the double is returned in ST(0).
inline double to_double(long double x) {
  volatile double d = static_cast<double>(x);
  return d;
}

// A caller's double, pinned in memory: the compiler would otherwise be free to load a double
// argument into an x87 register at function entry, where a signalling NaN raises invalid
// operation in the caller's setting. After this point read it as bits (quiet_signaling_nan)
// or inside the scope of an `ExtendedPrecision`.
inline double& caller_double(double& value) {
  __asm__ volatile("" : "+m"(value));
  return value;
}

// A signalling NaN cannot travel in ST(0): loading it raises the invalid-operation
// exception, which a caller may have unmasked. Such a result is handed back as the quiet
// NaN the load would have made of it (same sign and payload, quiet bit set).
inline double quiet_signaling_nan(const double& value) {
  uint64_t bits = bits_of(value);
  constexpr uint64_t kExponent = 0x7FF0000000000000u, kQuiet = 0x0008000000000000u;
  if ((bits & kExponent) == kExponent && (bits & (kQuiet - 1)) != 0) bits |= kQuiet;
  double quieted;
  set_bits(quieted, bits);
  return quieted;
}

}  // namespace esao::x87
