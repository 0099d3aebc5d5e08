// Slow, literal implementations of the two number-text conversions, for tests only.
//
// Each function follows the defining steps one by one in `long double` (the x87 extended
// format), with the loops as long as the exponent and the decimal digits of the integer
// part computed exactly, so the fast conversions can be held against them on large samples.
// The reading is split like the library's: the syntax, then the value of the digits.
// The choices made for what the steps leave undefined are the same as in the library:
// an exponent whose digits overflow 32 bits saturates, a zero mantissa reads as a zero of
// the text's sign whatever the exponent, and a value beyond the double range reads as an
// infinity of its sign.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fpu/x87.h"

namespace esao::reference {

// 10^n as n successive multiplications of 1 by ten. Once the chain has overflowed it stays
// infinite, so stopping there changes nothing.
inline long double chained_power_of_ten(uint64_t n) {
  long double power = 1.0L;
  for (uint64_t i = 0; i < n && !std::isinf(power); ++i) power = power * 10.0L;
  return power;
}

// The syntax of a text as the reading steps take it: the sign, the integer and fraction
// digits, and the exponent (saturated at 2^31 - 1). Unreadable texts give `readable` false.
struct Syntax {
  bool readable = false;
  bool negative = false;
  std::string integer_digits;
  std::string fraction_digits;
  int32_t exponent = 0;
};

inline Syntax scan_number(const char* text) {
  if (text == nullptr) return {};
  size_t length = 0;
  while (length < 256 && text[length] != '\0') ++length;
  if (length > 255) return {};

  const char* p = text;
  const char* end = text + length;
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  Syntax syntax;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && (*p == '+' || *p == '-')) syntax.negative = *p++ == '-';
  while (p < end && is_digit(*p)) syntax.integer_digits += *p++;
  if (p < end && *p == '.') {
    ++p;
    while (p < end && is_digit(*p)) syntax.fraction_digits += *p++;
  }
  if (syntax.integer_digits.empty() && syntax.fraction_digits.empty()) return {};
  if (p < end && (*p == 'E' || *p == 'e')) {
    ++p;
    bool exponent_negative = false;
    if (p < end && (*p == '+' || *p == '-')) exponent_negative = *p++ == '-';
    if (!(p < end && is_digit(*p))) return {};
    int32_t exponent = 0;
    while (p < end && is_digit(*p)) {
      const int32_t digit = *p++ - '0';
      if (exponent > (INT32_MAX - digit) / 10) {
        exponent = INT32_MAX;  // saturated
      } else {
        exponent = exponent * 10 + digit;
      }
    }
    syntax.exponent = exponent_negative ? -exponent : exponent;
  }
  if (p != end) return {};
  syntax.readable = true;
  return syntax;
}

// The value of the decimal digits `digits`, the last `fraction_digits` of them after the
// point, with the sign and the exponent given.
inline double number_value(bool negative, const std::string& digits, size_t fraction_digits,
                           int32_t exponent) {
  x87::ExtendedPrecision extended;
  long double n = 0.0L;
  for (const char digit : digits) {
    n = n * 10.0L;
    n = n + static_cast<long double>(digit - '0');
  }
  if (negative) n = -n;
  if (n == 0.0L) return negative ? -0.0 : 0.0;
  const int64_t s = int64_t{exponent} - static_cast<int64_t>(fraction_digits);
  uint64_t magnitude = s < 0 ? static_cast<uint64_t>(-s) : static_cast<uint64_t>(s);
  long double x = n;
  if (magnitude > 4930) {
    const long double first = chained_power_of_ten(4930);
    x = s < 0 ? x / first : x * first;
    magnitude -= 4930;
  }
  const long double power = chained_power_of_ten(magnitude);
  x = s < 0 ? x / power : x * power;
  return x87::to_double(x);
}

inline double read_number(const char* text) {
  const Syntax syntax = scan_number(text);
  if (!syntax.readable) return 0.0;
  return number_value(syntax.negative, syntax.integer_digits + syntax.fraction_digits,
                      syntax.fraction_digits.size(), syntax.exponent);
}

// The exact decimal digits of a non-negative integral double.
inline std::string integer_digits(double integral) {
  const uint64_t bits = std::bit_cast<uint64_t>(integral);
  const int biased = static_cast<int>(bits >> 52);
  if (biased == 0) return "0";
  const uint64_t significand = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  const int shift = biased - 1075;
  if (shift <= 0) return std::to_string(shift <= -64 ? 0 : significand >> -shift);
  // Base 10^9 limbs, least significant first, doubled `shift` times.
  std::vector<uint32_t> limbs;
  for (uint64_t v = significand; v != 0; v /= 1000000000) limbs.push_back(v % 1000000000);
  for (int i = 0; i < shift; ++i) {
    uint32_t carry = 0;
    for (uint32_t& limb : limbs) {
      const uint32_t doubled = limb * 2 + carry;
      carry = doubled >= 1000000000;
      limb = doubled - carry * 1000000000;
    }
    if (carry) limbs.push_back(carry);
  }
  std::string digits = std::to_string(limbs.back());
  for (size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  return digits;
}

// Adds one to digit `position` of `digits`, carrying to the left.
inline void add_one(std::string& digits, size_t position) {
  for (;;) {
    if (digits[position] != '9') {
      ++digits[position];
      return;
    }
    digits[position] = '0';
    if (position == 0) std::abort();  // a carry past the spare digit cannot happen
    --position;
  }
}

inline std::string write_number(double v) {
  x87::ExtendedPrecision extended;
  if (std::isnan(v)) return std::string(19, ' ') + "Nan";
  if (std::isinf(v)) return std::string(18, ' ') + (v < 0 ? "-Inf" : "+Inf");

  const long double m = std::fabs(static_cast<long double>(v));
  const long double epsilon = 2.2204460493e-16L;
  volatile long double one = 1.0L;  // the bounds computed at run time, in extended
  volatile long double tenth = 0.1L;
  const long double one_minus_epsilon = one - epsilon;
  const long double tenth_minus_epsilon = tenth - epsilon;
  int P = 15;
  int X = 0;
  std::string D = "0";

  // 1. Integer digits.
  int k = 0;
  for (long double q = m; q > one_minus_epsilon; q = q / 10.0L) ++k;
  bool fraction_follows = true;
  if (k != 0) {
    X = k - 1;
    std::string integer = integer_digits(static_cast<double>(std::trunc(m)));
    if (integer.size() > static_cast<size_t>(k)) std::abort();  // k counts every digit
    integer.insert(0, k - integer.size(), '0');
    const int appended = k < P ? k : P;
    D += integer.substr(0, appended);
    P -= appended;
    if (k > 15) {
      if (integer[15] >= '5') add_one(D, D.size() - 1);
      fraction_follows = false;
    }
  }
  if (fraction_follows) {
    // 2. Fraction.
    long double F = m > one_minus_epsilon ? m - std::trunc(m) : m;
    if (k == 0 && F != 0.0L) {
      while (F < tenth_minus_epsilon) {
        F = F * 10.0L;
        --X;
      }
      --X;
    }
    // 3. Rounding.
    F = F + F * epsilon;
    long double power = 1.0L;
    for (int i = 0; i < P; ++i) power = power * 10.0L;
    const long double R = 0.5L / power;
    if (F >= R) F = F + R;
    if (std::trunc(F) == 1.0L) {
      add_one(D, D.size() - 1);
      F = F - 1.0L;
    }
    // 4. Fraction digits.
    for (int i = 0; i < P; ++i) {
      if (F > 1.0L) F = F - std::trunc(F);
      F = F * 10.0L;
      const int digit = static_cast<int>(std::trunc(F));
      if (digit == 10) {
        D += '0';
        add_one(D, D.size() - 2);
      } else {
        D += static_cast<char>('0' + digit);
      }
    }
  }
  // 5. The spare digit.
  if (D[0] == '0') {
    D.erase(0, 1);
  } else {
    ++X;
  }
  // 6. The text.
  std::string text;
  text += std::signbit(v) ? '-' : ' ';
  text += D[0];
  text += '.';
  text += D.substr(1);
  text += 'E';
  text += X < 0 ? '-' : '+';
  std::string exponent = std::to_string(X < 0 ? -X : X);
  if (exponent.size() < 3) exponent.insert(0, 3 - exponent.size(), '0');
  text += exponent;
  return text;
}

}  // namespace esao::reference

namespace esao::testing {

// Scales the random sample sizes: ESAO_NUMBER_TEXT_SAMPLES=10 runs ten times as many.
inline long sample_count(long base) {
  const char* scale = std::getenv("ESAO_NUMBER_TEXT_SAMPLES");
  const long factor = scale != nullptr ? std::atol(scale) : 1;
  return base * (factor > 0 ? factor : 1);
}

}  // namespace esao::testing
