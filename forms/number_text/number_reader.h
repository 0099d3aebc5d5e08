// Reading a text as a number, as the text forms read their arguments.
//
// A readable text is: spaces or tabs, an optional "+" or "-", digits with an optional "."
// (at least one digit in all), an optional exponent ("E" or "e", an optional sign, at least
// one digit), and nothing else. Anything else, and any text of more than 255 bytes, reads
// as +0; no failure is reported. A null pointer is the empty text. No byte past the 256th
// decides anything, whatever the text's length (runs are read in words that never cross a
// page: see text_words.h).
//
// The value is the defining extended-precision computation, to the bit, under any x87
// control word of the caller: the digits accumulated as N × 10 + digit, then multiplied or
// divided by the chained power of ten (10^4930 first, then the rest, beyond that), rounded to
// double once. Beyond what those steps define:
//  - a value beyond the double range ("1e400") reads as an infinity of the text's sign;
//  - an exponent whose digits overflow 32 bits saturates, so the value becomes an infinity
//    or a zero of the text's sign, as the exponent's sign says;
//  - a zero mantissa reads as a zero of the text's sign whatever the exponent ("0e9999").
// No floating-point exception reaches the caller; no heap is touched.
//
// The reading runs in two stages, each with its own header and tests: the syntax scan
// (number_syntax.h), which touches no floating-point value, and the arithmetic of the value
// (number_value.h).
#pragma once

namespace esao {

double NOMBREDECHAINE(const char* text);

}  // namespace esao
