// Writing a double as the number text of the text forms.
//
// The text is 22 characters: a sign ("-" when the sign bit is set, negative zero included,
// else a space), the first significant digit, ".", fourteen more digits, "E", the exponent's
// sign and three exponent digits, as in " 1.50000000000000E+000". A rounding carry that
// reaches the spare digit in front gives sixteen digits and 23 characters
// (" 1.000000000000000E+015"). Infinities and not-a-number are "+Inf", "-Inf" and "Nan"
// right-aligned in 22 characters.
//
// The digits are those of the defining extended-precision steps, quirks included (the 1+ε
// enlargement below 10^15, the absolute 0.1−ε bound for magnitudes under 1, the 16th-digit
// rounding at and above 10^15), character for character, under any x87 control word of the
// caller. No floating-point exception reaches the caller; no heap is touched.
//
// The writer's wide integer arithmetic (wide_arithmetic.h) and its tables (writer_tables.h)
// have headers and tests of their own.
#pragma once

namespace esao {

struct NumberText {
  char text[24];
};

// Writes the NUL-terminated number text of `value` into `area` and returns `area.text`.
const char* CHAINEDENOMBRE(double value, NumberText& area);

}  // namespace esao
