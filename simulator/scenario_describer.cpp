#include "simulator/scenario_describer.h"

#include <cstdio>

namespace esao::sim {
namespace {

std::string format_number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string format_argument(ArgumentKind kind, double value) {
  switch (kind) {
    case ArgumentKind::kVolts:
    case ArgumentKind::kSeconds:
      return format_number(value);
    case ArgumentKind::kDriverResult:
      return std::to_string(static_cast<uint32_t>(value));
    case ArgumentKind::kOutput:
      return std::string("output ") + std::to_string(static_cast<int>(value));
  }
  return {};
}

}  // namespace

std::string describe_signal(const Signal& signal) {
  const SignalSyntax& syntax = syntax_of(signal.kind);
  std::string text(syntax.keyword);
  for (int i = 0; i < syntax.argument_count; ++i) {
    text += ' ';
    text += format_argument(syntax.arguments[i].kind, signal.arguments[i]);
  }
  return text;
}

std::string describe_input(const Scenario& scenario, int input) {
  if (input < 0 || input >= kInputCount) return {};
  const InputSetup& setup = scenario.inputs[input];
  char code[16];
  std::snprintf(code, sizeof code, setup.sensor_code > 0xFFFF ? "0x%08X" : "%u",
                static_cast<unsigned>(setup.sensor_code));
  return std::string("input ") + host::kInputLabels[input] + " sensor " + code + " " +
         describe_signal(setup.signal);
}

}  // namespace esao::sim
