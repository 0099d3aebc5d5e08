// The text forms: every argument a text, read as a number; every numeric result written as
// a number text. Each goes through the base-family double form of its operation.
//
// The entry owns the result areas: `area` receives the number text (or the composed input
// name), so a text stays as it is until the same entry is called again. Fixed names and
// the empty text are passed on as the constants they are.
#pragma once

#include "channels/sensor_catalogue.h"
#include "forms/number_text/number_writer.h"
#include "fpu/rounding.h"

namespace esao {

const char* eadstr(const char* channel, Rounding mode, NumberText& area);
const char* neadstr(const char* channel, Rounding mode, NameText& area);
const char* sadstr(const char* channel, const char* volts, Rounding mode, NumberText& area);
const char* nsadstr(const char* channel, Rounding mode);
const char* ebstr(const char* channel, Rounding mode, NumberText& area);
const char* nebstr(const char* channel, Rounding mode);
const char* sbstr(const char* channel, const char* state, Rounding mode, NumberText& area);
const char* nsbstr(const char* channel, Rounding mode);

}  // namespace esao
