// The panel: everything the library says about every channel, at one glance.
#include <algorithm>
#include <vector>

#include "host_common/inputs.h"
#include "host_common/windows_text.h"
#include "tools/commands.h"
#include "tools/console.h"
#include "tools/text_layout.h"

namespace probe {
namespace {

using esao::host::kInputCount;
using esao::host::utf8_of_wide;

// One printed line. An analog channel takes two rows, points and then volts, and the empty index
// on the second makes the pair read as one block.
struct PanelRow {
  std::string index;  // "0", or "" for a second line
  std::string name;
  std::string reading;
  std::string unit;
};

// The widths are minimums: a longer text is not cut but pushes the rest of its line to the right.
void print_rows(const std::vector<PanelRow>& rows, size_t name_columns) {
  for (const PanelRow& row : rows) {
    out().write("  " + pad_right(row.index, 3) + pad_right(row.name, name_columns) + " " +
                pad_left(row.reading, 9) + (row.unit.empty() ? "" : " " + row.unit) + "\n");
  }
}

}  // namespace

// Each export pointer is tested before its call, so a library that lacks some still gets a whole
// panel, with the not_exported text or "-" in the gaps. The rows are collected first and printed
// afterwards, because the width of the name column depends on all four groups.
int run_panel(const Library& library) {
  const Exports& e = library.exports;
  std::string title = e.stdtitre ? utf8_of_cp850(e.stdtitre()) : not_exported("stdtitre");
  std::string detail = e.stddetail ? utf8_of_cp850(e.stddetail()) : not_exported("stddetail");
  out().write(title + "\n");
  if (!detail.empty()) out().write(detail + "\n");
  out().write("\n");

  out().write("Library   " + utf8_of_wide(library.path) + "\n");
  std::string version = version_of(library.path);
  if (!version.empty()) out().write("          version " + version + "\n");
  if (!library.driver_path.empty()) {
    out().write("Driver    " + utf8_of_wide(library.driver_path) + "\n");
    std::string driver_version = version_of(library.driver_path);
    if (!driver_version.empty()) out().write("          version " + driver_version + "\n");
  }
  const SimulatorHooks& sim = library.simulator;
  if (sim.scenario_path != nullptr) {
    std::string path = sim.scenario_path();
    out().write("Scenario  " +
                (path.empty() ? std::string("built-in inputs (no scenario file)") : path) + "\n");
    std::string errors = sim.scenario_errors != nullptr ? sim.scenario_errors() : "";
    size_t start = 0;
    // Prints one line per '\n'-separated piece. On the last piece find returns npos, and npos -
    // start is still large enough for substr to take all that is left; start then moves to the end
    // and stops the loop. "a\nb\n" gives two lines, with no empty third.
    while (start < errors.size()) {
      size_t end = errors.find('\n', start);
      out().write("          ignored " + errors.substr(start, end - start) + "\n");
      start = end == std::string::npos ? errors.size() : end + 1;
    }
  }

  auto name = [](auto function, const char* export_name, int channel) {
    return function ? utf8_of_cp850(function(channel)) : not_exported(export_name);
  };
  auto integer = [](auto function, int channel) {
    // format is variadic, so the cast makes sure that %d gets an int, whatever integer type the
    // export returns.
    return function ? format("%d", static_cast<int>(function(channel))) : std::string("-");
  };
  auto volts = [](auto function, int channel) {
    return function ? volts_short(function(channel)) : std::string("-");
  };

  std::vector<PanelRow> inputs, outputs, relays, binaries;
  for (int i = 0; i < kInputCount; ++i) {
    inputs.push_back({format("%d", i), name(e.stdnea, "stdnea", i), integer(e.stdea, i), "points"});
    inputs.push_back({"", name(e.stdnead, "stdnead", i), volts(e.stdead, i), "V"});
  }
  for (int o = 0; o < 2; ++o) {
    outputs.push_back({format("%d", o), name(e.stdnsa, "stdnsa", o), integer(e.crsa, o), "points"});
    outputs.push_back({"", name(e.stdnsad, "stdnsad", o), volts(e.stdrsad, o), "V"});
  }
  for (int r = 0; r < 4; ++r) {
    std::string state = "-";
    if (e.stdrsb) {
      int32_t on = e.stdrsb(r);
      // Only 1 and 0 become words. Another value, such as -1, is shown as the number it is, so it
      // can't pass for a relay state.
      state = on == 1 ? "on" : on == 0 ? "off" : format("%d", static_cast<int>(on));
    }
    relays.push_back({format("%d", r), name(e.stdnsb, "stdnsb", r), state, ""});
  }
  for (int b = 0; b < 2; ++b) {
    binaries.push_back({format("%d", b), name(e.stdneb, "stdneb", b), integer(e.stdeb, b), ""});
  }

  // 24 is the minimum. One name of 30 columns widens the names to 30 in all four tables, which
  // keeps their readings aligned with each other.
  size_t columns = 24;
  for (const auto* rows : {&inputs, &outputs, &relays, &binaries}) {
    for (const PanelRow& row : *rows) columns = std::max(columns, columns_of(row.name));
  }

  out().write("\nAnalog inputs\n");
  print_rows(inputs, columns);
  out().write("\nAnalog outputs (read-backs: what this process set; zero at load)\n");
  print_rows(outputs, columns);
  out().write("\nRelays\n");
  print_rows(relays, columns);
  out().write("\nBinary inputs\n");
  print_rows(binaries, columns);

  if (sim.describe_input != nullptr) {
    out().write("\nSimulated inputs (the driver is the simulator)\n");
    for (int i = 0; i < kInputCount; ++i) {
      out().write(std::string("  ") + sim.describe_input(i) + "\n");
    }
  }

  if (!library.missing.empty()) {
    std::string list;
    for (const std::string& missing : library.missing) {
      list += (list.empty() ? "" : ", ") + missing;
    }
    out().write("\nNot exported by this library: " + list + "\n");
  }
  return kDone;
}

}  // namespace probe
