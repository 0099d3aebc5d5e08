/*
 * Turns the argument vector into an Invocation, or throws a UsageError at the first argument that
 * does not fit. The options at the front are read first; the rest is split at each "then", and
 * every stretch gets its own CommandReader, which starts where the previous one stopped. The
 * option and flag tests leave the position alone when they do not match, so a chain of them can
 * try the same word in turn. Values are checked here against the limits and special values that
 * the commands rely on later.
 */
#include "probe/command_line.h"

#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/words.h"

namespace esao::probe {

// The ranges, defaults and exit statuses in this text are typed by hand: a change to WatchOptions,
// ExitCode or a check below has to be repeated here.
const char* const kHelp =
    R"(probe: looks at the acquisition interface through KELDOR_ESAOUSB_FP.dll, the way a
measurement program does.

Usage: probe [--dll PATH] [--scenario FILE] COMMAND [ARGUMENTS] [then COMMAND [ARGUMENTS]]...

Commands:
  panel                      title, description, every input (names, raw points, volts),
                             both outputs (names, read-backs), relays and binary inputs
  read INPUT                 one input: its two names, raw points and volts
  inputs                     the two binary inputs: names and values
  read-back                  what the library remembers: both outputs in points and volts,
                             and the four relay states
  set-points OUTPUT POINTS   sets an analog output in converter points (0..4095 across its
                             span) and shows what the library reads back
  set-volts OUTPUT VOLTS     sets an analog output in volts and shows the read-back
  relay RELAY on|off         records a relay state in the library and shows the read-back;
                             no driver call takes relays, so nothing on the interface moves
  watch [--rate HZ] [--seconds S] [--count N] [--csv] [--separator C] [--points]
        [--timestamps] [--inputs LIST]
                             reads the inputs HZ times a second (default 2) for S seconds or
                             N readings, whichever ends first (default: until Ctrl+C); a
                             library too slow for HZ still ends at S seconds, saying how
                             many readings it missed. As an aligned table, or as CSV for a
                             spreadsheet or a plotting tool; --points shows raw points
                             instead of volts; --timestamps adds the local time in ISO 8601;
                             --separator ';' writes CSV with semicolons and decimal commas,
                             as spreadsheets set to a decimal comma read it (--separator
                             tab: tabs); a CSV cell of an input the interface does not
                             answer is "unplugged"; LIST is inputs separated by commas

  INPUT is 0..7 or A0 A1 B0 B1 C0 C1 D0 D1; OUTPUT is 0 (yellow, 0..10 V) or 1 (green,
  -5..+5 V); RELAY is 0..3 or A B C D. Numbers take a point as decimal separator. Commands
  and labels may be written in any case.

  The library remembers outputs and relays only inside one process, and every run of the
  probe is a new process: chain commands with "then" to see a setting and its effect together.

Options:
  --dll PATH        the library to load; default: KELDOR_ESAOUSB_FP.dll next to the probe.
                    The driver esaousb.dll is looked for beside the library, then in the
                    system folders and on the PATH, never in the current folder.
  --scenario FILE   the scenario the simulator runs (as ESAOUSB_SIM_SCENARIO would name it)
  --help            this text

Examples:
  probe panel
  probe read B0
  probe set-volts 1 2.5 then read C1       (on the simulator, input C1 follows output 1)
  probe set-points 0 4095 then relay 2 on then read-back
  probe watch --rate 10 --seconds 5
  probe watch --csv --rate 20 --seconds 60 --inputs A0,A1 > inputs.csv
  probe watch --csv --separator ";" --timestamps --count 100 > for_a_spreadsheet.csv
  probe --scenario bench.txt panel
  probe --dll "C:\Mesures\KELDOR_ESAOUSB_FP.dll" panel

Exit status: 0 done; 1 the library answered otherwise than expected (a read-back differs
from what was set); 2 malformed command line; 3 the library could not be loaded; 4 an export
the command needs is missing, or the library has none of them (the panel shows what it can
and says what is missing, but does not fail); 5 the simulator did not apply the scenario (its
messages say why) or --scenario was given without the simulator; 6 the output could not be
written (a closed pipe, a full disk), or the simulator's record of the calls failed; 130
interrupted by Ctrl+C (the rest of the chain is not run).
)";

namespace {

using esao::program_support::lower;
using esao::program_support::lower_case;
using esao::program_support::quoted;
using esao::program_support::read_double;
using esao::program_support::read_int32;
using esao::program_support::same_word;

// Added to an error only when the text holds a comma: "2,5" gets the hint, "abc" gets nothing.
std::string number_hint(std::string_view text) {
  return text.find(',') != std::string_view::npos ? " (use a point as decimal separator: 2.5)" : "";
}

int input_of(std::string_view word) {
  // The qualified name is needed: a plain input_of would find this function again and recurse
  // without end.
  int input = esao::program_support::input_of(word);
  if (input < 0) {
    throw UsageError{"input " + quoted(word) + " is not " + esao::program_support::kInputChoices};
  }
  return input;
}

int output_of(std::string_view word) {
  int32_t number;
  // The order of the tests matters: number has no value until read_int32 succeeds.
  if (read_int32(word, number) && (number == 0 || number == 1)) return number;
  throw UsageError{"output " + quoted(word) + " is not 0 (yellow) or 1 (green)"};
}

// A letter and a number lead to the same index: "C" becomes 'c' - 'a' = 2, as "2" does.
int relay_of(std::string_view word) {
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
  CommandReader(const std::vector<std::string>& args, size_t at) : args_(args), at_(at) {}
  // Stops in front of "then" without consuming it. A separate value spelled "then" therefore
  // counts as missing, while "--dll=then" is one word and passes.
  bool done() const { return at_ >= args_.size() || same_word(args_[at_], "then"); }
  size_t position() const { return at_; }
  std::string_view next(const char* what) {
    if (done()) throw UsageError{std::string("missing ") + what};
    return args_[at_++];
  }
  // "--name value" or "--name=value".
  bool option(std::string_view name, std::string_view& value) {
    // The caller must have checked done() first: the index is not tested here, nor in flag and
    // peek.
    std::string_view word = args_[at_];
    if (same_word(word, name)) {
      // Steps past the name first, so that done() looks at the value's place.
      ++at_;
      if (done()) throw UsageError{std::string(name) + " needs a value"};
      value = args_[at_++];
      return true;
    }
    // The length test comes first so that word[name.size()] exists. For "--rate=5" the character
    // at index 6 is '=' and the value is "5"; "--rates" has an 's' there and is no match.
    // "--rate=" gives an empty value, which is left to the caller to judge.
    if (word.size() > name.size() && same_word(word.substr(0, name.size()), name) &&
        word[name.size()] == '=') {
      value = word.substr(name.size() + 1);
      ++at_;
      return true;
    }
    return false;
  }
  bool flag(std::string_view name) {
    if (!same_word(args_[at_], name)) return false;
    ++at_;
    return true;
  }
  std::string_view peek() const { return args_[at_]; }
  // Valid only once an argument has been consumed, since it looks one place back.
  std::string_view last() const { return args_[at_ - 1]; }

 private:
  // A reference, not a copy: the vector must outlive the reader and the views it hands out, which
  // point into these strings.
  const std::vector<std::string>& args_;
  size_t at_;
};

// Takes the options in any order until done(), a later one replacing an earlier one of the same
// name. An unknown word throws, so nothing is left over when this returns.
WatchOptions read_watch_options(CommandReader& reader) {
  WatchOptions options;
  std::string_view value;
  while (!reader.done()) {
    if (reader.option("--rate", value)) {
      // Zero has to be refused because run_watch divides by the rate to get its period; the top
      // rate of 1000 makes that period 1 ms.
      if (!read_double(value, options.rate) || options.rate <= 0 || options.rate > 1000) {
        throw UsageError{"--rate " + quoted(value) +
                         ": give readings per second above 0, at most 1000" + number_hint(value)};
      }
    } else if (reader.option("--seconds", value)) {
      // In WatchOptions 0 seconds means no time limit, so a typed 0 is refused rather than read as
      // endless. The same goes for --count 0.
      if (!read_double(value, options.seconds) || options.seconds <= 0) {
        throw UsageError{"--seconds " + quoted(value) + ": give a duration above 0" +
                         number_hint(value)};
      }
    } else if (reader.option("--count", value)) {
      if (!esao::program_support::read_uint64(value, options.count) || options.count == 0 ||
          options.count > 1000000000) {
        throw UsageError{"--count " + quoted(value) + ": give a number of readings, 1..1000000000"};
      }
    } else if (reader.option("--separator", value)) {
      if (value == "," || value == ";" || value == "\t" || same_word(value, "tab")) {
        options.separator = value == "," ? ',' : value == ";" ? ';' : '\t';
        // The separator matters only to CSV, so naming one switches CSV on without --csv.
        options.csv = true;
      } else {
        throw UsageError{"--separator " + quoted(value) + ": give ',' or ';' or tab"};
      }
    } else if (reader.flag("--timestamps")) {
      options.timestamps = true;
    } else if (reader.option("--inputs", value)) {
      // A second --inputs replaces the first list instead of adding to it.
      options.inputs.clear();
      // Cuts one piece off the front each time: "A0,B1" gives "A0" and leaves "B1", which has no
      // comma and is taken whole. Order and duplicates are kept, so "A0,A0" makes two columns, and
      // a comma at the very end adds nothing.
      while (!value.empty()) {
        size_t comma = value.find(',');
        options.inputs.push_back(input_of(value.substr(0, comma)));
        value.remove_prefix(comma == std::string_view::npos ? value.size() : comma + 1);
      }
      // Reached only when the value itself is empty, as in "--inputs=".
      if (options.inputs.empty()) throw UsageError{"--inputs needs at least one input"};
    } else if (reader.flag("--csv")) {
      options.csv = true;
    } else if (reader.flag("--points")) {
      options.points = true;
    } else {
      throw UsageError{"watch does not know " + quoted(reader.peek())};
    }
  }
  // Without --inputs the list is filled here, so run_watch gets the actual inputs and needs no
  // special case for an empty list.
  if (options.inputs.empty()) {
    for (int i = 0; i < esao::program_support::kInputCount; ++i) options.inputs.push_back(i);
  }
  return options;
}

// Reads one command and its arguments, and leaves the reader at "then" or at the end, which
// read_invocation depends on. Fields that the chosen kind does not use keep their defaults.
Command read_command(CommandReader& reader) {
  std::string name = lower_case(reader.next("command"));
  Command command;
  if (name == "panel") {
    command.kind = Command::Kind::kPanel;
  } else if (name == "inputs") {
    command.kind = Command::Kind::kInputs;
  } else if (name == "read-back") {
    command.kind = Command::Kind::kReadBack;
  } else if (name == "read") {
    command.kind = Command::Kind::kRead;
    command.channel = input_of(reader.next("input: read INPUT"));
  } else if (name == "set-points") {
    command.kind = Command::Kind::kSetPoints;
    command.channel = output_of(reader.next("output: set-points OUTPUT POINTS"));
    std::string_view points = reader.next("points: set-points OUTPUT POINTS");
    // Only the text's form and the int32 range are checked: 5000 is accepted here and goes on to
    // run_set_points as it stands.
    if (esao::program_support::NumberRead read = read_int32(points, command.points); !read) {
      throw UsageError{
          "points " + quoted(points) + " " +
          esao::program_support::whole_problem(read, esao::program_support::kInt32Range) +
          number_hint(points)};
    }
  } else if (name == "set-volts") {
    command.kind = Command::Kind::kSetVolts;
    command.channel = output_of(reader.next("output: set-volts OUTPUT VOLTS"));
    std::string_view volts = reader.next("volts: set-volts OUTPUT VOLTS");
    if (esao::program_support::NumberRead read = read_double(volts, command.volts); !read) {
      throw UsageError{"volts " + quoted(volts) + " " +
                       esao::program_support::decimal_problem(read) + number_hint(volts)};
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
    // Quotes the word as it was typed, since name is already in lower case.
    throw UsageError{"unknown command " + quoted(reader.last())};
  }
  // Catches surplus words: "read 0 1" stops here with "1" unexpected after read.
  if (!reader.done()) {
    throw UsageError{"unexpected " + quoted(reader.peek()) + " after " + name};
  }
  return command;
}

}  // namespace

Invocation read_invocation(const std::vector<std::string>& args) {
  Invocation invocation;
  CommandReader reader(args, 0);
  std::string_view value;
  // Options for the whole run are recognised only before the first command; later ones are left to
  // the command's own reading.
  while (!reader.done() && reader.peek().substr(0, 2) == "--") {
    if (reader.flag("--help")) {
      // The loop goes on after --help, so an unknown option behind it is still an error, whereas a
      // command behind it is never read.
      invocation.help = true;
    } else if (reader.option("--dll", value)) {
      // An empty path in Invocation stands for the default library, so an empty value must not
      // pass as a choice.
      if (value.empty()) throw UsageError{"--dll needs the path of the library"};
      // Copies the text out of the view: the caller may pass a temporary vector, as main_of_probe
      // does, and the Invocation outlives it.
      invocation.dll = value;
    } else if (reader.option("--scenario", value)) {
      if (value.empty()) throw UsageError{"--scenario needs the path of a scenario file"};
      invocation.scenario = value;
    } else {
      throw UsageError{"unknown option " + quoted(reader.peek())};
    }
  }
  if (!reader.done() && (reader.peek() == "-h" || same_word(reader.peek(), "help"))) {
    invocation.help = true;
    return invocation;
  }
  if (invocation.help) return invocation;
  // Also the answer when the first word after the options is "then", because done() is true there.
  if (reader.done()) throw UsageError{"no command given"};
  size_t at = reader.position();
  // For "panel then read 0" the first reader stops at index 1, the step over "then" gives 2, and
  // the second reader stops at 4, the end.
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

}  // namespace esao::probe
