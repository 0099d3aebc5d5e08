/*
 * Runs one parsed command by handing its fields to the matching run function, whose status goes
 * back unchanged; any status but kDone ends the chain in run_all. The helpers keep two channels
 * apart: fields go to the standard output, while warnings and missing exports go to the standard
 * error, so redirected CSV holds no messages.
 */
#include "probe/commands.h"

#include "probe/console.h"
#include "program_support/inputs.h"
#include "program_support/text_layout.h"

namespace esao::probe {

using esao::program_support::format;
using esao::program_support::pad_right;

int run(const Library& library, const Command& command) {
  switch (command.kind) {
    case Command::Kind::kPanel:
      return run_panel(library);
    case Command::Kind::kRead:
      return run_read(library, command.channel);
    case Command::Kind::kInputs:
      return run_inputs(library);
    case Command::Kind::kReadBack:
      return run_read_back(library);
    case Command::Kind::kSetPoints:
      return run_set_points(library, command.channel, command.points);
    case Command::Kind::kSetVolts:
      return run_set_volts(library, command.channel, command.volts);
    case Command::Kind::kRelay:
      return run_relay(library, command.channel, command.on);
    case Command::Kind::kWatch:
      return run_watch(library, command.watch);
  }
  // Reached only by a kind outside the enumeration, since every enumerator returns above.
  return kUsage;
}

std::string not_exported(const char* name) {
  return format("[%s is not exported by this library]", name);
}

// Gathers all the absent names before writing, so one message lists them together: with the first
// and third of three absent it reads "first, third". On false the message is already out, and the
// caller only has to return kMissingExport.
bool require(const char* command, std::initializer_list<Need> needs) {
  std::string lacking;
  for (const Need& need : needs) {
    if (!need.present) lacking += std::string(lacking.empty() ? "" : ", ") + need.name;
  }
  if (lacking.empty()) return true;
  err().write(
      format("probe: this library does not export %s, which %s needs\n", lacking.c_str(), command));
  return false;
}

void print_field(const char* label, const std::string& value) {
  out().write("  " + pad_right(label, 18) + value + "\n");
}

void warn(const std::string& message) { err().write("probe: warning: " + message + "\n"); }

// The input indexes kInputLabels unchecked, so it must be a valid input number, as input_of
// ensures.
void warn_beyond_converter(int input, const std::string& reading) {
  warn(
      format("input %d (%s) reads %s, beyond the 12-bit converter's 0..4095 points: the "
             "interface may be unplugged",
             input, esao::program_support::kInputLabels[input], reading.c_str()));
}

}  // namespace esao::probe
