// The scenario reader: what each line sets, the message of each line it cannot read, and a
// file applied whole or not at all.
#include "simulator/scenario_reader.h"

#include <gtest/gtest.h>

#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "simulator/builtin_scenario.h"
#include "simulator/scenario_describer.h"
#include "tests/simulator/scenario_fixture.h"

namespace esao::sim {
namespace {

using testing::blank;
using testing::read;

// Reads short scenario texts through read_scenario and checks the Scenario, errors and warnings
// that come out. Most tests go through the fixture's read, which starts from a base, and compare
// the result as text from describe_input or describe_interface; tests that need their own loader,
// row limit or used Messages call read_scenario directly. Tables of cases hold one text per row
// and run in one loop, with the text traced on failure. A refused text must leave the setup equal
// to its base, so refusal tests check the setup as well as the message.
struct Accepted {
  const char* text;
  int input;
  const char* description;
};

// The description has one fixed form, whatever was typed: the sensor, then the signal, then the
// faults, so "glitch 0.01 400 sine 0 1 2" comes back with the sine first. Numbers are normalised
// too: +3 becomes 3 and garbage 1 becomes 0x0001. "healthy" drops the faults of earlier lines
// before the ones after it on its own line are added.
TEST(ScenarioReader, InputLinesSetWhatTheyName) {
  const Accepted cases[] = {
      {"input A0 constant 1.75", 0, "input A0 sensor 0 constant 1.75"},
      {"input 1 sensor 18", 1, "input A1 sensor 18 raw 0"},
      {"input b0 sensor 0x12340008 raw 4095", 2, "input B0 sensor 0x12340008 raw 4095"},
      {"INPUT B1 SINE 0 4 20", 3, "input B1 sensor 0 sine 0 4 20"},
      {"input C0 ramp -2 2 10 sensor 8", 4, "input C0 sensor 8 ramp -2 2 10"},
      {"input C1 noise +3 0.05", 5, "input C1 sensor 0 noise 3 0.05"},
      {"input D0 follows output 1", 6, "input D0 sensor 0 follows output 1"},
      {"input D1 follows OUTPUT 0", 7, "input D1 sensor 0 follows output 0"},
      {"\tinput   7\traw 0xFFFFFFFF   # the top\r", 7, "input D1 sensor 0 raw 4294967295"},
      // A '#' straight after a word starts a comment too; in double quotes it is a character.
      {"input A0 raw 5#note", 0, "input A0 sensor 0 raw 5"},
      {"input A0 constant 1.5#V", 0, "input A0 sensor 0 constant 1.5"},
      {"input A0 replay \"take#2.csv\"#a comment", 0,
       "input A0 sensor 0 replay \"take#2.csv\" hold step"},
      {"input A0 constant 1e-3", 0, "input A0 sensor 0 constant 0.001"},
      {"input A0 constant -1000", 0, "input A0 sensor 0 constant -1000"},
      {"input A0 sine 0 1 0.001", 0, "input A0 sensor 0 sine 0 1 0.001"},
      // Faults, alone or with a signal, in any order.
      {"input A0 stuck", 0, "input A0 sensor 0 raw 0 stuck"},
      {"input A0 glitch 0.01 400 sine 0 1 2", 0, "input A0 sensor 0 sine 0 1 2 glitch 0.01 400"},
      {"input A0 garbage 0xABCD", 0, "input A0 sensor 0 raw 0 garbage 0xABCD"},
      {"input A0 garbage RANDOM unclamped", 0, "input A0 sensor 0 raw 0 garbage random unclamped"},
      {"input A0 unclamped stuck glitch 1 65535", 0,
       "input A0 sensor 0 raw 0 stuck glitch 1 65535 unclamped"},
      {"input A0 stuck glitch 0.5 3\ninput A0 healthy garbage 1", 0,
       "input A0 sensor 0 raw 0 garbage 0x0001"},
      // A later line changes only what it names.
      {"input A0 sensor 5\ninput A0 constant 2", 0, "input A0 sensor 5 constant 2"},
      {"input A0 stuck\ninput A0 constant 2", 0, "input A0 sensor 0 constant 2 stuck"},
      // A replay, its column and its modes.
      {"input A0 replay run.csv", 0, "input A0 sensor 0 replay run.csv hold step"},
      {"input A1 replay \"a file.csv\" B1 loop linear", 1,
       "input A1 sensor 0 replay \"a file.csv\" B1 loop linear"},
      {"input A1 replay run.csv LINEAR stuck", 1,
       "input A1 sensor 0 replay run.csv hold linear stuck"},
  };
  // A replay without a column takes that of the input it is set on, so run.csv needs A1 as well as
  // A0 for the lines that replay it on A1.
  const testing::Files files = {{"run.csv", "time_s,A0_points,A1_points,B1_V\n0,1,2,0\n"},
                                {"a file.csv", "time_s,A0_points,A1_points,B1_V\n0,1,2,0\n"},
                                {"take#2.csv", "time_s,A0_points\n0,1\n"}};
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    testing::Read r = read(c.text, files);
    EXPECT_TRUE(r.accepted) << r.errors.text();
    EXPECT_EQ(describe_input(r.scenario.start, c.input), c.description);
  }
}

struct InterfaceCase {
  const char* text;
  // Empty when the interface is back at its defaults.
  const char* description;
};

// describe_interface writes just what differs from the defaults, so "latency 0", "output 0 works"
// or an unplug followed by a plug leave an empty text. "unplugged code 7" names no reading and
// keeps the default one, 0xFFFFFFFF.
TEST(ScenarioReader, InterfaceLinesSetTheInterface) {
  const InterfaceCase cases[] = {
      {"unplug", "unplug\n"},
      {"unplug\nplug", ""},
      {"unplugged reading 0 code 0x12345678", "unplugged reading 0 code 0x12345678\n"},
      {"unplugged code 7", "unplugged reading 0xFFFFFFFF code 7\n"},
      {"latency 5", "latency 5\n"},
      {"latency 5 2", "latency 5 2\n"},
      {"latency 0", ""},
      {"output 1 ignores", "output 1 ignores\n"},
      {"output 0 IGNORES\noutput 0 works", ""},
      {"unplug\nlatency 20 20\noutput 0 ignores", "unplug\nlatency 20 20\noutput 0 ignores\n"},
  };
  for (const InterfaceCase& c : cases) {
    SCOPED_TRACE(c.text);
    testing::Read r = read(c.text);
    EXPECT_TRUE(r.accepted) << r.errors.text();
    EXPECT_EQ(describe_interface(r.scenario.start), c.description);
  }
  // The seed is checked on the setup itself. 4294967295 is the highest that 32 bits hold, and must
  // not be refused or wrapped.
  EXPECT_EQ(read("seed 7").scenario.start.seed, 7u);
  EXPECT_EQ(read("seed 4294967295").scenario.start.seed, 4294967295u);
}

TEST(ScenarioReader, CommentsBlankLinesAndLineEnds) {
  // The commented-out input line must leave A0 at the base's raw 0, and the carriage returns
  // before the line ends must not become part of a word.
  testing::Read r = read("# a comment\n\n   \r\n#input A0 raw 9\r\ninput A1 raw 3\r\n");
  EXPECT_TRUE(r.accepted);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_EQ(describe_input(r.scenario.start, 0), "input A0 sensor 0 raw 0");
  EXPECT_EQ(describe_input(r.scenario.start, 1), "input A1 sensor 0 raw 3");
  // Unlike a replay file, a scenario whose last line has no line end still has that line applied.
  EXPECT_EQ(describe_input(read("input A0 raw 5").scenario.start, 0), "input A0 sensor 0 raw 5");
}

TEST(ScenarioReader, WordsAreSeparatedByAnyBlank) {
  // The loop variable hides the fixture's blank() in here. read(line) still gets its base from
  // that function, because a default argument is bound where it is declared.
  for (const char* blank : {" ", "\t", "\r", "\f", "\v", " \t\r\f\v"}) {
    // Traced as a character code, since the blanks themselves would not show in a failure message.
    // The mixed case traces as 32, its first character.
    SCOPED_TRACE(static_cast<int>(blank[0]));
    std::string line = std::string("input") + blank + "A0" + blank + "raw" + blank + "5" + blank;
    testing::Read r = read(line);
    EXPECT_TRUE(r.accepted) << r.errors.text();
    EXPECT_EQ(describe_input(r.scenario.start, 0), "input A0 sensor 0 raw 5");
  }
}

TEST(ScenarioReader, EachReadingStartsItsMessagesAfresh) {
  Scenario scenario = blank();
  Messages errors("errors"), warnings("warnings");
  errors.add("an error of an earlier reading");
  warnings.add("a warning of an earlier reading");
  // No line here replays a file, so the loader may be null. The messages put in beforehand must be
  // gone even though the caller passes the same objects again.
  ASSERT_TRUE(read_scenario("seed 1\nseed 2\n", blank(), nullptr, scenario, errors, warnings));
  EXPECT_EQ(errors.text(), "");
  EXPECT_EQ(warnings.text(), "line 2: seed is also set on line 1; both apply, in order\n");
  // A refused reading clears too: the seed warning of the accepted one before it must not survive
  // next to the new error.
  ASSERT_FALSE(read_scenario("bogus\n", blank(), nullptr, scenario, errors, warnings));
  EXPECT_EQ(errors.count(), 1);
  EXPECT_EQ(warnings.text(), "");
}

TEST(ScenarioReader, AReplayFileMayTakeUpToItsLimit) {
  // A file of exactly the limit is read (this one then fails at its first line, at once); one
  // byte more is refused unread.
  for (size_t size : {kReplayFileLimit, kReplayFileLimit + 1}) {
    SCOPED_TRACE(size);
    FileLoader sized = [size](const std::string&, std::string& contents, std::string&) {
      contents.assign(size, 'x');
      // The line end makes the first line a whole one. Without it the file would be refused for
      // having no whole line, and not for its first column.
      contents.back() = '\n';
      return true;
    };
    Scenario scenario = blank();
    Messages errors("errors"), warnings("warnings");
    EXPECT_FALSE(
        read_scenario("input A0 replay big.csv", blank(), sized, scenario, errors, warnings));
    ASSERT_EQ(errors.count(), 1);
    // Of the two line numbers in the message, the first is the scenario's line and the second the
    // line inside the replayed file.
    EXPECT_EQ(errors.shown()[0], size == kReplayFileLimit
                                     ? "line 1: cannot replay 'big.csv': line 1: the first column "
                                       "is not time_s: this is neither a record of the simulator "
                                       "nor the output of probe watch --csv"
                                     : "line 1: cannot replay 'big.csv': it is over the limit of "
                                       "64 MiB");
  }
}

// A loader of files from memory that counts the loads of each name.
struct CountingFiles {
  testing::Files files;
  // Starts empty, so a test needs to give the files and nothing else.
  std::map<std::string, int> loads = {};
  FileLoader loader() {
    // Holds a pointer to this object, so the object must outlive the loader. In return, copies of
    // the loader add to the same counts, which the test reads afterwards.
    return [this](const std::string& name, std::string& contents, std::string& why) {
      // Counted before the lookup, so a name that is not there counts as a load as well.
      ++loads[name];
      return testing::loader(files)(name, contents, why);
    };
  }
};

TEST(ScenarioReader, EachFileReplayedIsLoadedOnceAndEachOfItsTracksReadOnce) {
  CountingFiles files{{{"run.csv", "time_s,A0_points,A1_points\n0,1,2\n1,3,4\n"},
                       {"other.csv", "time_s,A0_points\n0,9\n"}}};
  std::string text;
  for (int input = 0; input < kInputCount; ++input) {
    // The column is named, so the eight inputs ask for the same track. Left out, each input would
    // look for its own column, and run.csv has just A0 and A1.
    text += "input " + std::to_string(input) + " replay run.csv A0\n";
  }
  text += "at 5 input A1 replay run.csv A1 loop\nat 6 input A1 replay other.csv A0\n";
  text += "at 7 input A0 replay run.csv\n";  // no column: A0's own, the same track
  Scenario scenario = blank();
  Messages errors("errors"), warnings("warnings");
  ASSERT_TRUE(read_scenario(text, blank(), files.loader(), scenario, errors, warnings))
      << errors.text();
  // Ten lines name run.csv, some at the start and some scheduled, some for A0 and some for A1, and
  // still it is loaded once.
  EXPECT_EQ(files.loads, (std::map<std::string, int>{{"run.csv", 1}, {"other.csv", 1}}));
  const auto& a0 = scenario.start.inputs[0].signal.replay.track;
  for (const InputSetup& input : scenario.start.inputs) {
    // Compares the handles and not their contents: equal values in separate copies would not pass.
    EXPECT_EQ(input.signal.replay.track, a0);  // one track for the eight lines
  }
  EXPECT_EQ(a0->values, (std::vector<uint32_t>{1, 3}));
  sim::Setup later = scenario.start;
  ASSERT_EQ(scenario.changes.size(), 3u);
  for (const TimedChange& change : scenario.changes) {
    sim::Setup before = later;
    // Changes are applied one after another to the same setup, as in a run, so each builds on
    // those before it. The copy taken first keeps what A0 played before the change at 7 s.
    change.apply(later);
    // The change at 7 s is on A0, the other two are on A1.
    const Signal& signal = later.inputs[change.seconds == 7 ? 0 : 1].signal;
    if (change.seconds == 5) {
      EXPECT_EQ(signal.replay.track->values, (std::vector<uint32_t>{2, 4}));
    } else if (change.seconds == 6) {
      EXPECT_EQ(signal.replay.track->values, (std::vector<uint32_t>{9}));
    } else {
      EXPECT_EQ(signal.replay.track, a0);
      // The track and the modes are the same as before, yet the signals must differ. If they
      // compared equal, the new line could not be told from the old one and the replay would not
      // start again.
      EXPECT_FALSE(signal == before.inputs[0].signal);  // its own line: it starts again
    }
  }
}

// Each track here has three rows. Tracks of two files, or of two columns in one file, add up to 6,
// which fits a limit of 6 and breaks a limit of 5 on the second line, where the sum goes over. A
// single track above the limit gets the same message on its own line.
TEST(ScenarioReader, TheReplaysOfAScenarioHoldAtMostTheRowLimitTogether) {
  const testing::Files files = {{"a.csv", "time_s,A0_points,A1_points\n0,1,1\n1,2,2\n2,3,3\n"},
                                {"b.csv", "time_s,A0_points\n0,1\n1,2\n2,3\n"}};
  const struct {
    const char* text;
    // Passed in place of the default limit, so files of three rows are enough to reach it.
    size_t limit;
    const char* error;  // "" when accepted
  } cases[] = {
      // Lines that share a track count it once.
      {"input A0 replay a.csv A0\ninput A1 replay a.csv A0\nat 9 input B0 replay a.csv A0\n", 3,
       ""},
      {"input A0 replay a.csv\ninput A1 replay b.csv A0\n", 6, ""},
      {"input A0 replay a.csv\ninput A1 replay b.csv A0\n", 5,
       "line 2: cannot replay 'b.csv': the replays of this scenario hold more than 5 rows "
       "together, the limit for all of them"},
      // Two columns of one file are two tracks.
      {"input A0 replay a.csv A0\ninput A1 replay a.csv A1\n", 5,
       "line 2: cannot replay 'a.csv': the replays of this scenario hold more than 5 rows"},
      {"input A0 replay a.csv A0\n", 2,
       "line 1: cannot replay 'a.csv': the replays of this scenario hold more than 2 rows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Scenario scenario = blank();
    Messages errors("errors"), warnings("warnings");
    bool accepted =
        read_scenario(c.text, blank(), testing::loader(files), scenario, errors, warnings, c.limit);
    // An empty expected error stands for acceptance, so the two must agree in both directions.
    EXPECT_EQ(accepted, *c.error == 0);
    if (*c.error != 0) {
      ASSERT_EQ(errors.count(), 1) << errors.text();
      EXPECT_EQ(errors.shown()[0].rfind(c.error, 0), 0u) << errors.shown()[0];
    }
  }
}

// The loader throws in the middle of the reading, once as a failed allocation and once as a string
// grown beyond its maximum length. Both exceptions must stop inside read_scenario and come out as
// a refusal.
TEST(ScenarioReader, MemoryTheProcessCannotGiveRefusesTheScenario) {
  for (bool length : {false, true}) {
    // The return type is written out because the body never returns: left to deduction it would be
    // void, which does not fit a FileLoader.
    FileLoader failing = [length](const std::string&, std::string&, std::string&) -> bool {
      if (length) throw std::length_error("too long");
      throw std::bad_alloc();
    };
    Scenario scenario = blank();
    Messages errors("errors"), warnings("warnings");
    // The two seed lines would normally warn of a repeated subject. The empty warnings below show
    // that what was gathered before the memory ran out is dropped.
    EXPECT_FALSE(read_scenario("seed 1\nseed 2\ninput A0 replay big.csv\n", blank(), failing,
                               scenario, errors, warnings));
    // The message has no line number, since it is about the whole scenario and replaces whatever
    // was found so far.
    EXPECT_EQ(errors.text(),
              "there is not enough memory in this process to read the scenario and its "
              "replays\n");
    EXPECT_EQ(warnings.text(), "");
    EXPECT_EQ(describe_input(scenario.start, 0), "input A0 sensor 0 raw 0");  // as it was
  }
}

TEST(ScenarioReader, AReplayCutMidLineWarnsOnceWithBothLines) {
  testing::Read r = read("input A0 replay cut.csv\ninput A1 replay cut.csv A0\n",
                         {{"cut.csv", "time_s,A0_points\n0,5\n1,6"}});
  ASSERT_TRUE(r.accepted) << r.errors.text();
  EXPECT_EQ(r.warnings.text(),
            "line 1: replay 'cut.csv': its last line, line 3, has no line end (a file cut while "
            "it was written?): that line is ignored\n");
  // The row at 1 s is left out for the second input as well, and 5 alone remains.
  EXPECT_EQ(r.scenario.start.inputs[1].signal.replay.track->values, std::vector<uint32_t>{5});
}

TEST(ScenarioReader, ReplayErrorsTakeTheirPlaceInTheOrderOfTheLines) {
  CountingFiles files{{{"run.csv", "time_s,A0_points\n0,1\n"}}};
  Scenario scenario = blank();
  Messages errors("errors"), warnings("warnings");
  // Five lines fail in five ways: a missing file, an unknown word, a missing column, a fault given
  // twice and two modes that exclude each other. Two of the errors can be found just by opening a
  // file, the other three from the line alone.
  EXPECT_FALSE(
      read_scenario("input A0 replay none.csv\nbogus\ninput A1 replay run.csv Z9\n"
                    "input B1 replay other.csv A0 stuck stuck\ninput B0 replay run.csv loop hold\n",
                    blank(), files.loader(), scenario, errors, warnings));
  ASSERT_EQ(errors.count(), 5) << errors.text();
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(errors.shown()[i].rfind("line " + std::to_string(i + 1) + ": ", 0), 0u)
        << errors.shown()[i];
  }
  // A line with an error of its own loads nothing (other.csv); run.csv is loaded once.
  EXPECT_EQ(files.loads, (std::map<std::string, int>{{"none.csv", 1}, {"run.csv", 1}}));
}

TEST(ScenarioReader, AtLinesAreScheduledInTheOrderOfTheirTimes) {
  testing::Read r = read(
      "at 10 plug\n"
      "at 2.5 input A0 constant 1   # a comment\n"
      "unplug\n"
      "at 10 input B0 replay \"my run.csv\"\n"
      "AT 0 latency 3\n",
      {{"my run.csv", "time_s,B0_points\n0,1\n"}});
  ASSERT_TRUE(r.accepted) << r.errors.text();
  EXPECT_TRUE(r.scenario.start.unplugged);  // the plain line applies from the start
  ASSERT_EQ(r.scenario.changes.size(), 4u);
  const struct {
    double seconds;
    int line;
    const char* text;
  } expected[] = {{0, 5, "latency 3"},
                  {2.5, 2, "input A0 constant 1"},
                  {10, 1, "plug"},
                  {10, 4, "input B0 replay \"my run.csv\""}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(r.scenario.changes[i].seconds, expected[i].seconds);
    EXPECT_EQ(r.scenario.changes[i].line, expected[i].line);
    // The kept text is the line without its "at T" and without its comment, while the quotes
    // around a file name stay.
    EXPECT_EQ(r.scenario.changes[i].text, expected[i].text);
  }
  sim::Setup setup = r.scenario.start;
  // Index 2 is the plug at 10 s, applied to a start that the plain line left unplugged.
  r.scenario.changes[2].apply(setup);
  EXPECT_FALSE(setup.unplugged);
  // Over a base with a schedule of its own, the base's changes come first at equal times,
  // so that the file's own line has the last word.
  testing::Read base = read("at 1 input A0 raw 1\nat 3 input A0 raw 3\n");
  ASSERT_TRUE(base.accepted);
  // Both the base and this file set A0 at 1 s. With the base's change first, raw 1 is followed at
  // once by raw 2, and the file's value is the one that lasts until the base's change at 3 s.
  testing::Read over = read("at 1 input A0 raw 2\nat 0.5 plug\n", {}, base.scenario);
  ASSERT_TRUE(over.accepted) << over.errors.text();
  std::vector<std::string> order;
  for (const TimedChange& change : over.scenario.changes) order.push_back(change.text);
  EXPECT_EQ(order, (std::vector<std::string>{"plug", "input A0 raw 1", "input A0 raw 2",
                                             "input A0 raw 3"}));
}

struct Refused {
  const char* line;
  const char* message;
};

// A word that is no number, one outside the range and one too large or too small for a double get
// different messages. A sign goes with decimal numbers alone: -1 is a whole number out of range,
// whereas -0x1 is not a whole number. A range may depend on another word, as with "latency 5 6",
// where the jitter may not pass the latency of 5. A very long word is shortened and its length
// given.
TEST(ScenarioReader, EachUnreadableLineSaysWhy) {
  const Refused cases[] = {
      {"bogus",
       "unknown line 'bogus' (expected input, seed, at, unplug, plug, unplugged, latency or "
       "output)"},
      {"input", "'input' needs an input: 0..7 or A0 A1 B0 B1 C0 C1 D0 D1"},
      {"input 9 constant 1", "input '9' is not 0..7 or A0 A1 B0 B1 C0 C1 D0 D1"},
      {"input A2 constant 1", "input 'A2' is not 0..7"},
      {"input A0", "nothing to set: give a sensor code, a signal or a fault"},
      {"input A0 sinus 1 2 3",
       "unknown word 'sinus' (expected sensor, constant, sine, ramp, noise, follows, raw, "
       "replay, stuck, glitch, garbage, unclamped or healthy)"},
      {"input A0 sine 1 2", "'sine' needs mean volts, amplitude volts and period seconds"},
      {"input A0 sine 0 1 0", "period seconds '0' is outside 0.001..1000000"},
      {"input A0 ramp 0 1 -2", "period seconds '-2' is outside 0.001..1000000"},
      {"input A0 sine 0 1 1e7", "period seconds '1e7' is outside 0.001..1000000"},
      {"input A0 constant 2,5", "a voltage '2,5' is not a number (use a point: 2.5)"},
      {"input A0 constant inf", "a voltage 'inf' is not a number"},
      {"input A0 constant 1e999",
       "a voltage '1e999' is a number too large to hold (beyond about 1.8e308)"},
      {"input A0 constant -1e-400", "a voltage '-1e-400' is a number too close to 0 to hold"},
      {"input A0 constant "
       "0.0000000000000000000000000000000000000000000000000000000000000000000000x",
       "a voltage '0.00000000000000000000000000000000000000...' (73 characters) is not a number"},
      {"at 1e-99999999999999999999 unplug",
       "time '1e-99999999999999999999' is a number too "
       "close to 0"},
      {"input A0 constant 1e99999999999999999999",
       "a voltage '1e99999999999999999999' is a "
       "number too large"},
      {"input A0 constant 1e300", "a voltage '1e300' is outside -1000..1000"},
      {"input A0 noise 0 -1001", "amplitude volts '-1001' is outside -1000..1000"},
      {"input A0 constant", "'constant' needs a voltage"},
      {"input A0 raw", "'raw' needs a driver reading"},
      {"input A0 raw -1", "raw reading '-1' is a whole number outside 0..4294967295"},
      {"input A0 raw 4294967296",
       "raw reading '4294967296' is a whole number outside "
       "0..4294967295"},
      {"input A0 raw 0x100000000", "raw reading '0x100000000' is a whole number outside"},
      {"input A0 raw -0x1", "raw reading '-0x1' is not a whole number 0..4294967295"},
      {"input A0 raw 1.5", "raw reading '1.5' is not a whole number 0..4294967295"},
      // '#' starts a comment even straight after a word: what is before it is read alone.
      {"input A0 raw 5x#note", "raw reading '5x' is not a whole number"},
      {"input A0 sensor", "'sensor' needs a sensor code"},
      {"input A0 sensor 1 sensor 2", "two sensor codes"},
      {"input A0 sensor x", "sensor code 'x' is not a whole number 0..4294967295"},
      {"input A0 constant 1 constant 2", "two signals for one input ('constant')"},
      {"input A0 follows 1", "write 'follows output 0' or 'follows output 1'"},
      {"input A0 follows output 2", "output '2' is not 0 or 1"},
      {"input A0 stuck stuck", "two 'stuck' clauses"},
      {"input A0 glitch 0.1", "'glitch' needs a rate (share of readings, 0..1) and a size"},
      {"input A0 glitch 2 5", "glitch rate '2' is outside 0..1"},
      {"input A0 glitch 0.1 0", "glitch size '0' is outside 1..65535"},
      {"input A0 glitch 0.1 65536", "glitch size '65536' is outside 1..65535"},
      {"input A0 glitch 0.1 2.5", "glitch size '2.5' is not a whole number of points"},
      {"input A0 garbage", "'garbage' needs the upper 16 bits (0..65535, or random)"},
      {"input A0 garbage 65536", "garbage '65536' is not 0..65535 (0xFFFF) or random"},
      {"input A0 stuck healthy", "'healthy' clears the faults: write it once, before any fault"},
      {"input A0 glitch 0.1 5 healthy", "'healthy' clears the faults: write it once"},
      {"input A0 garbage 1 healthy", "'healthy' clears the faults: write it once"},
      {"input A0 unclamped healthy", "'healthy' clears the faults: write it once"},
      {"input A0 healthy healthy", "'healthy' clears the faults: write it once"},
      {"input A0 replay", "'replay' needs a file to replay"},
      {"input A0 replay none.csv", "cannot replay 'none.csv': no such file"},
      {"input A0 replay run.csv loop hold", "a replay takes one of hold and loop"},
      {"input A0 replay run.csv step linear", "a replay takes one of step and linear"},
      {"input A0 replay run.csv Z9",
       "cannot replay 'run.csv': no column 'Z9' (the header has "
       "time_s, A0_points)"},
      {"input A0 replay \"run.csv", "a double quote is not closed"},
      {"seed", "write 'seed N' with a whole number N, 0..4294967295"},
      {"seed -1", "write 'seed N' with a whole number N"},
      {"seed 4294967296", "write 'seed N' with a whole number N"},
      {"unplug now", "'unplug' takes nothing after it"},
      {"unplugged", "write 'unplugged reading R code C' (either or both)"},
      {"unplugged reading", "'reading' needs a driver result 0..4294967295"},
      {"unplugged reading -3", "reading '-3' is a whole number outside 0..4294967295"},
      {"unplugged code 1 code 2", "two 'code' values"},
      {"unplugged volts 1", "unknown word 'volts' (write 'unplugged reading R code C')"},
      {"latency", "write 'latency MS' or 'latency MS JITTER'"},
      {"latency 10001", "latency '10001' is outside 0..10000 milliseconds"},
      {"latency -1", "latency '-1' is outside 0..10000 milliseconds"},
      {"latency 5 6", "jitter '6' is outside 0..5 milliseconds (at most the latency)"},
      {"latency 5 1 2", "write 'latency MS' or 'latency MS JITTER'"},
      {"output 2 ignores", "output '2' is not 0 or 1"},
      {"output 1 sleeps", "output 1 'sleeps': write 'ignores' or 'works'"},
      {"output 1", "write 'output N ignores' or 'output N works'"},
      {"at", "write 'at T LINE': a time in seconds, then a line"},
      {"at 5", "write 'at T LINE': a time in seconds, then a line"},
      {"at -1 unplug", "time '-1' is outside 0..1000000000 seconds"},
      {"at 1e10 unplug", "time '1e10' is outside 0..1000000000 seconds"},
      {"at soon unplug", "time 'soon' is not a number"},
      {"at 1 at 2 unplug", "'at' cannot schedule another 'at'"},
      {"at 1 input A0 sine 1", "'sine' needs mean volts"},
  };
  // none.csv is left out and run.csv has no Z9, which two of the cases rely on.
  const testing::Files files = {{"run.csv", "time_s,A0_points\n0,1\n"}};
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.line);
    Scenario before = blank();
    // The bad line comes second, after a good one. That makes its line number worth checking and
    // gives the refusal something it must not apply.
    testing::Read r = read(std::string("input D1 raw 7\n") + c.line + "\n", files, before);
    EXPECT_FALSE(r.accepted);
    // One mistake must give one message, with no further errors following from the same line.
    ASSERT_EQ(r.errors.count(), 1) << r.errors.text();
    const std::string& message = r.errors.shown()[0];
    EXPECT_EQ(message.rfind(std::string("line 2: ") + c.message, 0), 0u) << message;
    // Nothing of the file applies, not even its good first line.
    EXPECT_EQ(describe_input(r.scenario.start, 7), "input D1 sensor 0 raw 0");
  }
}

TEST(ScenarioReader, AFileWithErrorsIsNotAppliedAtAll) {
  Scenario before = default_scenario();
  // The good lines cover an input, the interface, the schedule and the latency, so a part applied
  // early would show in one of the checks below. The error is on the last line, when the others
  // have already been read.
  std::string text = "input A0 raw 100\nunplug\nat 1 plug\nlatency 9\ninput B1 bogus\n";
  testing::Read r = read(text, {}, before);
  EXPECT_FALSE(r.accepted);
  EXPECT_EQ(r.errors.text(),
            "line 5: unknown word 'bogus' (expected sensor, constant, sine, "
            "ramp, noise, follows, raw, replay, stuck, glitch, garbage, "
            "unclamped or healthy)\n");
  // Compared with the base and not with a fixed text, so changing the built-in inputs does not
  // break this test.
  EXPECT_EQ(describe_input(r.scenario.start, 0), describe_input(before.start, 0));
  EXPECT_FALSE(r.scenario.start.unplugged);
  EXPECT_EQ(r.scenario.start.latency_ms, 0.0);
  EXPECT_TRUE(r.scenario.changes.empty());
}

TEST(ScenarioReader, MessagesStopAfterTenAndCountTheRest) {
  std::string text;
  for (int i = 0; i < 30; ++i) text += "bogus\n";
  testing::Read r = read(text);
  // count() goes on past the ten messages that are kept, which is how text() knows that 30 - 10 =
  // 20 are left to mention.
  EXPECT_EQ(r.errors.count(), 30);
  ASSERT_EQ(r.errors.shown().size(), 10u);
  EXPECT_EQ(r.errors.shown()[9].rfind("line 10: unknown line 'bogus'", 0), 0u);
  std::string shown = r.errors.text();
  const std::string end = "\nand 20 more errors\n";
  // Compares the end of the text. If the text were shorter than the expected end, the unsigned
  // difference would wrap and substr would throw, so the test would still fail.
  EXPECT_EQ(shown.substr(shown.size() - end.size()), end) << shown;
}

TEST(ScenarioReader, RepeatedSubjectsWarnWithBothLinesAndBothApply) {
  testing::Read r = read(
      "input A0 sensor 5\n"
      "seed 3\n"
      "input A0 constant 1\n"
      "at 2 unplug\n"
      "at 2 plug\n"
      "at 3 unplug\n"
      "seed 4\n"
      "input a0 stuck\n");
  EXPECT_TRUE(r.accepted);
  EXPECT_EQ(r.warnings.text(),
            "line 3: input A0 is also set on line 1; both apply, in order\n"
            "line 5: at 2 s, unplug/plug is also set on line 4; both apply, in order\n"
            "line 7: seed is also set on line 2; both apply, in order\n"
            "line 8: input A0 is also set on line 1; both apply, in order\n");
  // The three lines add up: each changed a different part of A0, and none reset the others. For
  // the seed, where they do clash, the later line wins.
  EXPECT_EQ(describe_input(r.scenario.start, 0), "input A0 sensor 5 constant 1 stuck");
  EXPECT_EQ(r.scenario.start.seed, 4u);
}

// The one line that sets something ends exactly at the limit, so a reader that stopped early or
// cut its last block would miss it.
TEST(ScenarioReader, ALineAnywhereInAFileUpToTheLimitApplies) {
  const std::string last = "input A0 constant 4.5\n";
  std::string padding = "# padding #########################################################\n";
  std::string text;
  while (text.size() + padding.size() + last.size() <= kScenarioFileLimit) text += padding;
  // The loop stops when one more padding line would go over, so the gap is shorter than a padding
  // line and may be 0.
  size_t gap = kScenarioFileLimit - last.size() - text.size();  // a last comment fills it
  // The line end takes one byte of the gap, so a gap of 1 is just a blank line. At 0 there is
  // nothing to fill, and gap - 1 would wrap to a huge length.
  if (gap > 0) text += std::string(gap - 1, '#') + "\n";
  text += last;
  ASSERT_EQ(text.size(), kScenarioFileLimit);
  testing::Read r = read(text);
  EXPECT_TRUE(r.accepted) << r.errors.text();
  EXPECT_EQ(describe_input(r.scenario.start, 0), "input A0 sensor 0 constant 4.5");

  // One line end more makes 1048577 bytes. It changes nothing in what the text says, so the size
  // alone refuses it.
  testing::Read over = read(text + "\n");
  EXPECT_FALSE(over.accepted);
  EXPECT_EQ(over.errors.text(),
            "the file is 1048577 bytes, over the limit of 1 MiB (1048576 bytes) for a scenario\n");
  EXPECT_EQ(describe_input(over.scenario.start, 0), "input A0 sensor 0 raw 0");
  EXPECT_EQ(refuse_size(kScenarioFileLimit), "");
  // 3 GiB is 3221225472, above what a signed 32-bit integer holds. A size squeezed into one would
  // turn negative and pass as below the limit.
  EXPECT_NE(refuse_size(uint64_t{3} << 30), "");
}

struct Encoding {
  const char* name;
  // A std::string, because several cases contain NUL bytes, at which a plain C string would end.
  std::string bytes;
  const char* message;  // "" when accepted
};

TEST(ScenarioReader, TakesUtf8WithOrWithoutAMarkAndRefusesOtherEncodingsInOneMessage) {
  // Bytes that are neither text nor UTF-16. With a letter at offset 0, the first byte to complain
  // about is at offset 1, which the message has to name.
  std::string binary(200, '\x01');
  binary[0] = 'i';
  // The lengths given with the literals keep the NUL bytes: the marked UTF-16 texts are 2 + 5 * 2
  // = 12 bytes. "input A0 raw 9" and its line end take offsets 0 to 14, so the added NUL is at 15.
  // UTF-16 without a mark must still be named as such and not as binary. A Latin-1 byte in a
  // comment is no valid UTF-8, yet it is let through.
  const Encoding cases[] = {
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFinput A0 raw 9\n", ""},
      {"UTF-8 comments", "input A0 raw 9  # Thermomètre, 20 °C\n", ""},
      {"Latin-1 comment bytes", "input A0 raw 9  # Thermom\xE8tre\n", ""},
      {"UTF-16 little-endian", std::string("\xFF\xFEi\0n\0p\0u\0t\0", 12),
       "the file is UTF-16 text: save it as UTF-8"},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0i\0n\0p\0u\0t", 12), "the file is UTF-16 text"},
      {"UTF-16 without a mark", std::string("i\0n\0p\0u\0t\0", 10), "the file is UTF-16 text"},
      {"binary", binary, "the file is not a text file (byte 0x01 at offset 1)"},
      {"a NUL at the end", std::string("input A0 raw 9\n\0", 16),
       "the file is not a text file (byte 0x00 at offset 15)"},
  };
  for (const Encoding& c : cases) {
    SCOPED_TRACE(c.name);
    testing::Read r = read(c.bytes);
    if (*c.message == 0) {
      EXPECT_TRUE(r.accepted) << r.errors.text();
      EXPECT_EQ(describe_input(r.scenario.start, 0), "input A0 sensor 0 raw 9");
    } else {
      EXPECT_FALSE(r.accepted);
      // One message for the whole file, and not one for each line of unreadable bytes.
      ASSERT_EQ(r.errors.count(), 1) << r.errors.text();
      EXPECT_EQ(r.errors.shown()[0].rfind(c.message, 0), 0u) << r.errors.shown()[0];
    }
  }
}

TEST(ScenarioReader, BuiltInInputsReadCleanlyAndDescribeThemselves) {
  // The base is a plain Scenario and not the fixture's blank one, so the inputs described below
  // owe nothing to the test's own setup.
  testing::Read r = read(kBuiltinScenario, {}, Scenario{});
  EXPECT_TRUE(r.accepted);
  EXPECT_TRUE(r.errors.empty());
  EXPECT_TRUE(r.warnings.empty());
  const char* expected[kInputCount] = {
      "input A0 sensor 31 sine 0 4 20",     "input A1 sensor 8 ramp -2 2 10",
      "input B0 sensor 18 sine 1.2 0.3 60", "input B1 sensor 28 constant 1.75",
      "input C0 sensor 12 noise 3 0.05",    "input C1 sensor 255 follows output 1",
      "input D0 sensor 55 noise -1 0.5",    "input D1 sensor 1 sine -0.5 0.1 30",
  };
  Scenario defaults = default_scenario();
  for (int i = 0; i < kInputCount; ++i) {
    EXPECT_EQ(describe_input(r.scenario.start, i), expected[i]);
    // The same list is held against default_scenario(), so the built-in text and the scenario that
    // the simulator starts from cannot drift apart.
    EXPECT_EQ(describe_input(defaults.start, i), expected[i]);
  }
  // Empty means that the built-in inputs leave the interface at its defaults: plugged in, no
  // latency, both outputs working.
  EXPECT_EQ(describe_interface(defaults.start), "");
}

TEST(ScenarioDescriber, DescriptionsReadBackAsTheSameSetup) {
  // Sets faults, a quoted file name, a column, both replay modes and the interface lines away from
  // their defaults. A word that the describer left out or wrote in a form the reader refuses would
  // be found here.
  testing::Read faulty = read(
      "input A0 sensor 0x12340008 sine 0 4 20 stuck glitch 0.25 100 garbage random\n"
      "input B1 replay \"my run.csv\" A0 loop linear unclamped garbage 0xFFFF\n"
      "unplug\nunplugged reading 1 code 2\nlatency 3.5 1\noutput 1 ignores\n",
      {{"my run.csv", "time_s,A0_points\n0,1\n"}});
  ASSERT_TRUE(faulty.accepted) << faulty.errors.text();
  for (const Scenario& scenario : {default_scenario(), faulty.scenario}) {
    std::string all = describe_interface(scenario.start);
    // describe_input gives its line without a line end, so one is added; the interface text
    // already ends its lines itself.
    for (int i = 0; i < kInputCount; ++i) all += describe_input(scenario.start, i) + "\n";
    // Read over the blank base, so whatever comes back was carried by the text. The replayed file
    // has to be given again, because the description holds its name and not its rows.
    testing::Read again = read(all, {{"my run.csv", "time_s,A0_points\n0,1\n"}});
    ASSERT_TRUE(again.accepted) << all << again.errors.text();
    std::string twice = describe_interface(again.scenario.start);
    for (int i = 0; i < kInputCount; ++i) twice += describe_input(again.scenario.start, i) + "\n";
    // Two descriptions are compared, so a setting that describe_input and describe_interface do
    // not write at all would not be noticed here.
    EXPECT_EQ(twice, all);
  }
  // Inputs run from 0 to 7. Just outside that range the description is empty, instead of coming
  // from beyond the array.
  EXPECT_EQ(describe_input(default_scenario().start, -1), "");
  EXPECT_EQ(describe_input(default_scenario().start, 8), "");
}

}  // namespace
}  // namespace esao::sim
