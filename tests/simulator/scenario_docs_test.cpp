// docs/scenario.md shows the table of signals and the built-in inputs as the simulator has
// them: the documentation's list and the code come from one place, and this holds them
// together.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "simulator/builtin_scenario.h"
#include "simulator/signals.h"

namespace esao::sim {
namespace {

std::string docs() {
  std::ifstream file(ESAO_SCENARIO_DOCS, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The rows of the documentation's table of signals, as the table makes them.
std::string signal_rows() {
  std::string rows;
  for (const SignalSyntax& row : signal_syntax()) {
    std::string usage(row.keyword);
    for (int i = 0; i < row.argument_count; ++i) usage += " " + std::string(row.arguments[i].name);
    rows += "| `" + usage + "` | " + std::string(row.reading) + " |\n";
  }
  return rows;
}

TEST(ScenarioDocs, ListEverySignalOfTheTableInItsOrder) {
  std::string text = docs();
  ASSERT_FALSE(text.empty()) << "cannot read " << ESAO_SCENARIO_DOCS;
  std::string table = "| Signal | Reading |\n|---|---|\n" + signal_rows() + "\n";
  EXPECT_NE(text.find(table), std::string::npos)
      << "docs/scenario.md should hold this table of signals:\n"
      << table;
}

TEST(ScenarioDocs, ShowTheBuiltInInputsAsTheSimulatorReadsThem) {
  std::string block = "## Built-in inputs\n\n```\n" + std::string(kBuiltinScenario) + "```\n";
  EXPECT_NE(docs().find(block), std::string::npos)
      << "docs/scenario.md should show the built-in inputs as:\n"
      << block;
}

}  // namespace
}  // namespace esao::sim
