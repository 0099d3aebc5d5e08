// The scenario reader: what each line sets, and the message of each line it cannot read.
#include "simulator/scenario_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "simulator/builtin_scenario.h"
#include "simulator/scenario_describer.h"

namespace esao::sim {
namespace {

// A scenario in which every input reads a raw 0 from sensor 0, so that what a line sets
// shows in the description of its input.
Scenario blank() {
  Scenario scenario;
  for (InputSetup& input : scenario.inputs) input = {0, Signal{SignalKind::kRaw, {0, 0, 0}}};
  return scenario;
}

struct Accepted {
  const char* text;
  int input;
  const char* description;
};

TEST(ScenarioReader, LinesSetWhatTheyName) {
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
      {"input A0 constant 1e-3", 0, "input A0 sensor 0 constant 0.001"},
      // A later line changes only what it names.
      {"input A0 sensor 5\ninput A0 constant 2", 0, "input A0 sensor 5 constant 2"},
      // A line with an error leaves its input as it was.
      {"input A0 sensor 5\ninput A0 sensor 6 sine 1 2", 0, "input A0 sensor 5 raw 0"},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.text);
    Scenario scenario = blank();
    std::string errors;
    apply_scenario(c.text, scenario, errors);
    EXPECT_EQ(describe_input(scenario, c.input), c.description);
  }
}

TEST(ScenarioReader, SeedAndCommentsAndBlankLines) {
  Scenario scenario = blank();
  std::string errors;
  EXPECT_EQ(apply_scenario("# a comment\n\n   \nseed 7\n#input A0 raw 9\n", scenario, errors), 0);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(scenario.seed, 7u);
  EXPECT_EQ(describe_input(scenario, 0), "input A0 sensor 0 raw 0");
}

struct Refused {
  const char* line;
  const char* message;
};

TEST(ScenarioReader, EachUnreadableLineSaysWhy) {
  const Refused cases[] = {
      {"bogus", "unknown line 'bogus' (expected input or seed)"},
      {"input", "'input' needs an input: 0..7 or A0 A1 B0 B1 C0 C1 D0 D1"},
      {"input 9 constant 1", "input '9' is not 0..7 or A0 A1 B0 B1 C0 C1 D0 D1"},
      {"input A2 constant 1", "input 'A2' is not 0..7"},
      {"input A0", "nothing to set: give a sensor code or a signal"},
      {"input A0 sinus 1 2 3",
       "unknown word 'sinus' (expected sensor, constant, sine, ramp, noise, follows or raw)"},
      {"input A0 sine 1 2", "'sine' needs mean volts, amplitude volts and period seconds"},
      {"input A0 sine 0 1 0", "the period of a sine must be above 0 seconds"},
      {"input A0 ramp 0 1 -2", "the period of a ramp must be above 0 seconds"},
      {"input A0 constant 2,5", "'2,5' is not a number (use a point: 2.5)"},
      {"input A0 constant inf", "'inf' is not a number"},
      {"input A0 constant", "'constant' needs a voltage"},
      {"input A0 raw", "'raw' needs a driver reading"},
      {"input A0 raw -1", "raw reading '-1' is not a whole number 0..4294967295"},
      {"input A0 raw 4294967296", "raw reading '4294967296' is not a whole number"},
      {"input A0 sensor", "'sensor' needs a sensor code"},
      {"input A0 sensor 1 sensor 2", "two sensor codes"},
      {"input A0 sensor x", "sensor code 'x' is not a whole number 0..4294967295"},
      {"input A0 constant 1 constant 2", "two signals for one input ('constant')"},
      {"input A0 follows 1", "write 'follows output 0' or 'follows output 1'"},
      {"input A0 follows output 2", "output '2' is not 0 or 1"},
      {"seed", "write 'seed N' with a whole number N"},
      {"seed -1", "write 'seed N' with a whole number N"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.line);
    Scenario scenario = blank();
    std::string errors;
    std::string text = std::string("input D1 raw 7\n") + c.line + "\n";
    EXPECT_EQ(apply_scenario(text, scenario, errors), 1);
    EXPECT_EQ(errors.rfind(std::string("line 2: ") + c.message, 0), 0u) << errors;
    EXPECT_EQ(errors.back(), '\n');
    EXPECT_EQ(describe_input(scenario, 7), "input D1 sensor 0 raw 7");  // line 1 applied
  }
}

TEST(ScenarioReader, CountsEveryUnreadableLine) {
  Scenario scenario = blank();
  std::string errors;
  EXPECT_EQ(apply_scenario("bogus\ninput A0 raw 1\n\ninput 9 raw 1\n", scenario, errors), 2);
  EXPECT_EQ(errors.rfind("line 1: ", 0), 0u);
  EXPECT_NE(errors.find("\nline 4: "), std::string::npos);
}

TEST(ScenarioReader, BuiltInInputsReadCleanlyAndDescribeThemselves) {
  Scenario scenario;
  std::string errors;
  EXPECT_EQ(apply_scenario(kBuiltinScenario, scenario, errors), 0);
  EXPECT_EQ(errors, "");
  const char* expected[kInputCount] = {
      "input A0 sensor 31 sine 0 4 20",     "input A1 sensor 8 ramp -2 2 10",
      "input B0 sensor 18 sine 1.2 0.3 60", "input B1 sensor 28 constant 1.75",
      "input C0 sensor 12 noise 3 0.05",    "input C1 sensor 255 follows output 1",
      "input D0 sensor 55 noise -1 0.5",    "input D1 sensor 1 sine -0.5 0.1 30",
  };
  Scenario defaults = default_scenario();
  for (int i = 0; i < kInputCount; ++i) {
    EXPECT_EQ(describe_input(scenario, i), expected[i]);
    EXPECT_EQ(describe_input(defaults, i), expected[i]);
  }
}

TEST(ScenarioDescriber, DescriptionsReadBackAsTheSameInput) {
  Scenario scenario = default_scenario();
  for (int i = 0; i < kInputCount; ++i) {
    SCOPED_TRACE(i);
    Scenario copy = blank();
    std::string errors;
    std::string line = describe_input(scenario, i);
    EXPECT_EQ(apply_scenario(line, copy, errors), 0) << errors;
    EXPECT_EQ(describe_input(copy, i), line);
  }
  EXPECT_EQ(describe_input(scenario, -1), "");
  EXPECT_EQ(describe_input(scenario, 8), "");
}

}  // namespace
}  // namespace esao::sim
