// docs/scenario.md shows the table of signals and the built-in inputs as the simulator has
// them: the documentation's list and the code come from one place, and this holds them
// together.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "simulator/builtin_scenario.h"
#include "simulator/scenario_reader.h"
#include "simulator/signals.h"
#include "tests/simulator/scenario_fixture.h"

namespace esao::sim {
namespace {

std::string file_text(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string docs() { return file_text(ESAO_SCENARIO_DOCS); }

// Any file an example replays: a watch CSV with a column of points for every input.
testing::Files replayed_files(const std::string& text) {
  std::string csv = "time_s";
  for (const char* label : program_support::kInputLabels)
    csv += std::string(",") + label + "_points";
  csv += "\n0,1,2,3,4,5,6,7,8\n";
  testing::Files files;
  for (size_t at = text.find("replay "); at != std::string::npos;
       at = text.find("replay ", at + 1)) {
    size_t start = at + 7, end = text.find_first_of(" \n", start);
    files[text.substr(start, end - start)] = csv;
  }
  return files;
}

bool starts_statement(const std::string& line) {
  for (const char* keyword : {"input ", "seed ", "at ", "unplug", "plug", "latency ", "output "}) {
    if (line.rfind(keyword, 0) == 0) return true;
  }
  return false;
}

// The rows of the documentation's table of signals, as the table makes them.
std::string signal_rows() {
  std::string rows;
  for (const SignalSyntax& row : signal_syntax()) {
    std::string usage(row.keyword);
    for (int i = 0; i < row.argument_count; ++i) usage += " " + std::string(row.arguments[i].name);
    if (!row.options.empty()) usage += " " + std::string(row.options);
    // A '|' inside a cell of a Markdown table is written "\|".
    std::string cell;
    for (char c : usage) cell += c == '|' ? std::string("\\|") : std::string(1, c);
    rows += "| `" + cell + "` | " + std::string(row.reading) + " |\n";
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

TEST(ScenarioDocs, EveryExampleReadsWithoutAnError) {
  std::string text = docs();
  int examples = 0;
  for (size_t open = text.find("\n```"); open != std::string::npos;
       open = text.find("\n```", open)) {
    // A fence's info string names a block's language (```console for commands); scenario
    // examples have none.
    size_t body = text.find('\n', open + 1);
    ASSERT_NE(body, std::string::npos);
    const bool plain = body == open + 4;
    size_t close = text.find("\n```\n", body);
    ASSERT_NE(close, std::string::npos);
    std::string block = text.substr(body + 1, close + 1 - (body + 1));
    open = close + 4;
    // Scenario examples, not the syntax summary (in capitals), shell sessions or CSV.
    if (!plain || !starts_statement(block) || block.find("INPUT") != std::string::npos) continue;
    ++examples;
    testing::Read r = testing::read(block, replayed_files(block), default_scenario());
    EXPECT_TRUE(r.accepted) << block << r.errors.text();
  }
  EXPECT_GE(examples, 8);
  std::string example = file_text(ESAO_SCENARIO_EXAMPLE);
  ASSERT_FALSE(example.empty());
  testing::Read r = testing::read(example, {}, default_scenario());
  EXPECT_TRUE(r.accepted) << r.errors.text();
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.text();
}

}  // namespace
}  // namespace esao::sim
