// The panel: everything the library says about every channel, at one glance; and two of its
// sections on their own, the binary inputs and the read-backs.
#include <algorithm>
#include <vector>

#include "probe/commands.h"
#include "probe/console.h"
#include "program_support/inputs.h"
#include "program_support/text_layout.h"
#include "program_support/windows_text.h"

namespace esao::probe {
namespace {

using esao::program_support::columns_of;
using esao::program_support::format;
using esao::program_support::kInputCount;
using esao::program_support::pad_left;
using esao::program_support::pad_right;
using esao::program_support::utf8_of_wide;
using esao::program_support::version_of;
using esao::program_support::volts_short;

// One printed line, held as text so that the names of all sections can be measured before the
// first line is written.
struct Row {
  std::string index;  // "0", or "" for a second line
  std::string name;
  std::string reading;
  std::string unit;
};
using Rows = std::vector<Row>;

// A null export gives its "not exported" text in the name's place, so one missing function costs
// one cell and the rest of the table is still shown.
template <typename Function>
std::string name(Function function, const char* export_name, int channel) {
  return function ? utf8_of_cp850(function(channel)) : not_exported(export_name);
}

// A missing value is a dash, which can't be mistaken for a reading of 0; the missing name's text
// is left to the name column.
template <typename Function>
std::string integer(Function function, int channel) {
  return function ? format("%d", static_cast<int>(function(channel))) : std::string("-");
}

// Rounded for the table by volts_short, where the single-channel commands print the exact value.
template <typename Function>
std::string volts(Function function, int channel) {
  return function ? volts_short(function(channel)) : std::string("-");
}

// Two lines per analog channel: its name for points with the points, its name for volts
// with the volts.
template <typename PointsName, typename Points, typename VoltsName, typename Volts>
Rows analog_rows(int count, PointsName points_name, const char* points_export, Points points,
                 VoltsName volts_name, const char* volts_export, Volts in_volts) {
  // The index stands on the points line only, which groups the pair: two outputs give four rows,
  // indexed "0", "", "1", "".
  Rows rows;
  for (int c = 0; c < count; ++c) {
    rows.push_back(
        {format("%d", c), name(points_name, points_export, c), integer(points, c), "points"});
    rows.push_back({"", name(volts_name, volts_export, c), volts(in_volts, c), "V"});
  }
  return rows;
}

// The inputs' rows; a reading the converter cannot give is warned about too.
Rows input_rows(const Exports& e) {
  Rows rows;
  for (int c = 0; c < kInputCount; ++c) {
    std::string points = "-";
    if (e.stdea) {
      // Read once and kept, so that the row and the warning speak of the same reading; a second
      // call could return another value. The warning comes while the rows are gathered, before
      // their section is printed.
      int32_t value = e.stdea(c);
      points = format("%d", static_cast<int>(value));
      if (beyond_converter(value)) warn_beyond_converter(c, points + " points");
    }
    rows.push_back({format("%d", c), name(e.stdnea, "stdnea", c), points, "points"});
    rows.push_back({"", name(e.stdnead, "stdnead", c), volts(e.stdead, c), "V"});
  }
  return rows;
}

Rows output_rows(const Exports& e) {
  // Only names and read-backs are called here, so showing the outputs sets nothing.
  return analog_rows(2, e.stdnsa, "stdnsa", e.crsa, e.stdnsad, "stdnsad", e.stdrsad);
}

Rows relay_rows(const Exports& e) {
  Rows rows;
  for (int r = 0; r < 4; ++r) {
    std::string state = "-";
    if (e.stdrsb) {
      int32_t on = e.stdrsb(r);
      // Other values than 0 and 1 are shown as numbers, as in run_relay.
      state = on == 1 ? "on" : on == 0 ? "off" : format("%d", static_cast<int>(on));
    }
    rows.push_back({format("%d", r), name(e.stdnsb, "stdnsb", r), state, ""});
  }
  return rows;
}

Rows binary_rows(const Exports& e) {
  Rows rows;
  for (int b = 0; b < 2; ++b) {
    rows.push_back({format("%d", b), name(e.stdneb, "stdneb", b), integer(e.stdeb, b), ""});
  }
  return rows;
}

// The names' column fits the longest name of every section shown.
size_t name_columns(std::initializer_list<const Rows*> sections) {
  // At least 24 columns, more when a name needs it: with a longest name of 30, all the sections
  // passed in get 30 and their readings line up.
  size_t columns = 24;
  for (const Rows* rows : sections) {
    // Measured in columns and not in bytes, since an accented letter from the library's code page
    // takes more than one byte in UTF-8.
    for (const Row& row : *rows) columns = std::max(columns, columns_of(row.name));
  }
  return columns;
}

void print_section(const char* title, const Rows& rows, size_t columns) {
  out().write(std::string(title) + "\n");
  for (const Row& row : rows) {
    // An empty unit adds no space either, so relay and binary lines end at the reading.
    out().write("  " + pad_right(row.index, 3) + pad_right(row.name, columns) + " " +
                pad_left(row.reading, 9) + (row.unit.empty() ? "" : " " + row.unit) + "\n");
  }
}

constexpr char kOutputsTitle[] = "Analog outputs (read-backs: what this process set; zero at load)";
constexpr char kRelaysTitle[] = "Relays (states the library recorded: no driver call takes relays)";

// Puts the prefix before each line of the text. A final line break adds no empty line: "a\nb" and
// "a\nb\n" both write two lines, and an empty text writes none.
void print_lines(const std::string& prefix, const std::string& lines) {
  size_t start = 0;
  while (start < lines.size()) {
    size_t end = lines.find('\n', start);
    // On a last line without a line break, end is npos and the length is huge; substr cuts it at
    // the end of the text.
    out().write(prefix + lines.substr(start, end - start) + "\n");
    start = end == std::string::npos ? lines.size() : end + 1;
  }
}

void print_modules(const Library& library) {
  out().write("Library   " + utf8_of_wide(library.path) + "\n");
  std::string version = version_of(library.path);
  if (!version.empty()) out().write("          version " + version + "\n");
  if (!library.driver_path.empty()) {
    out().write("Driver    " + utf8_of_wide(library.driver_path) + "\n");
    std::string driver_version = version_of(library.driver_path);
    if (!driver_version.empty()) out().write("          version " + driver_version + "\n");
  }
  const SimulatorHooks& sim = library.simulator;
  // A library without this hook gets no scenario lines.
  if (sim.scenario_path == nullptr) return;
  std::string in_use;
  if (sim.scenario_summary != nullptr) {
    in_use = sim.scenario_summary();
  } else {
    // Used only when there is no summary to show; an empty path then means that the simulator runs
    // on its built-in inputs.
    in_use = sim.scenario_path();
    if (in_use.empty()) in_use = "built-in inputs (no scenario file)";
  }
  out().write("Scenario  " + in_use + "\n");
  // Each line of the errors gets its own "error" label, and no errors print nothing.
  if (sim.scenario_errors != nullptr) print_lines("          error ", sim.scenario_errors());
}

// The describe_input hook decides whether the section appears at all; the interface's state is an
// optional extra above the inputs.
void print_simulation(const SimulatorHooks& sim) {
  if (sim.describe_input == nullptr) return;
  out().write("\nSimulated inputs (the driver is the simulator)\n");
  if (sim.describe_interface != nullptr) print_lines("  ", sim.describe_interface());
  for (int i = 0; i < kInputCount; ++i) {
    out().write(std::string("  ") + sim.describe_input(i) + "\n");
  }
}

}  // namespace

// Ends in kDone even when exports are missing: the gaps show in the table and are listed at the
// end. The two commands for single sections return kMissingExport instead.
int run_panel(const Library& library) {
  const Exports& e = library.exports;
  std::string title = e.stdtitre ? utf8_of_cp850(e.stdtitre()) : not_exported("stdtitre");
  std::string detail = e.stddetail ? utf8_of_cp850(e.stddetail()) : not_exported("stddetail");
  out().write(title + "\n");
  if (!detail.empty()) out().write(detail + "\n");
  out().write("\n");
  print_modules(library);

  // All four sections are gathered before one is printed, because the common name column depends
  // on every name. The library is called in this order too: inputs, outputs, relays, binary
  // inputs.
  Rows inputs = input_rows(e), outputs = output_rows(e), relays = relay_rows(e),
       binaries = binary_rows(e);
  size_t columns = name_columns({&inputs, &outputs, &relays, &binaries});
  out().write("\n");
  print_section("Analog inputs", inputs, columns);
  out().write("\n");
  print_section(kOutputsTitle, outputs, columns);
  out().write("\n");
  print_section(kRelaysTitle, relays, columns);
  out().write("\n");
  print_section("Binary inputs", binaries, columns);

  print_simulation(library.simulator);

  if (!library.missing.empty()) {
    std::string list;
    for (const std::string& missing : library.missing) {
      list += (list.empty() ? "" : ", ") + missing;
    }
    out().write("\nNot exported by this library: " + list + "\n");
  }
  return kDone;
}

// The section is printed first, with a dash for what is missing, and only then is the result
// decided. Only stdeb counts for it; a missing stdneb shows in the name column and still gives
// kDone.
int run_inputs(const Library& library) {
  const Exports& e = library.exports;
  Rows binaries = binary_rows(e);
  print_section("Binary inputs", binaries, name_columns({&binaries}));
  return require("inputs", {{"stdeb", e.stdeb != nullptr}}) ? kDone : kMissingExport;
}

int run_read_back(const Library& library) {
  const Exports& e = library.exports;
  Rows outputs = output_rows(e), relays = relay_rows(e);
  // The width comes from these two sections alone, so the columns may be narrower than the same
  // sections have in run_panel.
  size_t columns = name_columns({&outputs, &relays});
  print_section(kOutputsTitle, outputs, columns);
  out().write("\n");
  print_section(kRelaysTitle, relays, columns);
  // The three read-back functions decide the result; missing names leave it at kDone.
  return require("read-back", {{"crsa", e.crsa != nullptr},
                               {"stdrsad", e.stdrsad != nullptr},
                               {"stdrsb", e.stdrsb != nullptr}})
             ? kDone
             : kMissingExport;
}

}  // namespace esao::probe
