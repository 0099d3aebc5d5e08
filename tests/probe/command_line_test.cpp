// The probe's command line: what each command line asks for, and the message of each one
// the probe refuses before loading anything.
#include "probe/command_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace esao::probe {
namespace {

using Args = std::vector<std::string>;
using Kind = Command::Kind;

// Meant for command lines that must be accepted. A UsageError is not caught here, so it leaves the
// test body and GoogleTest reports it as a failure. Lines expected to be refused go through
// refusal() instead.
Invocation read(const Args& args) { return read_invocation(args); }

// Turns the parser's exception into a string that can be compared. Only UsageError is caught, so
// an exception of another, unrelated type still fails the test.
std::string refusal(const Args& args) {
  try {
    read_invocation(args);
  } catch (const UsageError& error) {
    return error.message;
  }
  // None of the expected messages starts with this text, so a line that is wrongly accepted fails
  // its comparison and the failure shows why.
  return "(accepted)";
}

TEST(CommandLine, HelpInEachSpelling) {
  // Help is recognised in any case and wins over the words around it: with "--help panel" the
  // panel command is dropped, and after "--dll x.dll" it still counts. Every list here needs at
  // least one word, because args[0] labels a failure.
  for (const Args& args : {Args{"--help"}, Args{"-h"}, Args{"help"}, Args{"HELP"}, Args{"--Help"},
                           Args{"--help", "panel"}, Args{"--dll", "x.dll", "--help"}}) {
    Invocation invocation = read(args);
    EXPECT_TRUE(invocation.help) << args[0];
    EXPECT_TRUE(invocation.commands.empty());
  }
  std::string help = kHelp;
  EXPECT_NE(help.find("Usage: probe [--dll PATH] [--scenario FILE] COMMAND"), std::string::npos);
  // No driver call takes relays: the help never claims the probe switches one.
  EXPECT_EQ(help.find("switch"), std::string::npos);
}

// One accepted command line with what it must parse to. Commands that take no channel expect 0 in
// that field.
struct OneCommand {
  Args args;
  Kind kind;
  int channel;
};

// An input name is a letter pair plus a digit, giving 2 * letter + digit with A as 0: b0 is 2 * 1
// + 0 = 2 and d1 is 2 * 3 + 1 = 7. A relay name is the letter alone, so C is 2 and d is 3. Plain
// numbers are taken as they are, with an optional plus sign.
TEST(CommandLine, EachCommandAndItsChannel) {
  const OneCommand cases[] = {
      {{"panel"}, Kind::kPanel, 0},
      {{"read", "0"}, Kind::kRead, 0},
      {{"read", "A1"}, Kind::kRead, 1},
      {{"read", "b0"}, Kind::kRead, 2},
      {{"read", "+7"}, Kind::kRead, 7},
      {{"read", "d1"}, Kind::kRead, 7},
      {{"set-points", "1", "4095"}, Kind::kSetPoints, 1},
      {{"set-volts", "0", "2.5"}, Kind::kSetVolts, 0},
      {{"relay", "2", "on"}, Kind::kRelay, 2},
      {{"relay", "C", "off"}, Kind::kRelay, 2},
      {{"relay", "d", "ON"}, Kind::kRelay, 3},
      {{"watch"}, Kind::kWatch, 0},
      {{"inputs"}, Kind::kInputs, 0},
      {{"read-back"}, Kind::kReadBack, 0},
      // Commands, like channels, in any case.
      {{"PANEL"}, Kind::kPanel, 0},
      {{"Read", "c1"}, Kind::kRead, 5},
      {{"READ-BACK"}, Kind::kReadBack, 0},
      {{"Set-Volts", "1", "2"}, Kind::kSetVolts, 1},
      {{"WATCH", "--CSV"}, Kind::kWatch, 0},
  };
  for (const OneCommand& c : cases) {
    // The second word is added only when there is one, since commands such as panel have a single
    // word.
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    Invocation invocation = read(c.args);
    // ASSERT rather than EXPECT, because the lines below index commands[0]. A failure ends the
    // whole test, so later rows are then not tried.
    ASSERT_EQ(invocation.commands.size(), 1u);
    EXPECT_EQ(invocation.commands[0].kind, c.kind);
    EXPECT_EQ(invocation.commands[0].channel, c.channel);
    EXPECT_FALSE(invocation.help);
    EXPECT_EQ(invocation.dll, "");
  }
}

TEST(CommandLine, ValuesOfTheSettingCommands) {
  // The command is copied out because the Invocation is a temporary that is gone at the end of
  // this statement; a reference to its element would dangle.
  Command points = read({"set-points", "0", "-1"}).commands[0];
  EXPECT_EQ(points.points, -1);
  Command volts = read({"set-volts", "1", "+1e-3"}).commands[0];
  // Exact equality holds only if "+1e-3" is converted to the double nearest 0.001, the same one
  // the compiler picks for the literal.
  EXPECT_EQ(volts.volts, 0.001);
  Command negative_zero = read({"set-volts", "1", "-0"}).commands[0];
  // -0.0 == 0.0 is true, so comparing values could not tell whether the sign was kept; signbit
  // can.
  EXPECT_TRUE(std::signbit(negative_zero.volts));
  EXPECT_TRUE(read({"relay", "0", "On"}).commands[0].on);
  EXPECT_FALSE(read({"relay", "0", "off"}).commands[0].on);
}

TEST(CommandLine, WatchOptions) {
  // A count of 0 and a duration of 0 stand for an option that was not given: typing "--count 0" is
  // refused, and the message for --seconds asks for a value above 0.
  WatchOptions defaults = read({"watch"}).commands[0].watch;
  EXPECT_EQ(defaults.rate, 2.0);
  EXPECT_EQ(defaults.seconds, 0.0);
  EXPECT_FALSE(defaults.csv);
  EXPECT_FALSE(defaults.points);
  EXPECT_EQ(defaults.inputs, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));

  // Covers both ways to give a value, as the next word and after an equals sign. The input list
  // mixes names and numbers: A0 is 0, 1 stays 1, and b1 is 2 * 1 + 1 = 3.
  WatchOptions all =
      read({"watch", "--rate", "20", "--seconds=0.5", "--csv", "--points", "--inputs", "A0,1,b1"})
          .commands[0]
          .watch;
  EXPECT_EQ(all.rate, 20.0);
  EXPECT_EQ(all.seconds, 0.5);
  EXPECT_TRUE(all.csv);
  EXPECT_TRUE(all.points);
  EXPECT_EQ(all.inputs, (std::vector<int>{0, 1, 3}));
  WatchOptions more =
      read({"watch", "--count", "5", "--timestamps", "--separator", ";"}).commands[0].watch;
  EXPECT_EQ(more.count, 5u);
  EXPECT_TRUE(more.timestamps);
  EXPECT_EQ(more.separator, ';');
  EXPECT_TRUE(more.csv);  // a separator is for CSV
  // The tab separator is given as a word, which becomes the single character.
  EXPECT_EQ(read({"watch", "--separator=tab"}).commands[0].watch.separator, '\t');
  EXPECT_EQ(read({"watch", "--separator", ","}).commands[0].watch.separator, ',');
  // A count may be written in hexadecimal, unlike the points of set-points, where the same "0x10"
  // is refused below.
  EXPECT_EQ(read({"watch", "--count", "0x10"}).commands[0].watch.count, 16u);
  EXPECT_EQ(read({"watch"}).commands[0].watch.count, 0u);
  // A later --inputs replaces an earlier one.
  EXPECT_EQ(read({"watch", "--inputs", "0", "--inputs=D1"}).commands[0].watch.inputs,
            (std::vector<int>{7}));
}

// Each number of watch at the bounds it accepts; the values just beyond are refused with the
// other malformed command lines below.
TEST(CommandLine, WatchOptionsAtTheirBounds) {
  EXPECT_EQ(read({"watch", "--rate", "1000"}).commands[0].watch.rate, 1000.0);
  EXPECT_EQ(read({"watch", "--rate", "1e-300"}).commands[0].watch.rate, 1e-300);
  EXPECT_EQ(read({"watch", "--seconds", "1e-300"}).commands[0].watch.seconds, 1e-300);
  EXPECT_EQ(read({"watch", "--seconds", "1e300"}).commands[0].watch.seconds, 1e300);
  EXPECT_EQ(read({"watch", "--count", "1"}).commands[0].watch.count, 1u);
  EXPECT_EQ(read({"watch", "--count", "1000000000"}).commands[0].watch.count, 1000000000u);
}

TEST(CommandLine, ChainsAndTheLibrary) {
  // The word "then" separates commands, and options before the first command apply to the whole
  // invocation. Arguments after each "then" belong to that command alone: C1 gives the read
  // channel 2 * 2 + 1 = 5, and --seconds reaches only the watch.
  Invocation invocation = read({"--dll", "C:\\Mesures\\KELDOR_ESAOUSB_FP.dll", "set-volts", "1",
                                "2.5", "then", "read", "C1", "then", "watch", "--seconds", "1"});
  EXPECT_EQ(invocation.dll, "C:\\Mesures\\KELDOR_ESAOUSB_FP.dll");
  ASSERT_EQ(invocation.commands.size(), 3u);
  EXPECT_EQ(invocation.commands[0].kind, Kind::kSetVolts);
  EXPECT_EQ(invocation.commands[1].kind, Kind::kRead);
  EXPECT_EQ(invocation.commands[1].channel, 5);
  EXPECT_EQ(invocation.commands[2].watch.seconds, 1.0);
  EXPECT_EQ(read({"--dll=lib.dll", "panel"}).dll, "lib.dll");
  // Option names and "then" are matched in any case, while the paths are kept as typed.
  Invocation scenario = read({"--scenario", "bench.txt", "--DLL", "lib.dll", "panel", "THEN",
                              "inputs", "Then", "read-back"});
  EXPECT_EQ(scenario.scenario, "bench.txt");
  EXPECT_EQ(scenario.dll, "lib.dll");
  ASSERT_EQ(scenario.commands.size(), 3u);
  EXPECT_EQ(scenario.commands[2].kind, Kind::kReadBack);
}

// A command line that must be refused, with the start of its message. Rows may leave out the end
// of a long message.
struct Refused {
  Args args;
  const char* message;
};

// Quoted words that are very long are cut and followed by their full length: a 1 and 900000 zeros
// make 900001 characters. Numbers are tried just past their limits, such as 2147483648 for points.
// The 73-character value has 64 zeros after its point, so it is 1e-65 * 1e-300 = 1e-365 in size,
// below the smallest double, and is reported as too close to 0, not read as 0.
TEST(CommandLine, RefusesWhatItCannotRunWithAReason) {
  const Refused cases[] = {
      {{}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"read"}, "missing input: read INPUT"},
      {{"read", "8"}, "input '8' is not 0..7 or A0 A1 B0 B1 C0 C1 D0 D1"},
      {{"read", "-1"}, "input '-1' is not 0..7"},
      {{"read", "A2"}, "input 'A2' is not 0..7"},
      {{"read", ""}, "input '' is not 0..7"},
      {{"read", "1", "2"}, "unexpected '2' after read"},
      {{"set-volts", "1", "2,5"},
       "volts '2,5' is not a number (use a point as decimal separator: 2.5)"},
      {{"set-volts", "1", "abc"}, "volts 'abc' is not a number"},
      {{"set-volts", "1", "inf"}, "volts 'inf' is not a number"},
      {{"set-volts", "1", "nan"}, "volts 'nan' is not a number"},
      {{"set-volts", "1", "1e999"},
       "volts '1e999' is a number too large to hold (beyond about 1.8e308)"},
      {{"set-volts", "1", "1e-400"}, "volts '1e-400' is a number too close to 0 to hold"},
      {{"set-volts", "1",
        "-0.00000000000000000000000000000000000000000000000000000000000000001e-300"},
       "volts '-0.0000000000000000000000000000000000000...' (73 characters) is a number too "
       "close to 0"},
      {{"set-volts", "1", "1" + std::string(900000, '0')},
       "volts '1000000000000000000000000000000000000000...' (900001 characters) is a number "
       "too large to hold"},
      {{"set-volts", "1", "1" + std::string(900000, 'x')},
       "volts '1xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...' (900001 characters) is not a number"},
      // A control character in a word shows as its escape: the message stays one line.
      {{"read", "A\n0"}, "input 'A\\n0' is not 0..7"},
      {{"relay", "1", "on\t\x01"}, "relay state 'on\\t\\x01' is not on or off"},
      {{"read", std::string(900000, '7')},
       "input '7777777777777777777777777777777777777777...' "
       "(900000 characters) is not 0..7"},
      {{"set-volts", "2", "1"}, "output '2' is not 0 (yellow) or 1 (green)"},
      {{"set-volts", "1"}, "missing volts: set-volts OUTPUT VOLTS"},
      {{"set-points", "0", "1.5"}, "points '1.5' is not a whole number"},
      {{"set-points", "0", "99999999999"},
       "points '99999999999' is a whole number outside -2147483648..2147483647"},
      {{"set-points", "0", "2147483648"},
       "points '2147483648' is a whole number outside -2147483648..2147483647"},
      {{"set-points", "0", "-2147483649"}, "points '-2147483649' is a whole number outside"},
      {{"set-points", "0", "0x10"}, "points '0x10' is not a whole number"},
      {{"set-points", "0", "+-1"}, "points '+-1' is not a whole number"},
      {{"relay", "4", "on"}, "relay '4' is not 0..3 or A B C D"},
      {{"relay", "E", "on"}, "relay 'E' is not 0..3"},
      {{"relay", "1", "maybe"}, "relay state 'maybe' is not on or off"},
      {{"watch", "--rate", "0"}, "--rate '0': give readings per second above 0, at most 1000"},
      {{"watch", "--rate", "1001"}, "--rate '1001'"},
      {{"watch", "--rate", "fast"}, "--rate 'fast'"},
      {{"watch", "--rate"}, "--rate needs a value"},
      {{"watch", "--seconds=-1"}, "--seconds '-1': give a duration above 0"},
      {{"watch", "--seconds", "0,5"},
       "--seconds '0,5': give a duration above 0 (use a point as decimal separator: 2.5)"},
      {{"watch", "--inputs", "A0,Z9"}, "input 'Z9' is not"},
      {{"watch", "--inputs", ""}, "--inputs needs at least one input"},
      {{"watch", "--bogus"}, "watch does not know '--bogus'"},
      {{"watch", "--count", "0"}, "--count '0': give a number of readings, 1..1000000000"},
      {{"watch", "--count", "-1"}, "--count '-1'"},
      {{"watch", "--count", "1000000001"}, "--count '1000000001'"},
      {{"watch", "--count", "99999999999999999999"}, "--count '99999999999999999999'"},
      {{"watch", "--separator", "|"}, "--separator '|': give ',' or ';' or tab"},
      {{"watch", "--separator"}, "--separator needs a value"},
      {{"inputs", "0"}, "unexpected '0' after inputs"},
      {{"--scenario"}, "--scenario needs a value"},
      {{"--scenario="}, "--scenario needs the path of a scenario file"},
      {{"panel", "then"}, "'then' must be followed by a command"},
      {{"then", "panel"}, "no command given"},
      {{"--dll"}, "--dll needs a value"},
      {{"--dll="}, "--dll needs the path of the library"},
      {{"--bogus", "panel"}, "unknown option '--bogus'"},
      // A malformed command later in a chain refuses the whole chain.
      {{"set-volts", "1", "2", "then", "read", "9"}, "input '9'"},
  };
  for (const Refused& c : cases) {
    // The trace is built by looping over the words rather than from args[0], because the first row
    // has no words at all.
    std::string shown;
    for (const std::string& arg : c.args) shown += arg + " ";
    SCOPED_TRACE(shown);
    std::string message = refusal(c.args);
    // With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
    // it gives 0 on a match and npos otherwise. The row for "-1" stops at "0..7" and still matches
    // the longer message that goes on to list the names.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << message;
  }
}

}  // namespace
}  // namespace esao::probe
