/*
 * Draws random argument values for calls into the library, one per parameter role, with the weight
 * on inputs where conversions and range checks tend to go wrong. draw_argument picks a generator
 * by role, and the generators share odd_double for extreme values and nudged for neighbours of
 * interesting ones. Floating values are built and passed as bit patterns, because loading a
 * signalling NaN into an x87 register as a double would turn it into a quiet one. All randomness
 * comes from the caller's Random, so adding, dropping or reordering a draw changes what a given
 * seed produces from there on.
 */
#include "tests/abi/stress/stress_arguments.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "forms/number_text/number_writer.h"

namespace esao::stress {
namespace {

using abi::Value;

constexpr uint64_t kSignBit = 0x8000000000000000u;
constexpr uint64_t kExponentBits = 0x7FF0000000000000u;
// The top fraction bit tells quiet from signalling NaNs. kQuietBit - 1 is used below as the mask
// for the 51 payload bits under it.
constexpr uint64_t kQuietBit = 0x0008000000000000u;
constexpr uint64_t kFractionBits = 0x000FFFFFFFFFFFFFu;

// Copies the representation instead of converting the value, so the sign of zero and the last bit
// survive.
uint64_t bits_of(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// The neighbours of a nonzero double, a few units in the last place away.
uint64_t nudged(uint64_t bits, Random& random) {
  // Stepping down from zero would wrap into a NaN pattern, so either zero moves to one of the two
  // smallest subnormals of its own sign.
  if ((bits & ~kSignBit) == 0) return bits | random.between(1, 2);
  static constexpr int64_t kSteps[] = {-2, -1, 1, 2};
  // Neighbouring patterns are neighbouring values, so adding to the bits moves by units in the
  // last place; a negative step works through unsigned wraparound. For a negative double, +1 moves
  // away from zero. One step above the largest double is infinity.
  return bits + static_cast<uint64_t>(random.pick(kSteps));
}

// Uniform in [lo, hi), from 53 random bits.
double uniform(Random& random, double lo, double hi) {
  // Keeping the top 53 bits makes the conversion to double exact, so unit runs from 0 to 1 -
  // 2^-53.
  const double unit = static_cast<double>(random.bits() >> 11) * 0x1p-53;
  return lo + unit * (hi - lo);
}

// Doubles that break naive code: every class of IEEE value, with random payloads.
uint64_t odd_double(Random& random) {
  // Drawn before the class is chosen, so it uses up one draw even in the classes that ignore it.
  const uint64_t sign = random.bits() & kSignBit;
  switch (random.below(14)) {
    case 0:  // quiet NaN, any payload (none included)
      return sign | kExponentBits | kQuietBit | (random.bits() & (kQuietBit - 1));
    case 1: {  // signalling NaN
      uint64_t payload = random.bits() & (kQuietBit - 1);
      // A quarter of the time the payload is pinned to its smallest or largest value, which random
      // bits would hardly ever hit.
      if (random.one_in(4)) payload = random.one_in(2) ? 1 : kQuietBit - 1;
      // With the quiet bit clear, an all-zero payload would be infinity rather than a NaN, so 1
      // takes its place.
      return sign | kExponentBits | (payload == 0 ? 1 : payload);
    }
    case 2:
      return sign | kExponentBits;  // infinity
    case 3:
      return sign;  // zero
    case 4: {       // subnormal
      static constexpr uint64_t kEdges[] = {1, 2, kFractionBits, kFractionBits - 1};
      uint64_t fraction = random.one_in(3) ? random.pick(kEdges) : random.bits() & kFractionBits;
      // A zero fraction would make this a zero, which has its own class above.
      return sign | (fraction == 0 ? 1 : fraction);
    }
    case 5:  // huge: at least 2^64
      // The exponent bias is 1023, so 1087 starts at 2^64. 2046 is the largest finite exponent;
      // 2047 would mean infinity or NaN.
      return sign | (static_cast<uint64_t>(random.between(1087, 2046)) << 52) |
             (random.bits() & kFractionBits);
    case 6: {  // range edges
      static constexpr uint64_t kEdges[] = {
          0x7FEFFFFFFFFFFFFFu,  // largest double
          0x0010000000000000u,  // smallest normal
          0x43E0000000000000u,  // 2^63
          0x43F0000000000000u,  // 2^64
          0x41F0000000300000u,  // 2^32 + 3
          0x41F0000000000000u,  // 2^32
          0x47EFFFFFE0000000u,  // largest single
          0x47EFFFFFF0000000u,  // just beyond it, rounds to infinity or to it
          0x3690000000000000u,  // below half the smallest subnormal single
      };
      const uint64_t edge = sign | random.pick(kEdges);
      // Half of the edges move by one or two units, which crosses the boundary in some of the
      // draws: one below the smallest normal is the largest subnormal.
      return random.one_in(2) ? nudged(edge, random) : edge;
    }
    case 7:
      return random.bits();  // anything at all
    case 8: {                // halves, where rounding modes part
      // Gives -9.5 to 10.5, each exact in binary. A value such as 2.5 becomes 2 when rounded to
      // nearest even, down or toward zero, but 3 when rounded up.
      const double half = random.between(-10, 10) + 0.5;
      return random.one_in(2) ? nudged(bits_of(half), random) : bits_of(half);
    }
    case 9:
      return bits_of(static_cast<double>(random.between(-10, 10)));
    case 10:
      return bits_of(uniform(random, -12.0, 12.0));
    case 11: {  // the 32-bit limits of channel rounding
      // Whether these fit into 32 bits can depend on the rounding mode: 2147483647.5 becomes
      // 2147483647 toward zero but 2147483648, one too many, to nearest. On the negative side,
      // -2147483648.5 still fits to nearest but not when rounded down.
      static constexpr double kLimits[] = {
          2147483647.0,  2147483647.5,  2147483648.0,  2147483648.5, -2147483648.0,
          -2147483648.5, -2147483649.0, -2147483649.5, 4294967296.0, 4294967299.0};
      const uint64_t limit = bits_of(random.pick(kLimits));
      return random.one_in(2) ? nudged(limit, random) : limit;
    }
    case 12:  // small normal magnitudes
      // Biased exponents 1 to 1022 cover the normal values below 1.0; the default class takes over
      // from there with 1023.
      return sign | (static_cast<uint64_t>(random.between(1, 1022)) << 52) |
             (random.bits() & kFractionBits);
    default:  // 1 .. 2^64
      return sign | (static_cast<uint64_t>(random.between(1023, 1086)) << 52) |
             (random.bits() & kFractionBits);
  }
}

// A double that names a channel, or nearly does: integers, halves and their neighbours,
// fractions on either side of them; otherwise an odd double.
uint64_t channel_double(int32_t channels, Random& random) {
  // Seven draws in twenty ignore the channel count altogether.
  if (random.below(20) < 7) return odd_double(random);
  // Covers one step beyond each end of the channel range, so that rounding decides about validity:
  // with k = -1 and offset 0.5 the value -0.5 may become channel 0 or -1.
  const double k = random.between(-1, channels);
  // The repeated 0.0 gives exact integers three draws in ten.
  static constexpr double kOffsets[] = {0.0, 0.0, 0.0, 0.5, -0.5, 0.4, -0.4, 0.6, -0.6, 0.49};
  const double value = k + random.pick(kOffsets);
  switch (random.below(6)) {
    case 0:
      return nudged(bits_of(value), random);
    case 1:
      // Compares equal to channel 0 but has its sign bit set; the value computed above is dropped
      // here.
      return bits_of(-0.0);
    default:
      return bits_of(value);
  }
}

uint64_t state_double(Random& random) {
  if (random.below(5) < 2) return odd_double(random);
  // Mostly values close to the points where rounding or truncating to 0, 1 or 2 changes its
  // answer; 1.0 is listed twice to make it more frequent.
  static constexpr double kStates[] = {0.0, 1.0,  1.0, 0.5,  1.5, 0.6,   1.4,  0.4,
                                       1.6, -0.5, 2.0, -1.0, 2.5, 0.999, 1.001};
  const uint64_t state = bits_of(random.pick(kStates));
  // Of the draws that get this far, a quarter are nudged, 3 in 32 are spread over -2 to 3, and the
  // rest keep the table value.
  if (random.one_in(4)) return nudged(state, random);
  if (random.one_in(8)) return bits_of(uniform(random, -2.0, 3.0));
  return state;
}

uint64_t volts_double(Random& random) {
  if (random.one_in(2)) return odd_double(random);
  static constexpr double kVolts[] = {0.0, 2.5, -2.0, 5.0, -5.0, 10.0, 0.1, 12.21, -0.0024};
  // Overall one draw in six takes a table value and one in three is spread over the range, the
  // other half having gone to odd_double.
  return random.one_in(3) ? bits_of(random.pick(kVolts)) : bits_of(uniform(random, -12.0, 12.0));
}

// The single-precision counterpart of odd_double and volts_double in one: seven draws in ten pick
// a special class, a listed edge or raw bits, the rest an ordinary voltage. It returns bits for
// the same reason the double generators do.
uint32_t volts_single(Random& random) {
  const uint32_t sign = static_cast<uint32_t>(random.bits()) & 0x80000000u;
  switch (random.below(10)) {
    case 0:  // quiet NaN
      return sign | 0x7FC00000u | (static_cast<uint32_t>(random.bits()) & 0x3FFFFFu);
    case 1: {  // signalling NaN
      const uint32_t payload = static_cast<uint32_t>(random.bits()) & 0x3FFFFFu;
      // As with doubles, a zero payload would turn the NaN into infinity.
      return sign | 0x7F800000u | (payload == 0 ? 1 : payload);
    }
    case 2:
      return sign | 0x7F800000u;
    case 3:
      return sign;
    case 4: {  // subnormal
      const uint32_t fraction = static_cast<uint32_t>(random.bits()) & 0x7FFFFFu;
      return sign | (fraction == 0 ? 1 : fraction);
    }
    case 5: {
      static constexpr uint32_t kEdges[] = {0x7F7FFFFFu, 0x00800000u, 0x3DCCCCCDu, 0x4B800000u};
      return sign | random.pick(kEdges);
    }
    case 6:
      return static_cast<uint32_t>(random.bits());
    default: {
      // Narrowing rounds to the nearest single in the default mode, so a double just below 12 can
      // come out as 12.0 itself.
      const float f = static_cast<float>(uniform(random, -12.0, 12.0));
      uint32_t bits;
      std::memcpy(&bits, &f, sizeof bits);
      return bits;
    }
  }
}

// Half of the draws are valid channels, the others miss by a little or by a lot. channels must be
// at least 1: with 0 the valid range would be empty and below would divide by zero.
int32_t channel_integer(int32_t channels, Random& random) {
  switch (random.below(20)) {
    case 0:
    case 1: {
      // Several entries look valid once cut to 16 bits: 65536 and 0xFFFF0000 leave 0 in the low
      // half and 0x80000001 leaves 1. Code that drops the upper half would accept them.
      static constexpr int32_t kEdges[] = {std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max(),
                                           65536,
                                           -65536,
                                           0x7FFF0000,
                                           static_cast<int32_t>(0x80000001u),
                                           static_cast<int32_t>(0xFFFF0000u),
                                           777};
      return random.pick(kEdges);
    }
    case 2:
      return static_cast<int32_t>(random.bits());
    case 3:  // a valid channel in the low half, garbage in the upper one
      return static_cast<int32_t>((static_cast<uint32_t>(random.bits()) & 0xFFFF0000u) |
                                  random.below(static_cast<uint32_t>(channels)));
    case 4:
    case 5:
      return random.between(-40, 40);
    case 6:
    case 7:
    case 8:
    case 9:
      // Reaches two steps outside the range at both ends, so off-by-one limits are met often.
      return random.between(-2, channels + 1);
    default:
      return random.between(0, channels - 1);
  }
}

// Five draws in eight lie within 0 to 4095; the rest probe the limits, a wider band around them
// and arbitrary 32-bit values.
int32_t points_integer(Random& random) {
  switch (random.below(8)) {
    case 0: {
      // 214748364 times ten is 2147483640 and still fits; one more gives 2147483650, above the
      // maximum of 2147483647. -214748365 does the same on the negative side.
      static constexpr int32_t kEdges[] = {0,
                                           4095,
                                           4096,
                                           -1,
                                           65535,
                                           65536,
                                           70000,
                                           5000,
                                           214748364,
                                           214748365,  // the tenfold leaves 32 bits
                                           -214748365,
                                           std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()};
      return random.pick(kEdges);
    }
    case 1:
      return static_cast<int32_t>(random.bits());
    case 2:
      return random.between(-5000, 70000);
    default:
      return random.between(0, 4095);
  }
}

// Two draws in three are plain 0 or 1; the others test how values outside that pair are treated.
int32_t state_integer(Random& random) {
  switch (random.below(6)) {
    case 0:
      return static_cast<int32_t>(random.bits());
    case 1:
      return random.between(-3, 5);
    default:
      return random.between(0, 1);
  }
}

// ---------------------------------------------------------------------------------------
// Texts.

std::string number_text_of(uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  NumberText area;
  // The result becomes a std::string while area is still alive, so the caller does not depend on
  // this local buffer.
  return CHAINEDENOMBRE(value, area);
}

std::string printed(uint64_t bits, Random& random) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  // NaNs and infinities have all exponent bits set; the C library may spell them in its own way,
  // so the number writer handles them.
  if ((bits & kExponentBits) == kExponentBits) return number_text_of(bits);  // no printf NaNs
  static constexpr const char* kFormats[] = {"%.17g", "%.3f", "%g", "%.15E", "%.1f", "%.0f"};
  // Large enough for the longest format: the largest double under %.3f takes a sign, 309 digits, a
  // point and three decimals, 314 characters plus the terminator.
  char text[400];
  std::snprintf(text, sizeof text, random.pick(kFormats), value);
  return text;
}

// Leading blanks, an explicit sign, leading zeros, a trailing point or exponent: all
// readable decorations of a decimal number.
std::string decorated(const std::string& digits, bool negative, Random& random) {
  static constexpr const char* kBlanks[] = {"", "", "", " ", "\t", "  ", " \t "};
  std::string text = random.pick(kBlanks);
  // The sign comes from the flag, so digits must be passed without one; a second sign would make
  // the text malformed.
  if (negative) {
    text += '-';
  } else if (random.one_in(5)) {
    text += '+';
  }
  // The zeros go between sign and digits, so "-" and "3" can become "-003".
  if (random.one_in(6)) text += std::string(random.between(1, 4), '0');
  text += digits;
  // A point is added just where none is present and no exponent follows: "3" becomes "3.", while
  // "2.5" and "30E-1" stay as they are.
  if (random.one_in(8) && digits.find_first_of(".eE") == std::string::npos) text += '.';
  return text;
}

// A small number written in one of the readable shapes: "3", "2.5", "30E-1", ".35e1", ...
std::string small_number_text(double magnitude_limit, Random& random) {
  // The limit itself is included, so for a channel text the number can be one past the last valid
  // channel.
  const int32_t whole = random.between(0, static_cast<int32_t>(magnitude_limit));
  const bool negative = random.one_in(5);
  switch (random.below(7)) {
    case 0:
      return decorated(std::to_string(whole) + ".5", negative, random);
    case 1: {
      // Fractions close to a half on both sides, where a reader that loses digits would round to
      // the wrong neighbour.
      static constexpr const char* kFractions[] = {
          ".4", ".49", ".6", ".51", ".499999999999", ".5000000000001", ".0"};
      return decorated(std::to_string(whole) + random.pick(kFractions), negative, random);
    }
    case 2:
      // The added zero and the exponent cancel out: 3 is written as "30E-1" and still means 3.
      return decorated(std::to_string(whole) + "0E-1", negative, random);
    case 3: {  // ".35e1": appended piece by piece, which GCC 12 does not warn wrongly about
      std::string text = ".";
      // With one digit the value is that digit and a half: 3 gives ".35e1", which is 3.5. With two
      // digits the point moves: 12 gives ".125e1", which is 1.25.
      text += std::to_string(whole);
      text += "5e1";
      return decorated(text, negative, random);
    }
    case 4:
      return decorated(std::to_string(whole) + "e0", negative, random);
    default:
      return decorated(std::to_string(whole), negative, random);
  }
}

// Texts a reader must reject (read as 0), texts at the edges of what it accepts.
constexpr const char* kOddTexts[] = {"3 ",
                                     "3,5",
                                     "2,5",
                                     "1.5.2",
                                     "0x10",
                                     "1 000",
                                     "\r3",
                                     "\n3",
                                     "+",
                                     "-",
                                     ".",
                                     "e3",
                                     "1e",
                                     "1e+",
                                     "",
                                     "abc",
                                     "Nan",
                                     "+Inf",
                                     "-Inf",
                                     "inf",
                                     "nan",
                                     "--1",
                                     "+-1",
                                     "1e-",
                                     "3\t",
                                     ". 5",
                                     "1e400",
                                     "-1e400",
                                     "0e9999",
                                     "-0e9999",
                                     "1e-400",
                                     "-1e-400",
                                     "1e99999999999",
                                     "-1e99999999999",
                                     "1e-99999999999",
                                     "0e-99999999999",
                                     "0.0e4931",
                                     "1e308",
                                     "1.8e308",
                                     "1.7976931348623157e308",
                                     "4.9406564584124654e-324",
                                     "2e-324",
                                     "-0",
                                     "-0.0",
                                     "+0",
                                     "4294967299",
                                     "2147483647.5",
                                     "2147483648",
                                     "-2147483648",
                                     "-2147483648.5",
                                     "-2147483649",
                                     "9223372036854775808",
                                     "123456789012345678901234567890",
                                     "0.5",
                                     "1.5",
                                     "2.5",
                                     "3.5",
                                     "7.5",
                                     "7.49",
                                     "-0.4",
                                     "-0.6",
                                     "0.6",
                                     "-7.77000000000000E+002",
                                     " 1.22100122100122E-003",
                                     "1E3",
                                     "1e+3",
                                     "007",
                                     "3.",
                                     ".5",
                                     "-.5"};

std::string long_text(Random& random) {
  switch (random.below(6)) {
    case 0:  // 255 bytes: read normally
      return std::string(254, ' ') + static_cast<char>('0' + random.below(10));
    case 1:  // 256 bytes: reads as 0
      return std::string(255, ' ') + static_cast<char>('0' + random.below(10));
    case 2:
      // Together with the final digit this makes 201 to 255 bytes, up to the last length that is
      // read normally; the next case starts at 256.
      return std::string(random.between(200, 254), '0') + "3";
    case 3:
      return std::string(random.between(255, 600), '0') + "1";
    case 4: {  // many digits, with a point somewhere
      std::string digits;
      const int32_t length = random.between(20, 300);
      for (int32_t i = 0; i < length; ++i) digits += static_cast<char>('0' + random.below(10));
      // Overwrites a digit instead of inserting, so the length stays as drawn. The point may land
      // first or last, and the lengths fall on both sides of 255.
      digits[random.below(static_cast<uint32_t>(length))] = '.';
      return digits;
    }
    default: {  // long garbage
      std::string text;
      const int32_t length = random.between(250, 700);
      // Byte 0 is left out because it would end the text early for a reader of C strings.
      for (int32_t i = 0; i < length; ++i) text += static_cast<char>(random.between(1, 255));
      return text;
    }
  }
}

std::string garbage(Random& random) {
  std::string text;
  // A length of 0 is possible and gives the empty text.
  const int32_t length = random.between(0, 40);
  for (int32_t i = 0; i < length; ++i) text += static_cast<char>(random.between(1, 255));
  return text;
}

// Random strings over the number alphabet: mostly malformed, sometimes a valid number.
std::string near_number(Random& random) {
  static constexpr char kAlphabet[] = "0123456789012345678901234.eE+- \t,";
  std::string text;
  const int32_t length = random.between(1, 30);
  // The size minus one leaves out the terminating zero. Digits fill 25 of the 33 places, so long
  // runs of digits are common.
  for (int32_t i = 0; i < length; ++i) text += kAlphabet[random.below(sizeof kAlphabet - 1)];
  return text;
}

// `channels` 0: a number text (volts or a state), otherwise a channel text.
Value text_argument(int32_t channels, Random& random) {
  const bool channel = channels > 0;
  // Out of sixteen, one draw is a null pointer, nine are unusual or printed forms, and six are
  // small readable numbers.
  switch (random.below(16)) {
    case 0:
      return abi::null_txt();
    case 1:
    case 2:
      return abi::txt(random.pick(kOddTexts));
    case 3:
      return abi::txt(long_text(random));
    case 4:
      return abi::txt(garbage(random));
    case 5:
      return abi::txt(near_number(random));
    case 6:
      return abi::txt(number_text_of(odd_double(random)));
    case 7:
      return abi::txt(printed(odd_double(random), random));
    case 8:
      return abi::txt(
          number_text_of(channel ? channel_double(channels, random) : state_double(random)));
    case 9:
      // Number texts use volts here but states in the case above, because one text role serves
      // both kinds of parameter.
      return abi::txt(
          printed(channel ? channel_double(channels, random) : volts_double(random), random));
    default:
      return abi::txt(small_number_text(channel ? channels : 12, random));
  }
}

}  // namespace

// Turns a parameter's role into a value of the matching type. channels affects just the channel
// and ignored-integer roles and must be at least 1 for them.
Value draw_argument(Role role, int32_t channels, Random& random) {
  switch (role) {
    case Role::kChannel:
    case Role::kIgnored:
      return abi::i32(channel_integer(channels, random));
    case Role::kPoints:
      return abi::i32(points_integer(random));
    case Role::kState:
      return abi::i32(state_integer(random));
    case Role::kChannelDouble:
      return abi::f64_bits(channel_double(channels, random));
    case Role::kStateDouble:
      return abi::f64_bits(state_double(random));
    case Role::kVoltsDouble:
      return abi::f64_bits(volts_double(random));
    case Role::kIgnoredDouble:
      return abi::f64_bits(odd_double(random));
    case Role::kVoltsSingle:
      return abi::f32_bits(volts_single(random));
    case Role::kVoltsPointer:
      // One pointer in eight is null; the others point to a voltage drawn as for a plain double.
      return random.one_in(8) ? abi::null_pf64() : abi::pf64_bits(volts_double(random));
    case Role::kChannelText:
      return text_argument(channels, random);
    case Role::kNumberText:
      // Passing 0 as the channel count is what selects number texts in text_argument.
      return text_argument(0, random);
  }
  // Reached just for a role that the switch does not list. Leaving out a default label lets the
  // compiler warn when a new Role has no case.
  return {};
}

}  // namespace esao::stress
