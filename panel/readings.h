// What the panel concludes from the library's answers, without a window: whether an
// output's read-back is what was asked, whether a value lies outside an output's span,
// whether the interface answers at all, and which sensor code an input's name stands for.
// Plain C++.
#pragma once

#include <cstdint>
#include <string_view>

#include "program_support/inputs.h"

namespace esao::panel {

// The interface's channels as the panel shows them.
inline constexpr int kInputCount = program_support::kInputCount;    // analog inputs
inline constexpr int kOutputCount = program_support::kOutputCount;  // analog outputs
inline constexpr int kRelayCount = 4;
inline constexpr int kBinaryCount = 2;  // binary inputs

// An output set in volts: the library's answer and its read-back must be the very value
// asked, bit for bit (-0 is not 0), as the probe's set-volts holds them (its exit 1).
bool volts_read_back_differs(double asked, double returned, double read_back);
// An output set in converter points: the same for sa's answer and rsa's read-back.
bool points_read_back_differs(int32_t asked, int32_t returned, int32_t read_back);

// The outputs' spans: 0..10 V for the yellow output 0, -5..+5 V for the green output 1;
// the converter takes 0..4095 points on both.
inline constexpr int32_t kOutputPointsMax = 4095;
double output_low_volts(int output);
double output_high_volts(int output);
bool volts_outside_span(int output, double volts);
bool points_outside_range(int32_t points);

// What an output is at, as the library holds it. The library keeps the last points set
// (rsa) and the last volts set (rsad) apart, and only the way it was last set says where the
// output stands: set in points, the points and the volts they send; set in volts, the volts
// and the converter's points nearest them; not yet set, the two memories as they are.
enum class OutputForm { kNotSet, kPoints, kVolts };
struct OutputHeld {
  double volts = 0;
  int32_t points = 0;
};
OutputHeld output_held(int output, OutputForm last_set, double back_volts, int32_t back_points);
// The converter's points nearest `volts` on an output (0 V or -5 V is 0 points, the top of
// its span 4095), beyond 0..4095 for volts beyond the span; 0 for a NaN.
int32_t points_of_output_volts(int output, double volts);

// Tells, as the probe's watch does, when readings fall behind the rate asked: in a run of
// readings each begun as soon as the one before ended (the library too slow to leave a
// wait between them), reading n of the run is due n periods after the run's first; the first
// one that begins later than program_support::allowed_lag after its time is said, once. A
// reading begun on time starts a new run: a moment the machine was busy is not taken for a
// rate too high.
class RateWatch {
 public:
  explicit RateWatch(double per_second = 10) : period_(1.0 / per_second) {}
  // A reading begins at `seconds`, `on_time` when it waited for its time. True when it is
  // the first to begin too late; its number (from 1, since the rate was chosen) and how late
  // it came are then in late_reading() and late_seconds().
  bool begins(double seconds, bool on_time);
  uint64_t late_reading() const { return late_reading_; }
  double late_seconds() const { return late_seconds_; }

 private:
  double period_;
  uint64_t begun_ = 0;  // since the rate was chosen
  double run_start_ = 0;
  uint64_t in_run_ = 0;
  bool said_ = false;
  uint64_t late_reading_ = 0;
  double late_seconds_ = 0;
};

// What an interface that does not answer gives: 65535 points and sensor code 65535 (the
// probe's watch and the panel's record write such a reading as "unplugged").
using program_support::looks_unplugged;

// The sensor code an input's raw-readings name (nea, code page 850, "A0 " and the sensor's
// text) stands for: the code of the catalogue text, or the number of a placeholder "C56";
// -1 when the text is not the catalogue's, or when several codes share it.
int32_t sensor_code_of_name(std::string_view nea_name);
// The sensor code a simulator's description of an input names ("input A0 sensor 31 ...",
// "sensor 0x12340008" for a code with high bits), as the library takes it: its low 16 bits;
// -1 when the description names none.
int32_t sensor_code_of_description(const char* description);

}  // namespace esao::panel
