#include "forms/number_text/number_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "forms/number_text/powers_of_ten.h"
#include "forms/number_text/wide_arithmetic.h"
#include "forms/number_text/writer_tables.h"
#include "fpu/x87.h"

// How the digits are found. The defining steps are long loops of extended-precision
// operations: up to 308 divisions by ten to count the integer digits, up to 323
// multiplications by ten to scale a small magnitude, fifteen multiplications to draw the
// fraction digits, and the exact digits of an integer part of up to 309 digits. Each loop
// is replaced here by something short that gives the same result:
//  - the digit counts come from thresholds: for each count, the smallest double whose
//    chain of divisions (or multiplications) passes the bound, found at compile time by
//    running the chain itself (writer_tables.h);
//  - the fraction digits are the integer part of G × 10^P, computed exactly from G's
//    significand, whenever that product lies far enough from an integer that the rounding
//    errors of the digit loop (and of a scaling taken from the power table instead of the
//    chain) cannot move it across; otherwise the loops run as defined;
//  - the integer digits come from integer arithmetic below 2^64, and above from one
//    division by the tabled power, with the exact multi-word division when the result
//    lies too close to a rounding boundary (wide_arithmetic.h).
// All floating-point work runs in extended precision with rounding to nearest.

namespace esao {
namespace {

using writer_tables::double_of;
using writer_tables::kEpsilon;
using writer_tables::kFractionShiftThresholds;
using writer_tables::kIntegerDigitThresholds;
using writer_tables::kMostIntegerDigits;
using writer_tables::kRoundingHalves;

constexpr uint64_t kCarryField = 1000000000000000;  // the spare digit reached: "1" and 15 zeros

// Margins, in units of 2^-64, that keep a computed fraction digit string certain.
// The digit loop's fifteen multiplications by ten each err by at most 2^-61 (the product is
// under 16), which adds up to at most 4.82e-5 of the last digit.
constexpr uint64_t kDigitLoopMargin = static_cast<uint64_t>(5.0e-5L * 0x1p64L);
// A relative error of j units of 2^-64 in a value under 10^15 is under j × 10^15 × 2^-64,
// that is j × 10^15 in units of 2^-64; 1.01e15 covers the second-order terms.
constexpr uint64_t kRelativeErrorMargin = 1010000000000000;

bool far_from_integer(uint64_t fraction, uint64_t margin) {
  return fraction > margin && fraction < ~margin;
}

// Number of values in m, m/10, m/100, ... above 1 − ε, for m above 1 − ε; `binary_exponent`
// is floor(log2 m).
int integer_digit_count(uint64_t magnitude, int binary_exponent) {
  // floor(e × log10 2) − 1 thresholds lie far below 2^e.
  int count = binary_exponent >= 4 ? wide::floor_log10_of_power_of_two(binary_exponent) - 1 : 0;
  while (count < kMostIntegerDigits && magnitude >= kIntegerDigitThresholds[count]) ++count;
  return count;
}

// Multiplications by ten that bring m, at most 1 − ε, to 0.1 − ε or more.
int fraction_shift_count(uint64_t magnitude, int binary_exponent) {
  // m < 2^-a with a = −(e + 1); thresholds below floor(a × log10 2) − 1 lie above m.
  const int a = -(binary_exponent + 1);
  int count = a >= 4 ? wide::floor_log10_of_power_of_two(a) - 1 : 0;
  while (magnitude < kFractionShiftThresholds[count]) ++count;
  return count;
}

struct Rounded {
  long double fraction;
  uint64_t carry;
};

// The enlargement by 1 + ε and the rounding by R; a fraction that reaches 1 carries.
Rounded round_fraction(long double fraction, int remaining) {
  long double g = fraction + fraction * kEpsilon;
  const long double half = kRoundingHalves[remaining];
  if (g >= half) g = g + half;
  if (g >= 1.0L) return {g - 1.0L, 1};
  return {g, 0};
}

// The fraction digits as defined: `remaining` multiplications by ten, each digit the
// integer part (a 10 carries into the digit before), appended to `field`.
uint64_t digit_loop(long double g, int remaining, uint64_t field) {
  for (int i = 0; i < remaining; ++i) {
    if (g > 1.0L) g = g - static_cast<long double>(static_cast<uint32_t>(g));
    g = g * 10.0L;
    field = field * 10 + static_cast<uint32_t>(g);
  }
  return field;
}

// The digit loop's result without the loop, when certain: floor(g × 10^remaining), g < 1.
bool certain_digits(long double g, int remaining, uint64_t margin, uint64_t& digits) {
  if (g == 0.0L) {
    digits = 0;
    return true;
  }
  const wide::Extended parts = wide::split(g);
  const int shift = -parts.exponent;
  if (shift >= 128) return false;
  const wide::FixedPoint product =
      wide::shift_right(wide::multiply(parts.significand, kIntegerPowersOfTen[remaining]), shift);
  digits = product.integer;
  return far_from_integer(product.fraction, margin);
}

// The fifteen digit positions after the spare digit, as one integer (kCarryField when a
// carry reached the spare digit), and the decimal exponent X, of a finite nonzero magnitude.
struct Digits {
  uint64_t field;
  int exponent;
};

Digits digits_of(uint64_t magnitude) {
  const int biased = static_cast<int>(magnitude >> 52);
  const uint64_t stored = magnitude & ((uint64_t{1} << 52) - 1);
  const uint64_t significand = biased != 0 ? stored | (uint64_t{1} << 52) : stored;
  const int binary_exponent = biased != 0 ? biased - 1023 : (63 - std::countl_zero(stored)) - 1074;
  const int shift = (biased != 0 ? biased : 1) - 1075;  // m = significand × 2^shift

  x87::ExtendedPrecision extended;
  const long double m = double_of(magnitude);

  if (magnitude >= kIntegerDigitThresholds[0]) {
    // m > 1 − ε: integer digits first.
    const int k = integer_digit_count(magnitude, binary_exponent);
    if (k >= 16) {
      // The first fifteen of k digits, rounded up when the sixteenth is 5 or more; that is
      // floor(m / 10^(k−15) + 1/2), as the digits below the units do not matter.
      const int dropped = k - 15;
      uint64_t quotient;
      if (binary_exponent < 64) {
        const uint64_t integer = shift >= 0 ? significand << shift : significand >> -shift;
        quotient = integer / kIntegerPowersOfTen[dropped - 1];
      } else {
        const long double scaled = m / kPowersOfTen[dropped] + 0.5L;
        const wide::Extended parts = wide::split(scaled);
        const wide::FixedPoint rounded =
            wide::shift_right({parts.significand, 0}, 64 - parts.exponent);
        if (far_from_integer(rounded.fraction, kRelativeErrorMargin * (dropped + 2))) {
          return {rounded.integer, k - 1};
        }
        quotient = wide::exact_quotient(significand, shift, dropped - 1);
      }
      return {quotient / 10 + (quotient % 10 >= 5), k - 1};
    }
    const uint64_t integer = shift >= 0    ? significand << shift
                             : shift > -64 ? significand >> -shift
                                           : 0;
    const int remaining = 15 - k;
    const Rounded r = round_fraction(m - static_cast<long double>(integer), remaining);
    uint64_t digits;
    if (certain_digits(r.fraction, remaining, kDigitLoopMargin, digits)) {
      return {(integer + r.carry) * kIntegerPowersOfTen[remaining] + digits, k - 1};
    }
    return {digit_loop(r.fraction, remaining, integer + r.carry), k - 1};
  }

  // m at most 1 − ε: scaled by ten until it reaches 0.1 − ε, then fifteen fraction digits.
  const int j = fraction_shift_count(magnitude, binary_exponent);
  const int exponent = -1 - j;
  // Up to three multiplications are exact, so the tabled power gives the chain's bits;
  // beyond, it gives them within (2j + 1) units of 2^-64, which the margin absorbs.
  const long double scaled = j == 0 ? m : m * kPowersOfTen[j];
  const uint64_t margin =
      j <= 3 ? kDigitLoopMargin : kDigitLoopMargin + kRelativeErrorMargin * (2 * j + 6);
  Rounded r = round_fraction(scaled, 15);
  uint64_t digits;
  if (certain_digits(r.fraction, 15, margin, digits)) {
    return {r.carry * kCarryField + digits, exponent};
  }
  if (j > 3) {
    long double f = m;
    for (int i = 0; i < j; ++i) f = f * 10.0L;
    r = round_fraction(f, 15);
  }
  return {digit_loop(r.fraction, 15, r.carry), exponent};
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The four digits of `value` < 10^4 as characters in one word, the first in the lowest
// byte: two pairs from the table, loaded side by side.
[[gnu::always_inline]] inline uint32_t characters_of_four_digits(uint32_t value) {
  uint16_t high, low;
  std::memcpy(&high, kDigitPairs + 2 * (value / 100), 2);
  std::memcpy(&low, kDigitPairs + 2 * (value % 100), 2);
  return high | uint32_t{low} << 16;
}

// The eight digits of `value` < 10^8 as characters in one word, the first in the lowest
// byte. In registers, so that the text is stored a word at a time and never read back from
// narrower stores.
[[gnu::always_inline]] inline uint64_t characters_of_eight_digits(uint32_t value) {
  return characters_of_four_digits(value / 10000) |
         uint64_t{characters_of_four_digits(value % 10000)} << 32;
}

}  // namespace

const char* CHAINEDENOMBRE(double value, NumberText& area) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const uint64_t magnitude = bits & ~(uint64_t{1} << 63);
  char* out = area.text;

  if ((magnitude >> 52) == 0x7FF) {
    std::memset(out, ' ', 18);
    std::memcpy(out + 18, (magnitude << 12) != 0 ? " Nan" : negative ? "-Inf" : "+Inf", 5);
    return area.text;
  }

  Digits d = magnitude == 0 ? Digits{0, 0} : digits_of(magnitude);
  *out++ = negative ? '-' : ' ';
  if (d.field == kCarryField) {
    out[0] = '1';
    out[1] = '.';
    std::memset(out + 2, '0', 15);
    out += 17;
    ++d.exponent;
  } else {
    // 15 digits: 7 of the upper part (as eight, the first a zero) and 8 of the lower. The
    // upper word's first digit moves into the zero's byte and the point into its own.
    const uint64_t upper = characters_of_eight_digits(static_cast<uint32_t>(d.field / 100000000));
    const uint64_t lower = characters_of_eight_digits(static_cast<uint32_t>(d.field % 100000000));
    const uint64_t head = (upper & ~uint64_t{0xFFFF}) | uint64_t{'.'} << 8 | ((upper >> 8) & 0xFF);
    std::memcpy(out, &head, 8);
    std::memcpy(out + 8, &lower, 8);
    out += 16;
  }
  out[0] = 'E';
  out[1] = d.exponent < 0 ? '-' : '+';
  const uint32_t magnitude_of_exponent = d.exponent < 0 ? -d.exponent : d.exponent;
  out[2] = static_cast<char>('0' + magnitude_of_exponent / 100);
  std::memcpy(out + 3, kDigitPairs + 2 * (magnitude_of_exponent % 100), 2);
  out[5] = '\0';
  return area.text;
}

}  // namespace esao
