// The text forms in the std and c families. The texts are pointers on the stack; the
// number texts and passed-on input names live in each entry's own area.
#include "forms/text_forms.h"

#include "frame/boundary.h"
#include "frame/conventions.h"

using esao::Rounding;

// A text form with one text argument, in the two families.
#define ESAO_TEXT_FORM(name, operation)                                          \
  ESAO_ENTRY ESAO_STDCALL const char* std##name##str(const char* channel) {      \
    return esao::guarded(operation);                                             \
  }                                                                              \
  ESAO_ENTRY ESAO_CDECL const char* c##name##str(const char* channel) {          \
    return esao::guarded(operation);                                             \
  }

// The same with a second text (volts or state).
#define ESAO_TEXT_FORM_2(name, operation)                                                   \
  ESAO_ENTRY ESAO_STDCALL const char* std##name##str(const char* channel, const char* value) { \
    return esao::guarded(operation);                                                        \
  }                                                                                         \
  ESAO_ENTRY ESAO_CDECL const char* c##name##str(const char* channel, const char* value) {  \
    return esao::guarded(operation);                                                        \
  }

ESAO_TEXT_FORM(ead, [&](Rounding mode) {
  static esao::NumberText area;
  return esao::eadstr(channel, mode, area);
})
ESAO_TEXT_FORM(nead, [&](Rounding mode) {
  static esao::NameText area;
  return esao::neadstr(channel, mode, area);
})
ESAO_TEXT_FORM_2(sad, [&](Rounding mode) {
  static esao::NumberText area;
  return esao::sadstr(channel, value, mode, area);
})
ESAO_TEXT_FORM(nsad, [&](Rounding mode) { return esao::nsadstr(channel, mode); })
ESAO_TEXT_FORM(eb, [&](Rounding mode) {
  static esao::NumberText area;
  return esao::ebstr(channel, mode, area);
})
ESAO_TEXT_FORM(neb, [&](Rounding mode) { return esao::nebstr(channel, mode); })
ESAO_TEXT_FORM_2(sb, [&](Rounding mode) {
  static esao::NumberText area;
  return esao::sbstr(channel, value, mode, area);
})
ESAO_TEXT_FORM(nsb, [&](Rounding mode) { return esao::nsbstr(channel, mode); })
