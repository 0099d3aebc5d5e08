#include "simulator/scenario_reader.h"

#include <vector>

#include "host_common/inputs.h"
#include "host_common/numbers.h"
#include "host_common/words.h"
#include "simulator/builtin_scenario.h"

namespace esao::sim {
namespace {

using host::quoted;
using host::same_word;

// The words of one line, up to a '#' comment.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  auto is_space = [&](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (i < line.size()) {
    if (line[i] == '#') break;
    if (is_space(line[i])) {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < line.size() && !is_space(line[i]) && line[i] != '#') ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

// The words of a line, read one by one.
class Words {
 public:
  Words(const std::vector<std::string_view>& words, size_t at) : words_(words), at_(at) {}
  bool done() const { return at_ >= words_.size(); }
  std::string_view next() { return words_[at_++]; }
  std::string_view peek() const { return words_[at_]; }
  size_t left() const { return words_.size() - at_; }

 private:
  const std::vector<std::string_view>& words_;
  size_t at_;
};

// Reads one argument of a signal; returns an empty text or why not.
std::string read_argument(const ArgumentSyntax& argument, Words& words, double& value) {
  switch (argument.kind) {
    case ArgumentKind::kVolts:
    case ArgumentKind::kSeconds: {
      std::string_view word = words.next();
      if (!host::read_double(word, value))
        return quoted(word) + " is not a number (use a point: 2.5)";
      return {};
    }
    case ArgumentKind::kDriverResult: {
      std::string_view word = words.next();
      uint32_t result;
      if (!host::read_uint32(word, result)) {
        return "raw reading " + quoted(word) + " is not a whole number 0..4294967295";
      }
      value = result;
      return {};
    }
    case ArgumentKind::kOutput: {
      if (words.left() < 2 || !same_word(words.next(), "output")) {
        return "write 'follows output 0' or 'follows output 1'";
      }
      std::string_view word = words.next();
      int32_t output;
      if (!host::read_int32(word, output) || output < 0 || output >= kOutputCount) {
        return "output " + quoted(word) + " is not 0 or 1";
      }
      value = output;
      return {};
    }
  }
  return {};
}

// "sensor, constant, sine, ..., raw or follows": every word an input line may hold.
std::string input_words() {
  std::string list = "sensor";
  auto signals = signal_syntax();
  for (size_t i = 0; i < signals.size(); ++i) {
    list += i + 1 < signals.size() ? ", " : " or ";
    list += signals[i].keyword;
  }
  return list;
}

// Reads a signal whose keyword has just been read; returns an empty text or why not.
std::string read_signal(const SignalSyntax& syntax, Words& words, Signal& signal) {
  // The names of the arguments, for a message when some are missing.
  std::string needs;
  for (int i = 0; i < syntax.argument_count; ++i) {
    if (i > 0) needs += i + 1 < syntax.argument_count ? ", " : " and ";
    needs += syntax.arguments[i].what;
  }
  Signal read{syntax.kind, {0.0, 0.0, 0.0}};
  for (int i = 0; i < syntax.argument_count; ++i) {
    const ArgumentSyntax& argument = syntax.arguments[i];
    if (words.done()) return quoted(syntax.keyword) + " needs " + needs;
    std::string problem = read_argument(argument, words, read.arguments[i]);
    if (!problem.empty()) return problem;
    if (argument.kind == ArgumentKind::kSeconds && !(read.arguments[i] > 0)) {
      return "the period of a " + std::string(syntax.keyword) + " must be above 0 seconds";
    }
  }
  signal = read;
  return {};
}

// Reads the clauses of an "input" line into `setup`; returns an empty text or why not.
std::string read_input_clauses(Words& words, InputSetup& setup) {
  bool have_sensor = false, have_signal = false;
  while (!words.done()) {
    std::string_view word = words.next();
    if (same_word(word, "sensor")) {
      if (have_sensor) return "two sensor codes";
      if (words.done()) return quoted(word) + " needs a sensor code";
      std::string_view code = words.next();
      if (!host::read_uint32(code, setup.sensor_code)) {
        return "sensor code " + quoted(code) + " is not a whole number 0..4294967295";
      }
      have_sensor = true;
      continue;
    }
    if (have_signal) return "two signals for one input (" + quoted(word) + ")";
    const SignalSyntax* syntax = find_signal(word);
    if (syntax == nullptr) {
      return "unknown word " + quoted(word) + " (expected " + input_words() + ")";
    }
    std::string problem = read_signal(*syntax, words, setup.signal);
    if (!problem.empty()) return problem;
    have_signal = true;
  }
  if (!have_sensor && !have_signal) return "nothing to set: give a sensor code or a signal";
  return {};
}

std::string read_line(const std::vector<std::string_view>& words, Scenario& scenario) {
  if (same_word(words[0], "seed")) {
    if (words.size() != 2 || !host::read_uint32(words[1], scenario.seed)) {
      return "write 'seed N' with a whole number N";
    }
    return {};
  }
  if (same_word(words[0], "input")) {
    if (words.size() < 2) return std::string("'input' needs an input: ") + host::kInputChoices;
    int input = host::input_of(words[1]);
    if (input < 0) return "input " + quoted(words[1]) + " is not " + host::kInputChoices;
    InputSetup setup = scenario.inputs[input];
    Words clauses(words, 2);
    std::string problem = read_input_clauses(clauses, setup);
    if (!problem.empty()) return problem;
    scenario.inputs[input] = setup;
    return {};
  }
  return "unknown line " + quoted(words[0]) + " (expected input or seed)";
}

}  // namespace

Scenario default_scenario() {
  Scenario scenario;
  std::string errors;
  apply_scenario(kBuiltinScenario, scenario, errors);  // a test holds it free of errors
  return scenario;
}

int apply_scenario(std::string_view text, Scenario& scenario, std::string& errors) {
  int error_count = 0;
  int line_number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line_number;
    std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    std::string problem = read_line(words, scenario);
    if (!problem.empty()) {
      ++error_count;
      errors += "line " + std::to_string(line_number) + ": " + problem + "\n";
    }
  }
  return error_count;
}

}  // namespace esao::sim
