// probe: a console host of KELDOR_ESAOUSB_FP.dll. It loads the library the way a
// measurement program does (by path, exports looked up by name, std family) and shows the
// interface through it: a panel of every channel, one input, setting outputs and relays,
// and watching the inputs live or as CSV. `probe --help` lists the commands.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "tools/console_text.h"
#include "tools/library.h"

namespace probe {
namespace {

// main returns these as the process status. The numbers are also spelled out in kHelp, so the two
// must change together.
enum ExitCode : int {
  kDone = 0,
  kMismatch = 1,       // the library answered otherwise than it should (a read-back differs)
  kUsage = 2,          // malformed command line
  kNoLibrary = 3,      // the library could not be loaded
  kMissingExport = 4,  // an export the command needs is missing
};

// An input number is an index into kInputLabels: 2 is B0. Input numbers must stay below this
// count.
constexpr int kInputCount = 8;
constexpr const char* kInputLabels[kInputCount] = {"A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"};

// A raw string, so backslashes and quotes print as written. It repeats facts held elsewhere, such
// as the default rate, the labels and the exit codes, which must be kept in step.
constexpr const char* kHelp =
    R"(probe: looks at the acquisition interface through KELDOR_ESAOUSB_FP.dll, the way a
measurement program does.

Usage: probe [--dll PATH] COMMAND [ARGUMENTS] [then COMMAND [ARGUMENTS]]...

Commands:
  panel                      title, description, every input (names, raw points, volts),
                             both outputs (names, read-backs), relays and binary inputs
  read INPUT                 one input: its two names, raw points and volts
  set-points OUTPUT POINTS   sets an analog output in converter points (0..4095 across its
                             span) and shows what the library reads back
  set-volts OUTPUT VOLTS     sets an analog output in volts and shows the read-back
  relay RELAY on|off         switches a relay and shows the read-back
  watch [--rate HZ] [--seconds S] [--csv] [--points] [--inputs LIST]
                             reads the inputs HZ times a second (default 2) for S seconds
                             (default: until Ctrl+C), as an aligned table, or as CSV for a
                             spreadsheet or a plotting tool; --points shows raw points
                             instead of volts; LIST is inputs separated by commas

  INPUT is 0..7 or A0 A1 B0 B1 C0 C1 D0 D1; OUTPUT is 0 (yellow, 0..10 V) or 1 (green,
  -5..+5 V); RELAY is 0..3 or A B C D. Numbers take a point as decimal separator.

  The library remembers outputs and relays only inside one process, and every run of the
  probe is a new process: chain commands with "then" to see a setting and its effect together.

Options:
  --dll PATH   the library to load; default: KELDOR_ESAOUSB_FP.dll next to the probe. The
               driver esaousb.dll is looked for beside the library first.
  --help       this text

Examples:
  probe panel
  probe read B0
  probe set-volts 1 2.5 then read C1       (on the simulator, input C1 follows output 1)
  probe set-points 0 4095 then relay 2 on then panel
  probe watch --rate 10 --seconds 5
  probe watch --csv --rate 20 --seconds 60 --inputs A0,A1 > inputs.csv
  probe --dll "C:\Mesures\KELDOR_ESAOUSB_FP.dll" panel

Exit status: 0 done; 1 the library answered otherwise than expected (a read-back differs);
2 malformed command line; 3 the library could not be loaded; 4 an export the command needs
is missing (the panel shows what it can and says what is missing, but does not fail).
)";

// ---- command line ---------------------------------------------------------------------

struct UsageError {
  // Just the complaint itself: main_of_probe puts "probe: " before it and a pointer to --help
  // after it.
  std::string message;
};

// run_watch expects `inputs` to be filled; read_watch_options puts in the eight inputs when none
// is named. Order and repeats are kept, so "A1,A0,A1" gives three columns.
struct WatchOptions {
  double rate = 2.0;
  double seconds = 0.0;  // 0: until Ctrl+C
  bool csv = false;
  bool points = false;
  std::vector<int> inputs;
};

// `kind` tells which of the other fields mean something: channel is an input, an output or a relay
// depending on it, and fields the command does not use keep their defaults.
struct Command {
  enum class Kind { kPanel, kRead, kSetPoints, kSetVolts, kRelay, kWatch };
  Kind kind = Kind::kPanel;
  int channel = 0;
  int32_t points = 0;
  double volts = 0.0;
  bool on = false;
  WatchOptions watch;
};

// An empty `dll` stands for the library beside the probe. When `help` is set, `commands` is left
// empty.
struct Invocation {
  bool help = false;
  std::wstring dll;
  std::vector<Command> commands;
};

// Changes ASCII letters only and does not depend on the locale, so the bytes of other UTF-8
// characters pass through untouched.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// from_chars takes no leading plus sign, so one is removed first. Accepted text must be used up to
// its end: "12x" stops at the x and is refused, "2147483648" is refused as out of range, and so is
// a lone "+". Callers must not use `value` after false.
bool read_int32(std::string_view text, int32_t& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

// Works as read_int32 does, and also refuses "inf" and "nan", which from_chars accepts. "2,5"
// stops at the comma and is refused; number_hint then tells the user why.
bool read_double(std::string_view text, double& value) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return !text.empty() && ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string quoted(std::string_view text) {
  std::string q(1, '\'');
  q.append(text);
  q += '\'';
  return q;
}

// Added to the message after a number was refused; empty when the text has no comma, so it can be
// appended without a test.
std::string number_hint(std::string_view text) {
  return text.find(',') != std::string_view::npos ? " (use a point as decimal separator: 2.5)" : "";
}

// Labels are tried first, in either case, then numbers: "b0" and "2" both give 2, while "8"
// throws. The result can therefore index kInputLabels directly.
int input_of(std::string_view word) {
  for (int i = 0; i < kInputCount; ++i) {
    if (same_word(word, kInputLabels[i])) return i;
  }
  int32_t number;
  if (read_int32(word, number) && number >= 0 && number < kInputCount) return number;
  throw UsageError{"input " + quoted(word) + " is not 0..7 or A0 A1 B0 B1 C0 C1 D0 D1"};
}

int output_of(std::string_view word) {
  int32_t number;
  // The && keeps `number` from being looked at when nothing was read into it.
  if (read_int32(word, number) && (number == 0 || number == 1)) return number;
  throw UsageError{"output " + quoted(word) + " is not 0 (yellow) or 1 (green)"};
}

int relay_of(std::string_view word) {
  // A single letter a to d in either case gives its distance from 'a': "C" gives 2. Other words
  // are tried as a number.
  if (word.size() == 1 && lower(word[0]) >= 'a' && lower(word[0]) <= 'd') {
    return lower(word[0]) - 'a';
  }
  int32_t number;
  if (read_int32(word, number) && number >= 0 && number <= 3) return number;
  throw UsageError{"relay " + quoted(word) + " is not 0..3 or A B C D"};
}

// Reads the arguments of a command from `args`, starting at `at`, up to "then" or the end.
class CommandReader {
 public:
  // Keeps a reference to the arguments and hands out views into them, so the vector must outlive
  // both the reader and the words taken from it.
  CommandReader(const std::vector<std::string>& args, size_t at) : args_(args), at_(at) {}
  // Stopping at "then" keeps one command from taking words of the next.
  bool done() const { return at_ >= args_.size() || args_[at_] == "then"; }
  size_t position() const { return at_; }
  // `what` completes the message and so carries the syntax too, as in "missing input: read INPUT".
  std::string_view next(const char* what) {
    if (done()) throw UsageError{std::string("missing ") + what};
    return args_[at_++];
  }
  // "--name value" or "--name=value".
  bool option(std::string_view name, std::string_view& value) {
    // Indexes the word directly, so call it after done() has said false; the same holds for flag,
    // peek and skip.
    std::string_view word = args_[at_];
    if (word == name) {
      ++at_;
      // After moving past the name, "then" or the end of the arguments counts as no value.
      if (done()) throw UsageError{std::string(name) + " needs a value"};
      value = args_[at_++];
      return true;
    }
    // For "--rate=5" the first 6 characters match, the next is '=', and the value is "5".
    // "--rates" matches the same 6 but has no '=' there, so it is left for another test. "--rate="
    // gives an empty value, which the caller has to judge.
    if (word.size() > name.size() && word.substr(0, name.size()) == name &&
        word[name.size()] == '=') {
      value = word.substr(name.size() + 1);
      ++at_;
      return true;
    }
    return false;
  }
  // Moves on when the word matches and leaves the position alone when it does not, so tests can
  // follow one another in an else-if chain.
  bool flag(std::string_view name) {
    if (args_[at_] != name) return false;
    ++at_;
    return true;
  }
  std::string_view peek() const { return args_[at_]; }
  void skip() { ++at_; }

 private:
  const std::vector<std::string>& args_;
  size_t at_;
};

// Tries the current word against the options in turn; a match takes its words and the loop goes
// on. A repeated option replaces the earlier value.
WatchOptions read_watch_options(CommandReader& reader) {
  WatchOptions options;
  std::string_view value;
  while (!reader.done()) {
    if (reader.option("--rate", value)) {
      // read_double has already refused what is not finite, so these comparisons settle the range.
      // Zero must be kept out because run_watch divides by the rate.
      if (!read_double(value, options.rate) || options.rate <= 0 || options.rate > 1000) {
        throw UsageError{"--rate " + quoted(value) +
                         ": give readings per second above 0, at most 1000" + number_hint(value)};
      }
    } else if (reader.option("--seconds", value)) {
      if (!read_double(value, options.seconds) || options.seconds <= 0) {
        throw UsageError{"--seconds " + quoted(value) + ": give a duration above 0" +
                         number_hint(value)};
      }
    } else if (reader.option("--inputs", value)) {
      // A second --inputs replaces the first list rather than adding to it.
      options.inputs.clear();
      // "A0,B1": the comma is at 2, "A0" gives 0 and three characters are dropped; "B1" has no
      // comma, so substr takes the rest, giving 3, and nothing is left. An empty word between two
      // commas is refused by input_of, while a comma at the very end simply ends the list.
      while (!value.empty()) {
        size_t comma = value.find(',');
        options.inputs.push_back(input_of(value.substr(0, comma)));
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
      }
      if (options.inputs.empty()) throw UsageError{"--inputs needs at least one input"};
    } else if (reader.flag("--csv")) {
      options.csv = true;
    } else if (reader.flag("--points")) {
      options.points = true;
    } else {
      throw UsageError{"watch does not know " + quoted(reader.peek())};
    }
  }
  if (options.inputs.empty()) {
    for (int i = 0; i < kInputCount; ++i) options.inputs.push_back(i);
  }
  return options;
}

// Reads one command and its arguments and stops at "then" or at the end. The words must be taken
// in the order of the syntax, since next moves on with each call. Problems are thrown as
// UsageError, so a Command that comes back is complete.
Command read_command(CommandReader& reader) {
  std::string_view name = reader.next("command");
  Command command;
  if (name == "panel") {
    command.kind = Command::Kind::kPanel;
  } else if (name == "read") {
    command.kind = Command::Kind::kRead;
    command.channel = input_of(reader.next("input: read INPUT"));
  } else if (name == "set-points") {
    command.kind = Command::Kind::kSetPoints;
    command.channel = output_of(reader.next("output: set-points OUTPUT POINTS"));
    std::string_view points = reader.next("points: set-points OUTPUT POINTS");
    // Any whole number that fits in 32 bits is accepted; the range is not limited here, and
    // run_set_points allows for values wider than 16 bits.
    if (!read_int32(points, command.points)) {
      throw UsageError{"points " + quoted(points) + " is not a whole number" + number_hint(points)};
    }
  } else if (name == "set-volts") {
    command.kind = Command::Kind::kSetVolts;
    command.channel = output_of(reader.next("output: set-volts OUTPUT VOLTS"));
    std::string_view volts = reader.next("volts: set-volts OUTPUT VOLTS");
    if (!read_double(volts, command.volts)) {
      throw UsageError{"volts " + quoted(volts) + " is not a number" + number_hint(volts)};
    }
  } else if (name == "relay") {
    command.kind = Command::Kind::kRelay;
    command.channel = relay_of(reader.next("relay: relay RELAY on|off"));
    std::string_view state = reader.next("state: relay RELAY on|off");
    if (same_word(state, "on")) {
      command.on = true;
    } else if (same_word(state, "off")) {
      command.on = false;
    } else {
      throw UsageError{"relay state " + quoted(state) + " is not on or off"};
    }
  } else if (name == "watch") {
    command.kind = Command::Kind::kWatch;
    command.watch = read_watch_options(reader);
  } else {
    throw UsageError{"unknown command " + quoted(name)};
  }
  // Refuses leftover words: "read 0 1" reports '1' as unexpected after read.
  if (!reader.done()) {
    throw UsageError{"unexpected " + quoted(reader.peek()) + " after " + std::string(name)};
  }
  return command;
}

// Reads options first, then the chain of commands, and returns after the last word has been
// accepted, so an error in the last command keeps the first from running. The result holds its own
// copies: main_of_probe passes a temporary vector, which is gone once this call is over.
Invocation read_invocation(const std::vector<std::string>& args) {
  Invocation invocation;
  CommandReader reader(args, 0);
  std::string_view value;
  // Options of the probe itself must come before the first command; the loop ends at the first
  // word without "--". After that, such words are read by the command.
  while (!reader.done() && reader.peek().substr(0, 2) == "--") {
    if (reader.flag("--help")) {
      invocation.help = true;
    } else if (reader.option("--dll", value)) {
      if (value.empty()) throw UsageError{"--dll needs the path of the library"};
      invocation.dll = wide_of_utf8(value);
    } else {
      throw UsageError{"unknown option " + quoted(reader.peek())};
    }
  }
  if (!reader.done() && (reader.peek() == "-h" || reader.peek() == "help")) {
    invocation.help = true;
    return invocation;
  }
  // Tested before the missing-command error, so --help works alone. Commands that follow it are
  // not read.
  if (invocation.help) return invocation;
  if (reader.done()) throw UsageError{"no command given"};
  size_t at = reader.position();
  // For "read 0 then panel" the first reader starts at 0 and stops at 2, on "then"; stepping over
  // it gives 3, and the second reader stops at 4, the number of words, which ends the loop. A
  // "then" with nothing after it is an error.
  while (true) {
    CommandReader command_reader(args, at);
    invocation.commands.push_back(read_command(command_reader));
    at = command_reader.position();
    if (at >= args.size()) break;
    ++at;  // "then"
    if (at >= args.size()) throw UsageError{"'then' must be followed by a command"};
  }
  return invocation;
}

// ---- showing values ------------------------------------------------------------------

std::string not_exported(const char* name) {
  return format("[%s is not exported by this library]", name);
}

// The shortest text that reads back as the same double.
std::string exact(double value) {
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no NUL, so the string is built from the two ends of the range.
  return ec == std::errc() ? std::string(text, end) : format("%.17g", value);
}

// Keeps the sign for positive values as well, so columns line up: 2.5 gives "+2.5000". Use exact
// where no digit may be lost.
std::string volts_short(double value) { return format("%+.4f", value); }

// The caller tests the pointer and passes the result, so require can deal with exports of any
// type.
struct Need {
  const char* name;
  bool present;
};

// Says which of the exports a command needs the library lacks; true when it has them all.
bool require(const char* command, std::initializer_list<Need> needs) {
  // Missing names are gathered before anything is written, so the user gets them in a single
  // message.
  std::string lacking;
  for (const Need& need : needs) {
    if (!need.present) lacking += std::string(lacking.empty() ? "" : ", ") + need.name;
  }
  if (lacking.empty()) return true;
  err().write(
      format("probe: this library does not export %s, which %s needs\n", lacking.c_str(), command));
  return false;
}

// ---- panel ----------------------------------------------------------------------------

struct PanelRow {
  std::string index;  // "0", or "" for a second line
  std::string name;
  std::string reading;
  std::string unit;
};

// Expects `name_columns` to be at least the width of the longest name in the tables shown
// together; a longer name is not cut and would shift its reading.
void print_rows(const std::vector<PanelRow>& rows, size_t name_columns) {
  for (const PanelRow& row : rows) {
    out().write("  " + pad_right(row.index, 3) + pad_right(row.name, name_columns) + " " +
                pad_left(row.reading, 9) + (row.unit.empty() ? "" : " " + row.unit) + "\n");
  }
}

// Prints the title, the modules in use, the tables and the missing names, in that order. A missing
// export becomes a placeholder or "-" and does not change the status, which is kDone.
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
  // This hook is the sign that the driver is the simulator; without it the scenario lines are left
  // out.
  if (sim.scenario_path != nullptr) {
    std::string path = sim.scenario_path();
    out().write("Scenario  " +
                (path.empty() ? std::string("built-in inputs (no scenario file)") : path) + "\n");
    // A missing hook gives an empty text, so the loop below prints nothing.
    std::string errors = sim.scenario_errors != nullptr ? sim.scenario_errors() : "";
    size_t start = 0;
    // Prints one line per error. For "a\nb" start goes from 0 to 2, then to the end; without a
    // further newline, substr limits the length to what remains.
    while (start < errors.size()) {
      size_t end = errors.find('\n', start);
      out().write("          ignored " + errors.substr(start, end - start) + "\n");
      start = end == std::string::npos ? errors.size() : end + 1;
    }
  }

  // Generic lambdas, because the exports have different pointer types. They test the pointer
  // before the call, so the loops below can pass exports that were not found.
  auto name = [](auto function, const char* export_name, int channel) {
    return function ? utf8_of_cp850(function(channel)) : not_exported(export_name);
  };
  auto integer = [](auto function, int channel) {
    return function ? format("%d", static_cast<int>(function(channel))) : std::string("-");
  };
  auto volts = [](auto function, int channel) {
    return function ? volts_short(function(channel)) : std::string("-");
  };

  std::vector<PanelRow> inputs, outputs, relays, binaries;
  // An input takes two rows, points and then volts. The second has no index, which shows that it
  // continues the first.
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
      // Numbers other than 0 and 1 are shown as they are rather than forced into on or off.
      state = on == 1 ? "on" : on == 0 ? "off" : format("%d", static_cast<int>(on));
    }
    relays.push_back({format("%d", r), name(e.stdnsb, "stdnsb", r), state, ""});
  }
  for (int b = 0; b < 2; ++b) {
    binaries.push_back({format("%d", b), name(e.stdneb, "stdneb", b), integer(e.stdeb, b), ""});
  }

  // One width for the four tables, at least 24, which is why the rows are gathered before any
  // table is printed. Characters are counted, not bytes, since accented names take more bytes than
  // columns.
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

  // A separate test from the scenario's, since a simulator may export one hook and not the other.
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

// ---- read, set-points, set-volts, relay --------------------------------------------------

void print_field(const char* label, const std::string& value) {
  out().write("  " + pad_right(label, 18) + value + "\n");
}

// Prints what is available before checking, so a library lacking one of the two readings still
// shows the other, and the status then reports the lack. Missing names do not count as a failure.
int run_read(const Library& library, int input) {
  const Exports& e = library.exports;
  out().write(format("input %d (%s)\n", input, kInputLabels[input]));
  print_field("name (nea)", e.stdnea ? utf8_of_cp850(e.stdnea(input)) : not_exported("stdnea"));
  print_field("points (ea)",
              e.stdea ? format("%d", static_cast<int>(e.stdea(input))) : not_exported("stdea"));
  print_field("name (nead)", e.stdnead ? utf8_of_cp850(e.stdnead(input)) : not_exported("stdnead"));
  // exact is used here instead of the panel's four decimals, to show the full value the library
  // returned.
  print_field("volts (ead)", e.stdead ? exact(e.stdead(input)) : not_exported("stdead"));
  return require("read", {{"stdea", e.stdea != nullptr}, {"stdead", e.stdead != nullptr}})
             ? kDone
             : kMissingExport;
}

// What the simulator received on an output, when the driver is the simulator.
void print_driver_received(const Library& library, int output) {
  // Filled by the hook; it is read below only after a nonzero return, because zero is reported as
  // nothing received.
  uint64_t bits;
  if (library.simulator.get_output_bits == nullptr) return;
  if (library.simulator.get_output_bits(output, &bits) == 0) {
    print_field("driver received", "nothing yet");
    return;
  }
  double volts;
  // Copies the 64 bits unchanged into a double. A conversion would turn the integer into a number
  // instead, and a pointer cast would break the aliasing rules.
  std::memcpy(&volts, &bits, sizeof volts);
  print_field("driver received", exact(volts) + " V (simulator)");
}

// The library has separate names for points and for volts, so the caller says which unit it is
// about to set.
std::string output_name(const Library& library, int output, bool in_volts) {
  const Exports& e = library.exports;
  if (in_volts) return e.stdnsad ? utf8_of_cp850(e.stdnsad(output)) : not_exported("stdnsad");
  return e.stdnsa ? utf8_of_cp850(e.stdnsa(output)) : not_exported("stdnsa");
}

int run_set_points(const Library& library, int output, int32_t points) {
  const Exports& e = library.exports;
  // Checked before the call that sets, unlike in run_read: without the read-back export the output
  // is left as it was.
  if (!require("set-points", {{"stdsa", e.stdsa != nullptr}, {"crsa", e.crsa != nullptr}})) {
    return kMissingExport;
  }
  out().write(format("output %d: %s\n", output, output_name(library, output, false).c_str()));
  // The output is set here, before the read-back and the simulator's report, so both show the
  // effect of this call. The values are printed before they are compared, so a mismatch comes with
  // its numbers.
  int32_t returned = e.stdsa(output, points);
  print_field("set (sa)", format("%d points, returned %d", static_cast<int>(points),
                                 static_cast<int>(returned)));
  // Points wider than 16 bits come back shortened, and the check below allows for it: 70000 must
  // be returned as 70000 but read back as 70000 - 65536 = 4464, and -1 must read back as 65535.
  int32_t back = e.crsa(output);
  print_field("read back (rsa)", format("%d points", static_cast<int>(back)));
  print_driver_received(library, output);
  // The memory keeps the low 16 bits of the points.
  if (returned != points || back != static_cast<int32_t>(static_cast<uint16_t>(points))) {
    err().write("probe: the library's answer differs from the points set\n");
    return kMismatch;
  }
  return kDone;
}

// Compares the stored bits, not the numeric values: 0.0 and -0.0 count as different, and a NaN
// equals another with the same bits.
bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Follows the steps of run_set_points with doubles: check the exports, set, read back, show what
// the simulator received, compare.
int run_set_volts(const Library& library, int output, double volts) {
  const Exports& e = library.exports;
  if (!require("set-volts", {{"stdsad", e.stdsad != nullptr}, {"stdrsad", e.stdrsad != nullptr}})) {
    return kMissingExport;
  }
  out().write(format("output %d: %s\n", output, output_name(library, output, true).c_str()));
  double returned = e.stdsad(output, volts);
  print_field("set (sad)", exact(volts) + " V, returned " + exact(returned));
  double back = e.stdrsad(output);
  print_field("read back (rsad)", exact(back) + " V");
  print_driver_received(library, output);
  // No tolerance is applied: both the returned and the read-back value must carry exactly the bits
  // that were passed in.
  if (!same_bits(returned, volts) || !same_bits(back, volts)) {
    err().write("probe: the library's answer differs from the volts set\n");
    return kMismatch;
  }
  return kDone;
}

int run_relay(const Library& library, int relay, bool on) {
  const Exports& e = library.exports;
  // stdsb and stdrsb are needed to switch and to verify; without either, the relay is not touched.
  // The name export is optional and has a placeholder.
  if (!require("relay", {{"stdsb", e.stdsb != nullptr}, {"stdrsb", e.stdrsb != nullptr}})) {
    return kMissingExport;
  }
  std::string name = e.stdnsb ? utf8_of_cp850(e.stdnsb(relay)) : not_exported("stdnsb");
  out().write(format("relay %d: %s\n", relay, name.c_str()));
  int32_t state = on ? 1 : 0;
  int32_t returned = e.stdsb(relay, state);
  print_field("set (sb)", format("%s (state %d), returned %d", on ? "on" : "off",
                                 static_cast<int>(state), static_cast<int>(returned)));
  int32_t back = e.stdrsb(relay);
  // An answer other than 0 or 1 is shown as a number, and the comparison below then reports it as
  // a mismatch.
  print_field("read back (rsb)", back == 1   ? "on"
                                 : back == 0 ? "off"
                                             : format("%d", static_cast<int>(back)));
  if (returned != state || back != state) {
    err().write("probe: the library's answer differs from the state set\n");
    return kMismatch;
  }
  return kDone;
}

// ---- watch ----------------------------------------------------------------------------

std::atomic<bool> stop_requested{false};

// Windows calls this on a thread of its own, so it does no more than set the atomic flag that
// run_watch and wait_until look at. TRUE keeps the default handler from ending the process, which
// lets the watch finish its row; other signals, such as closing the console, are passed on.
BOOL WINAPI on_console_signal(DWORD signal) {
  if (signal == CTRL_C_EVENT || signal == CTRL_BREAK_EVENT) {
    stop_requested = true;
    return TRUE;
  }
  return FALSE;
}

// Measures elapsed seconds with the performance counter, which is not moved by changes to the
// system's date and time. Zero is the moment of construction.
class Clock {
 public:
  Clock() {
    LARGE_INTEGER frequency;
    // The frequency is fixed while Windows runs, so reading it once is enough.
    QueryPerformanceFrequency(&frequency);
    frequency_ = static_cast<double>(frequency.QuadPart);
    QueryPerformanceCounter(&start_);
  }
  double seconds() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    // The counters are subtracted as integers before the conversion, which keeps the small
    // difference exact even when the counters are large.
    return static_cast<double>(now.QuadPart - start_.QuadPart) / frequency_;
  }
  // Sleeps until `deadline` seconds after the start, or a stop request.
  void wait_until(double deadline) const {
    // Sleeps at most 50 ms at a time so that a stop request is noticed soon, and works out the
    // remainder again because Sleep is not exact. With 120 ms to go it asks for 50, 50 and about
    // 20. Under 1 ms the cast gives Sleep(0), which yields until the deadline; a deadline already
    // past returns at once.
    for (double left = deadline - seconds(); left > 0 && !stop_requested;
         left = deadline - seconds()) {
      Sleep(static_cast<DWORD>(std::min(left * 1000.0, 50.0)));
    }
  }

 private:
  double frequency_;
  LARGE_INTEGER start_;
};

// Writes a header, then one row per reading until the duration is over or Ctrl+C is pressed. Both
// endings return kDone. CSV output has no introductory text, so a redirected file starts with its
// header row.
int run_watch(const Library& library, const WatchOptions& options) {
  const Exports& e = library.exports;
  // Needs just the export for the chosen unit, so --points works with a library that lacks stdead.
  if (options.points ? !require("watch --points", {{"stdea", e.stdea != nullptr}})
                     : !require("watch", {{"stdead", e.stdead != nullptr}})) {
    return kMissingExport;
  }
  // From here Ctrl+C ends the loop instead of the process. The handler is removed at the end,
  // which gives Ctrl+C its default effect again for the rest of the chain.
  SetConsoleCtrlHandler(on_console_signal, TRUE);
  const char* unit = options.points ? "points" : "V";

  if (options.csv) {
    std::string header = "time_s";
    for (int input : options.inputs) {
      // With --points and input A0 the header reads "time_s,A0_points". The columns follow the
      // order of the list, as do the values in the rows.
      header += format(",%s_%s", kInputLabels[input], options.points ? "points" : "V");
    }
    out().write(header + "\n");
  } else {
    std::string duration =
        options.seconds > 0 ? format("for %g s", options.seconds) : "until Ctrl+C";
    out().write(format("Watching %u input%s in %s, %g readings a second, %s\n",
                       static_cast<unsigned>(options.inputs.size()),
                       options.inputs.size() == 1 ? "" : "s",
                       options.points ? "raw points" : "volts", options.rate, duration.c_str()));
    // The names are an extra for the table: when the export is missing the lines are left out, and
    // the watch still runs.
    auto names = options.points ? e.stdnea : e.stdnead;
    if (names != nullptr) {
      for (int input : options.inputs) {
        out().write(format("  %s  ", kInputLabels[input]) + utf8_of_cp850(names(input)) + "\n");
      }
    }
    std::string header = pad_left("time s", 9);
    for (int input : options.inputs) {
      // The width of 10 matches the value formats below, and the 9 of the time column matches its
      // own; change them together or the headings drift.
      header += pad_left(format("%s %s", kInputLabels[input], unit), 10);
    }
    out().write(header + "\n");
  }

  // Started after the header has been written, so the time that took is not part of the first
  // reading's time.
  Clock clock;
  const double period = 1.0 / options.rate;
  for (long sample = 0; !stop_requested; ++sample) {
    // Worked out from the reading's number instead of adding to the last time, so lateness does
    // not build up. After a slow reading the next due time may already be past, and the loop
    // catches up without waiting.
    double due = sample * period;
    // At rate 10 for 0.5 s the readings are due at 0, 0.1, 0.2, 0.3 and 0.4: five in all, with 0.5
    // excluded. The small margin keeps rounding in sample * period from letting in one more.
    if (options.seconds > 0 && due >= options.seconds - 1e-9) break;
    clock.wait_until(due);
    // A stop may have ended the wait early; without this test an extra reading would be taken
    // before its time.
    if (stop_requested) break;
    // The row shows when the reading really began, not when it was due, so delays are visible in
    // the data. The inputs of a row are read one after another under this single time.
    double at = clock.seconds();
    std::string row = options.csv ? format("%.3f", at) : format("%9.3f", at);
    for (int input : options.inputs) {
      if (options.points) {
        int value = static_cast<int>(e.stdea(input));
        row += options.csv ? format(",%d", value) : format("%10d", value);
      } else {
        double value = e.stdead(input);
        if (options.csv) row += ',';
        // CSV keeps the full value for later calculation, while the table rounds to four decimals
        // to hold its columns.
        row += options.csv ? exact(value) : format("%+10.4f", value);
      }
    }
    out().write(row + "\n");
  }
  SetConsoleCtrlHandler(on_console_signal, FALSE);
  return kDone;
}

// Runs one command and passes its status back unchanged; main_of_probe stops the chain unless that
// status is kDone.
int run(const Library& library, const Command& command) {
  switch (command.kind) {
    case Command::Kind::kPanel:
      return run_panel(library);
    case Command::Kind::kRead:
      return run_read(library, command.channel);
    case Command::Kind::kSetPoints:
      return run_set_points(library, command.channel, command.points);
    case Command::Kind::kSetVolts:
      return run_set_volts(library, command.channel, command.volts);
    case Command::Kind::kRelay:
      return run_relay(library, command.channel, command.on);
    case Command::Kind::kWatch:
      return run_watch(library, command.watch);
  }
  // Reached if `kind` holds a value that is not in the enumeration.
  return kUsage;
}

// Takes the UTF-16 command line from Windows because the narrow arguments of main can lose
// characters outside the system's code page, for instance in a path. Index 0 is the program's name
// and is skipped.
std::vector<std::string> arguments() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 1; i < count; ++i) args.push_back(utf8_of_wide(wide[i]));
  // The array and its strings are a single block, so one call frees them; the texts have been
  // copied by then.
  LocalFree(wide);
  return args;
}

// Reads the command line, answers --help, loads the library, then runs the chain, in that order: a
// usage error or a request for help is dealt with without loading a DLL.
int main_of_probe() {
  Invocation invocation;
  try {
    invocation = read_invocation(arguments());
  } catch (const UsageError& error) {
    err().write("probe: " + error.message + "\nRun 'probe --help' for the commands.\n");
    return kUsage;
  }
  if (invocation.help) {
    out().write(kHelp);
    return kDone;
  }
  std::wstring path =
      invocation.dll.empty() ? probe_directory() + L"KELDOR_ESAOUSB_FP.dll" : invocation.dll;
  // One Library serves the whole chain, so outputs and relays set by one command can be read back
  // by the next.
  Library library;
  std::string message;
  if (load_library(path, library, message) != LoadResult::kLoaded) {
    err().write("probe: " + message + "\n");
    return kNoLibrary;
  }
  // Commands are separated by a blank line. The first status other than kDone ends the chain and
  // becomes the exit status, so later commands do not run after a failure.
  for (size_t i = 0; i < invocation.commands.size(); ++i) {
    if (i > 0) out().write("\n");
    int status = run(library, invocation.commands[i]);
    if (status != kDone) return status;
  }
  return kDone;
}

}  // namespace
}  // namespace probe

// The ExitCode that comes back becomes the process's exit status.
int main() { return probe::main_of_probe(); }
