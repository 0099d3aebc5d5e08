/*
 * Runs each text entry as a chain: NOMBREDECHAINE turns the arguments into doubles, the matching
 * double form does the work under `mode`, and CHAINEDENOMBRE writes a numeric result into the
 * caller's area. The name forms stop after the second step and return the double form's text as it
 * is. No state is kept here between calls.
 */
#include "forms/text_forms.h"

#include "forms/double_forms.h"
#include "forms/number_text/number_reader.h"

namespace esao {

const char* eadstr(const char* channel, Rounding mode, NumberText& area) {
  const double number = NOMBREDECHAINE(channel);
  return CHAINEDENOMBRE(eadouble(number, mode), area);
}

const char* neadstr(const char* channel, Rounding mode, NameText& area) {
  const double number = NOMBREDECHAINE(channel);
  return neadouble(number, mode, area);
}

// The channel text is read first, then the volts; the volts reach `sad` exactly as read.
const char* sadstr(const char* channel, const char* volts, Rounding mode, NumberText& area) {
  // Two statements fix the reading order; as arguments of one call, the reads could run in either
  // order.
  const double channel_number = NOMBREDECHAINE(channel);
  const double volts_number = NOMBREDECHAINE(volts);
  return CHAINEDENOMBRE(sadouble(channel_number, volts_number, mode), area);
}

const char* nsadstr(const char* channel, Rounding mode) {
  const double number = NOMBREDECHAINE(channel);
  // With no area passed in, the returned pointer is whatever `nsadouble` gives, not a buffer of
  // the caller's.
  return nsadouble(number, mode);
}

const char* ebstr(const char* channel, Rounding mode, NumberText& area) {
  const double number = NOMBREDECHAINE(channel);
  return CHAINEDENOMBRE(ebdouble(number, mode), area);
}

const char* nebstr(const char* channel, Rounding mode) {
  const double number = NOMBREDECHAINE(channel);
  return nebdouble(number, mode);
}

// The state is rounded like a channel before `sb` sees it.
const char* sbstr(const char* channel, const char* state, Rounding mode, NumberText& area) {
  const double channel_number = NOMBREDECHAINE(channel);
  const double state_number = NOMBREDECHAINE(state);
  // One `mode` serves both the channel and the state.
  return CHAINEDENOMBRE(sbdouble(channel_number, state_number, mode), area);
}

const char* nsbstr(const char* channel, Rounding mode) {
  const double number = NOMBREDECHAINE(channel);
  return nsbdouble(number, mode);
}

}  // namespace esao
