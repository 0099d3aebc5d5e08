// The probe's commands, each run on a loaded library; each returns an ExitCode.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "probe/command_line.h"
#include "program_support/library.h"

namespace esao::probe {

// The library as the probe loaded it (program_support/library.h, shared with the panel).
using program_support::Exports;
using program_support::Library;
using program_support::SimulatorHooks;

int run(const Library& library, const Command& command);

int run_panel(const Library& library);            // channel_table.cpp
int run_inputs(const Library& library);           //
int run_read_back(const Library& library);        //
int run_read(const Library& library, int input);  // channel_commands.cpp
int run_set_points(const Library& library, int output, int32_t points);
int run_set_volts(const Library& library, int output, double volts);
int run_relay(const Library& library, int relay, bool on);
int run_watch(const Library& library, const WatchOptions& options);  // watch.cpp

// True once the user pressed Ctrl+C (or Ctrl+Break): a running watch stops and the rest of
// the chain is not run (probe_main.cpp).
bool interrupted();

// What the probe shows in place of a value whose export is missing.
std::string not_exported(const char* name);

struct Need {
  const char* name;
  bool present;
};
// Says which of the exports a command needs the library lacks; true when it has them all.
bool require(const char* command, std::initializer_list<Need> needs);

// "  label             value" lines of read and set-*.
void print_field(const char* label, const std::string& value);

// A warning on the standard error: "probe: warning: ...".
void warn(const std::string& message);

// The converter gives 12 bits: a reading above 4095 points (above +5 V) is none it can give.
// An unplugged interface reads 65535 points, about +155 V.
inline bool beyond_converter(int32_t points) { return points < 0 || points > 4095; }
inline bool beyond_converter(double volts) { return volts > 5.0; }
// Warns that `input` read `reading` (its points, or volts with their unit), which the
// converter cannot give.
void warn_beyond_converter(int input, const std::string& reading);

}  // namespace esao::probe
