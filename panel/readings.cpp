/*
 * Compares output settings with what comes back, converts between output volts and points, notices
 * readings that fall behind their rate, and finds a sensor's code in a text. The functions keep
 * nothing between calls; only RateWatch does, so its begins must be called once per reading, in
 * order. The two code searches answer -1 when no code can be told.
 */
#include "panel/readings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "channels/analog_outputs.h"
#include "channels/sensor_catalogue.h"
#include "program_support/numbers.h"
#include "program_support/pace.h"

namespace esao::panel {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool volts_read_back_differs(double asked, double returned, double read_back) {
  // Bits are compared, not values: 0.0 against -0.0 counts as a difference, and a NaN returned
  // with the same bits does not.
  return !same_bits(returned, asked) || !same_bits(read_back, asked);
}

bool points_read_back_differs(int32_t asked, int32_t returned, int32_t read_back) {
  return returned != asked || read_back != asked;
}

double output_low_volts(int output) { return output == 0 ? 0.0 : -5.0; }
double output_high_volts(int output) { return output == 0 ? 10.0 : 5.0; }

bool volts_outside_span(int output, double volts) {
  // Written as a negated "inside" test so that NaN, which fails both comparisons, counts as
  // outside.
  return !(volts >= output_low_volts(output) && volts <= output_high_volts(output));
}

bool points_outside_range(int32_t points) { return points < 0 || points > kOutputPointsMax; }

int32_t points_of_output_volts(int output, double volts) {
  double points = (volts - output_low_volts(output)) * (kOutputPointsMax / 10.0);
  if (std::isnan(points)) return 0;
  // Clamped before the cast, which is undefined for a value beyond int32_t; NaN would pass through
  // the clamp, hence the test above.
  points = std::clamp(points, -2147483648.0, 2147483647.0);
  return static_cast<int32_t>(std::llround(points));
}

OutputHeld output_held(int output, OutputForm last_set, double back_volts, int32_t back_points) {
  switch (last_set) {
    case OutputForm::kPoints:
      // The form last set is kept as read back and the other is computed from it, so the pair
      // agrees.
      return {volts_of_output_points(output, back_points), back_points};
    case OutputForm::kVolts:
      return {back_volts, points_of_output_volts(output, back_volts)};
    case OutputForm::kNotSet:
      break;
  }
  return {back_volts, back_points};
}

bool RateWatch::begins(double seconds, bool on_time) {
  ++begun_;
  if (on_time || begun_ == 1) {
    run_start_ = seconds;
    in_run_ = 0;
  }
  // With a period of 0.1 s and a run begun at 2.0, the fourth reading is due at 2.3; begun at 2.5,
  // it is 0.2 late.
  double late = seconds - (run_start_ + static_cast<double>(in_run_++) * period_);
  if (said_ || !(late > program_support::allowed_lag(period_))) return false;
  said_ = true;
  late_reading_ = begun_;
  late_seconds_ = late;
  return true;
}

int32_t sensor_code_of_name(std::string_view name) {
  // "A0 " and the text.
  if (name.size() < 3 || name[2] != ' ') return -1;
  std::string_view text = name.substr(3);
  int32_t found = -1;
  for (size_t code = 0; code < TITRES_CANAUX.size(); ++code) {
    if (text == TITRES_CANAUX[code]) {
      // A text that two codes share names neither.
      if (found >= 0) return -1;
      found = static_cast<int32_t>(code);
    }
  }
  if (found >= 0) return found;
  // A code without an entry: "C" and its number.
  int32_t code;
  if (text.size() > 1 && text[0] == 'C' && text[1] != '+' &&
      program_support::read_int32(text.substr(1), code) && code >= 0) {
    return code;
  }
  return -1;
}

int32_t sensor_code_of_description(const char* description) {
  if (description == nullptr) return -1;
  const char* at = std::strstr(description, " sensor ");
  if (at == nullptr) return -1;
  at += 8;
  const bool hexadecimal = at[0] == '0' && (at[1] == 'x' || at[1] == 'X');
  if (hexadecimal) at += 2;
  // Without this test strtoull would skip spaces and accept a sign.
  if (!std::isxdigit(static_cast<unsigned char>(*at))) return -1;
  char* end = nullptr;
  unsigned long long code = std::strtoull(at, &end, hexadecimal ? 16 : 10);
  if (end == at || (*end != 0 && *end != ' ')) return -1;
  return static_cast<int32_t>(code & 0xFFFFu);
}

}  // namespace esao::panel
