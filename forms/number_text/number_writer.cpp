#include "forms/number_text/number_writer.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "fpu/x87.h"
#include "forms/number_text/powers_of_ten.h"

// How the digits are found. The defining steps are long loops of extended-precision
// operations: up to 308 divisions by ten to count the integer digits, up to 323
// multiplications by ten to scale a small magnitude, fifteen multiplications to draw the
// fraction digits, and the exact digits of an integer part of up to 309 digits. Each loop
// is replaced here by something short that gives the same result:
//  - the digit counts come from thresholds: for each count, the smallest double whose
//    chain of divisions (or multiplications) passes the bound, found at compile time by
//    running the chain itself;
//  - the fraction digits are the integer part of G × 10^P, computed exactly from G's
//    significand, whenever that product lies far enough from an integer that the rounding
//    errors of the digit loop (and of a scaling taken from the power table instead of the
//    chain) cannot move it across; otherwise the loops run as defined;
//  - the integer digits come from integer arithmetic below 2^64, and above from one
//    division by the tabled power, with the exact multi-word division when the result
//    lies too close to a rounding boundary.
// All floating-point work runs in extended precision with rounding to nearest.

namespace esao {
namespace {

constexpr long double kEpsilon = 2.2204460493e-16L;
constexpr long double kOneMinusEpsilon = 1.0L - kEpsilon;
constexpr long double kTenthMinusEpsilon = 0.1L - kEpsilon;
// ε lies a little above 2^-52, but so little that 1 − ε rounds to 1 − 2^-52: that double
// is not above the bound, so it takes no integer digit and is written in the carry case.
static_assert(kOneMinusEpsilon == 1.0L - 0x1p-52L);

constexpr uint64_t kCarryField = 1000000000000000;  // the spare digit reached: "1" and 15 zeros

// The chain's powers, here at compile time for the thresholds below.
constexpr auto kChainedPowers = chain_of_powers_of_ten<324>();

// R = 0.5 / 10^P, for P = 0..15.
constexpr std::array<long double, 16> kRoundingHalves = [] {
  std::array<long double, 16> halves{};
  for (size_t p = 0; p < halves.size(); ++p) halves[p] = 0.5L / kChainedPowers[p];
  return halves;
}();

constexpr double double_of(uint64_t bits) { return std::bit_cast<double>(bits); }
constexpr uint64_t bits_of(double value) { return std::bit_cast<uint64_t>(value); }

// Whether the `count`-th value of m, m/10, m/100, ... lies above 1 − ε.
constexpr bool above_bound_after_divisions(uint64_t magnitude, int count) {
  long double q = double_of(magnitude);
  for (int i = 0; i < count; ++i) q = q / 10.0L;
  return q > kOneMinusEpsilon;
}

// Whether m multiplied `count` times by ten reaches 0.1 − ε.
constexpr bool reaches_bound_after_multiplications(uint64_t magnitude, int count) {
  long double f = double_of(magnitude);
  for (int i = 0; i < count; ++i) f = f * 10.0L;
  return f >= kTenthMinusEpsilon;
}

// kIntegerDigitThresholds[i]: the bits of the smallest double whose i-th quotient lies above
// 1 − ε. The quotients fall with i and rise with m, so a magnitude's integer digit count is
// the number of thresholds it reaches. 10^308 is the largest power reached.
constexpr int kMostIntegerDigits = 309;
constexpr std::array<uint64_t, kMostIntegerDigits> kIntegerDigitThresholds = [] {
  std::array<uint64_t, kMostIntegerDigits> thresholds{};
  for (int i = 0; i < kMostIntegerDigits; ++i) {
    uint64_t bits = bits_of(static_cast<double>(kChainedPowers[i] * kOneMinusEpsilon));
    while (above_bound_after_divisions(bits, i)) --bits;
    while (!above_bound_after_divisions(bits, i)) ++bits;
    thresholds[i] = bits;
  }
  return thresholds;
}();

// kFractionShiftThresholds[j]: the bits of the smallest double that reaches 0.1 − ε after j
// multiplications by ten. A magnitude under 1 is multiplied by ten as many times as the
// first threshold it reaches says. The smallest subnormal needs 323.
constexpr int kMostFractionShifts = 323;
constexpr std::array<uint64_t, kMostFractionShifts + 1> kFractionShiftThresholds = [] {
  std::array<uint64_t, kMostFractionShifts + 1> thresholds{};
  for (int j = 0; j <= kMostFractionShifts; ++j) {
    uint64_t bits = bits_of(static_cast<double>(kTenthMinusEpsilon / kChainedPowers[j]));
    while (bits > 1 && reaches_bound_after_multiplications(bits, j)) --bits;
    while (!reaches_bound_after_multiplications(bits, j)) ++bits;
    thresholds[j] = bits;
  }
  return thresholds;
}();
static_assert(kFractionShiftThresholds[kMostFractionShifts] == 1);

// Margins, in units of 2^-64, that keep a computed fraction digit string certain.
// The digit loop's fifteen multiplications by ten each err by at most 2^-61 (the product is
// under 16), which adds up to at most 4.82e-5 of the last digit.
constexpr uint64_t kDigitLoopMargin = static_cast<uint64_t>(5.0e-5L * 0x1p64L);
// A relative error of j units of 2^-64 in a value under 10^15 is under j × 10^15 × 2^-64,
// that is j × 10^15 in units of 2^-64; 1.01e15 covers the second-order terms.
constexpr uint64_t kRelativeErrorMargin = 1010000000000000;

struct Extended {
  uint64_t significand;  // the value is significand × 2^exponent
  int exponent;
};

Extended split(long double x) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof x);
  Extended parts;
  std::memcpy(&parts.significand, bytes, 8);
  uint16_t sign_and_exponent;
  std::memcpy(&sign_and_exponent, bytes + 8, 2);
  parts.exponent = (sign_and_exponent & 0x7FFF) - 16383 - 63;
  return parts;
}

// The 128-bit product a × b as two words; 32-bit halves, since the 32-bit build has no
// 128-bit integer.
void multiply(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
  const uint64_t a0 = a & 0xFFFFFFFF, a1 = a >> 32, b0 = b & 0xFFFFFFFF, b1 = b >> 32;
  const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  const uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFF) + (p10 & 0xFFFFFFFF);
  low = (middle << 32) | (p00 & 0xFFFFFFFF);
  high = p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32);
}

// The integer part of (high:low) × 2^-shift, shift in 1..127, and the first 64 bits of its
// fractional part.
void integer_and_fraction(uint64_t high, uint64_t low, int shift, uint64_t& integer,
                          uint64_t& fraction) {
  if (shift >= 64) {
    const int s = shift - 64;
    integer = s == 0 ? high : high >> s;
    fraction = s == 0 ? low : (high << (64 - s)) | (low >> s);
  } else {
    integer = (high << (64 - shift)) | (low >> shift);
    fraction = low << (64 - shift);
  }
}

bool far_from_integer(uint64_t fraction, uint64_t margin) {
  return fraction > margin && fraction < ~margin;
}

// Number of values in m, m/10, m/100, ... above 1 − ε, for m above 1 − ε; `binary_exponent`
// is floor(log2 m).
int integer_digit_count(uint64_t magnitude, int binary_exponent) {
  // floor(e × log10 2) − 1 thresholds lie far below 2^e.
  int count = binary_exponent >= 4 ? ((binary_exponent * 78913) >> 18) - 1 : 0;
  while (count < kMostIntegerDigits && magnitude >= kIntegerDigitThresholds[count]) ++count;
  return count;
}

// Multiplications by ten that bring m, at most 1 − ε, to 0.1 − ε or more.
int fraction_shift_count(uint64_t magnitude, int binary_exponent) {
  // m < 2^-a with a = −(e + 1); thresholds below floor(a × log10 2) − 1 lie above m.
  const int a = -(binary_exponent + 1);
  int count = a >= 4 ? ((a * 78913) >> 18) - 1 : 0;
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
  const Extended parts = split(g);
  const int shift = -parts.exponent;
  if (shift >= 128) return false;
  uint64_t high, low, fraction;
  multiply(parts.significand, kIntegerPowersOfTen[remaining], high, low);
  integer_and_fraction(high, low, shift, digits, fraction);
  return far_from_integer(fraction, margin);
}

// floor(m / 10^count) for an integral m = significand × 2^shift, shift ≥ 0, exactly.
// The quotient must fit 64 bits.
uint64_t exact_quotient(uint64_t significand, int shift, int count) {
  uint32_t limbs[36] = {};
  int size = shift / 32 + 3;
  const int bit = shift % 32;
  const uint64_t low = significand << bit;
  limbs[shift / 32] = static_cast<uint32_t>(low);
  limbs[shift / 32 + 1] = static_cast<uint32_t>(low >> 32);
  limbs[shift / 32 + 2] = bit == 0 ? 0 : static_cast<uint32_t>(significand >> (64 - bit));
  while (size > 1 && limbs[size - 1] == 0) --size;
  while (count > 0) {
    const int step = count < 9 ? count : 9;
    const uint32_t divisor = static_cast<uint32_t>(kIntegerPowersOfTen[step]);
    uint64_t remainder = 0;
    for (int i = size - 1; i >= 0; --i) {
      const uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<uint32_t>(current / divisor);
      remainder = current % divisor;
    }
    while (size > 1 && limbs[size - 1] == 0) --size;
    count -= step;
  }
  return (size > 1 ? uint64_t{limbs[1]} << 32 : 0) | limbs[0];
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
        const Extended parts = split(scaled);
        uint64_t integer, fraction;
        integer_and_fraction(parts.significand, 0, 64 - parts.exponent, integer, fraction);
        if (far_from_integer(fraction, kRelativeErrorMargin * (dropped + 2))) {
          return {integer, k - 1};
        }
        quotient = exact_quotient(significand, shift, dropped - 1);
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

// Writes `value` < 10^(2 × pairs) as 2 × pairs digits.
void write_pairs(char* out, uint32_t value, int pairs) {
  for (int i = pairs - 1; i >= 0; --i) {
    std::memcpy(out + 2 * i, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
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
    char digits[16];
    // 15 digits: 7 of the upper part and 8 of the lower.
    const uint32_t upper = static_cast<uint32_t>(d.field / 100000000);
    const uint32_t lower = static_cast<uint32_t>(d.field % 100000000);
    write_pairs(digits, upper, 4);  // 8 digits, the first a zero
    write_pairs(digits + 8, lower, 4);
    out[0] = digits[1];
    out[1] = '.';
    std::memcpy(out + 2, digits + 2, 14);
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
