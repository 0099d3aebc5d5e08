// One channel at a time: read an input, set an output in points or volts, set a relay, and
// show what the library reads back.
#include <cstring>

#include "probe/commands.h"
#include "probe/console.h"
#include "program_support/inputs.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::probe {
namespace {

using esao::program_support::exact;
using esao::program_support::format;
using esao::program_support::kInputLabels;

// Why the simulator holds no voltage for an output that was just set: its scenario has the
// output ignore its calls, or the interface unplugged (the call reached the driver both
// times), or else the driver has had no call for it.
std::string nothing_received(const Library& library, int output) {
  // A line break is put at both ends so that the searches below match whole lines only, the first
  // and the last included; "output 1 ignores" inside a longer line does not count.
  const char* state =
      library.simulator.describe_interface ? library.simulator.describe_interface() : nullptr;
  std::string lines = state != nullptr ? std::string("\n") + state + "\n" : std::string();
  std::string ignores = format("output %d ignores", output);
  if (lines.find("\n" + ignores + "\n") != std::string::npos) {
    return "the call, but the output ignores it (the scenario says '" + ignores + "')";
  }
  // Looked for after the output's own line, so an output that ignores its calls is reported as
  // such even when the interface is unplugged too.
  if (lines.find("\nunplug\n") != std::string::npos) {
    return "nothing: the simulated interface is unplugged (the scenario says 'unplug')";
  }
  return "nothing yet";
}

// What the simulator received on an output, when the driver is the simulator.
void print_driver_received(const Library& library, int output) {
  // Left unset here, and read only once get_output_bits has answered non-zero; a zero answer means
  // there is no voltage to show. Without that hook nothing is printed at all.
  uint64_t bits;
  if (library.simulator.get_output_bits == nullptr) return;
  if (library.simulator.get_output_bits(output, &bits) == 0) {
    print_field("driver received", nothing_received(library, output));
    return;
  }
  double volts;
  // The 64 bits are copied into a double of the same size, which keeps the exact value the driver
  // was given; a cast of the integer would convert its number instead.
  std::memcpy(&volts, &bits, sizeof volts);
  print_field("driver received", exact(volts) + " V (simulator)");
}

// The library names an output separately for points and for volts, so the caller says which of the
// two it is setting. A missing name becomes a text to print, not an error.
std::string output_name(const Library& library, int output, bool in_volts) {
  const Exports& e = library.exports;
  if (in_volts) return e.stdnsad ? utf8_of_cp850(e.stdnsad(output)) : not_exported("stdnsad");
  return e.stdnsa ? utf8_of_cp850(e.stdnsa(output)) : not_exported("stdnsa");
}

// Compares the representation, not the value: 0.0 and -0.0 differ although == calls them equal,
// and a NaN matches an identical NaN although == never does.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// Shows whatever the library exports and judges at the end: each missing export prints its own
// text in place of the value, and one missing export of the four is enough for kMissingExport.
int run_read(const Library& library, int input) {
  const Exports& e = library.exports;
  out().write(format("input %d (%s)\n", input, kInputLabels[input]));
  print_field("name (nea)", e.stdnea ? utf8_of_cp850(e.stdnea(input)) : not_exported("stdnea"));
  // The 0 only fills the variable when the export is missing; it is neither printed nor checked
  // against the converter's range.
  int32_t points = e.stdea ? e.stdea(input) : 0;
  print_field("points (ea)",
              e.stdea ? format("%d", static_cast<int>(points)) : not_exported("stdea"));
  print_field("name (nead)", e.stdnead ? utf8_of_cp850(e.stdnead(input)) : not_exported("stdnead"));
  double volts = e.stdead ? e.stdead(input) : 0.0;
  print_field("volts (ead)", e.stdead ? exact(volts) : not_exported("stdead"));
  // The points are checked when they can be read, and the volts only in their absence, so one
  // input draws at most one warning here.
  if (e.stdea && beyond_converter(points)) {
    warn_beyond_converter(input, format("%d points", static_cast<int>(points)));
  } else if (!e.stdea && e.stdead && beyond_converter(volts)) {
    warn_beyond_converter(input, exact(volts) + " V");
  }
  // What could be shown is; a missing name is as much a failure as a missing reading.
  return require("read", {{"stdnea", e.stdnea != nullptr},
                          {"stdea", e.stdea != nullptr},
                          {"stdnead", e.stdnead != nullptr},
                          {"stdead", e.stdead != nullptr}})
             ? kDone
             : kMissingExport;
}

// Sets the output, reads it back and compares both answers with the points asked for. Both exports
// are required before anything is set, so an output is never changed without a way to check it.
int run_set_points(const Library& library, int output, int32_t points) {
  const Exports& e = library.exports;
  if (!require("set-points", {{"stdsa", e.stdsa != nullptr}, {"crsa", e.crsa != nullptr}})) {
    return kMissingExport;
  }
  // Only a warning: the value still goes to the library as given, to show what it does with it. If
  // 4096 were answered with 4095, the run would end in kMismatch.
  if (points < 0 || points > 4095) {
    warn(format("%d points is outside the converter's range, 0..4095", static_cast<int>(points)));
  }
  out().write(format("output %d: %s\n", output, output_name(library, output, false).c_str()));
  int32_t returned = e.stdsa(output, points);
  print_field("set (sa)", format("%d points, returned %d", static_cast<int>(points),
                                 static_cast<int>(returned)));
  int32_t back = e.crsa(output);
  print_field("read back (rsa)", format("%d points", static_cast<int>(back)));
  // Shown before the comparison, so that what reached the simulator is printed on a mismatch too.
  print_driver_received(library, output);
  if (returned != points || back != points) {
    err().write(
        format("probe: the library's answer differs from the %d points set (returned %d, "
               "read back %d)\n",
               static_cast<int>(points), static_cast<int>(returned), static_cast<int>(back)));
    return kMismatch;
  }
  return kDone;
}

// The volts' counterpart of run_set_points, with the same order: exports required, set, read back,
// compared.
int run_set_volts(const Library& library, int output, double volts) {
  const Exports& e = library.exports;
  if (!require("set-volts", {{"stdsad", e.stdsad != nullptr}, {"stdrsad", e.stdrsad != nullptr}})) {
    return kMissingExport;
  }
  // The outputs' spans: 0..10 V for the yellow output, -5..+5 V for the green one.
  double low = output == 0 ? 0.0 : -5.0, high = output == 0 ? 10.0 : 5.0;
  // Written as a negation so that NaN, which fails both comparisons, is warned about as well. As
  // with points, the value is sent all the same.
  if (!(volts >= low && volts <= high)) {
    warn(format("%s V is outside output %d's span, %g..%g V", exact(volts).c_str(), output, low,
                high));
  }
  out().write(format("output %d: %s\n", output, output_name(library, output, true).c_str()));
  double returned = e.stdsad(output, volts);
  print_field("set (sad)", exact(volts) + " V, returned " + exact(returned));
  double back = e.stdrsad(output);
  print_field("read back (rsad)", exact(back) + " V");
  print_driver_received(library, output);
  // No tolerance is allowed: the library has to hand back the very double it was given, so 2.5
  // answered as 2.4999 is a mismatch, and so is -0.0 answered as 0.0.
  if (!same_bits(returned, volts) || !same_bits(back, volts)) {
    err().write("probe: the library's answer differs from the " + exact(volts) +
                " V set (returned " + exact(returned) + ", read back " + exact(back) + ")\n");
    return kMismatch;
  }
  return kDone;
}

int run_relay(const Library& library, int relay, bool on) {
  const Exports& e = library.exports;
  if (!require("relay", {{"stdsb", e.stdsb != nullptr}, {"stdrsb", e.stdrsb != nullptr}})) {
    return kMissingExport;
  }
  // The name is not among the required exports: without it the relay is still set and checked,
  // under the text for a missing export.
  std::string name = e.stdnsb ? utf8_of_cp850(e.stdnsb(relay)) : not_exported("stdnsb");
  out().write(format("relay %d: %s\n", relay, name.c_str()));
  int32_t state = on ? 1 : 0;
  int32_t returned = e.stdsb(relay, state);
  print_field("set (sb)", format("%s (state %d), returned %d", on ? "on" : "off",
                                 static_cast<int>(state), static_cast<int>(returned)));
  int32_t back = e.stdrsb(relay);
  // A state other than 0 or 1 is shown as its number, so an odd answer such as -1 stays visible
  // and is not taken for "on".
  print_field("read back (rsb)", back == 1   ? "on"
                                 : back == 0 ? "off"
                                             : format("%d", static_cast<int>(back)));
  print_field("on the interface",
              "nothing moves: the library recorded the state, and no "
              "driver call takes relays");
  // The comparison is with the exact 0 or 1 sent: a library answering -1 for "on" ends in
  // kMismatch.
  if (returned != state || back != state) {
    err().write("probe: the library's answer differs from the state set\n");
    return kMismatch;
  }
  return kDone;
}

}  // namespace esao::probe
