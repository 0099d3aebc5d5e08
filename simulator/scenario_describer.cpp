/*
 * Writes parts of a Setup back in the words of the scenario language. describe_input joins the
 * sensor code, signal and faults of one input into a line, while describe_interface gives whole
 * lines for interface settings that are not at their defaults. The keyword and the order of a
 * signal's arguments come from syntax_of, so a new signal made of the existing argument kinds
 * needs no change here.
 */
#include "simulator/scenario_describer.h"

#include <cstdio>

namespace esao::sim {
namespace {

std::string format_number(double value) {
  char text[32];
  // Ten significant digits without trailing zeros: 0.25 stays "0.25", and longer numbers are
  // rounded.
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

std::string format_result(uint32_t value) {
  char text[16];
  // Values wider than 16 bits are written in hex, which shows the upper half: 4294967295 becomes
  // 0xFFFFFFFF, while 4095 stays decimal.
  std::snprintf(text, sizeof text, value > 0xFFFF ? "0x%08X" : "%u", static_cast<unsigned>(value));
  return text;
}

std::string format_word(const std::string& word) {
  // An empty word needs quotes to count as a word at all, and a bare '#' would start a comment.
  // The reader knows no escape for a quote inside quotes.
  if (!word.empty() && word.find_first_of(" \t#") == std::string::npos) return word;
  return '"' + word + '"';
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
    case ArgumentKind::kFile:
      return {};
  }
  return {};
}

}  // namespace

std::string describe_signal(const Signal& signal) {
  const SignalSyntax& syntax = syntax_of(signal.kind);
  std::string text(syntax.keyword);
  if (signal.kind == SignalKind::kReplay) {
    const Replay& replay = signal.replay;
    text += ' ';
    text += format_word(replay.file);
    if (!replay.column.empty()) {
      text += ' ';
      text += format_word(replay.column);
    }
    // Both choices are written out, even where the scenario line left them to their defaults.
    text += replay.loop ? " loop" : " hold";
    text += replay.linear ? " linear" : " step";
    return text;
  }
  for (int i = 0; i < syntax.argument_count; ++i) {
    text += ' ';
    text += format_argument(syntax.arguments[i].kind, signal.arguments[i]);
  }
  return text;
}

std::string describe_faults(const Faults& faults) {
  std::string text;
  if (faults.stuck) text += " stuck";
  // A rate of 0 counts as no fault, as in Faults::any.
  if (faults.glitch_rate > 0) {
    text +=
        " glitch " + format_number(faults.glitch_rate) + " " + std::to_string(faults.glitch_size);
  }
  if (faults.garbage) {
    char high[16];
    std::snprintf(high, sizeof high, "0x%04X", static_cast<unsigned>(faults.garbage_high));
    text += std::string(" garbage ") + (faults.garbage_random ? "random" : high);
  }
  if (faults.unclamped) text += " unclamped";
  return text;
}

std::string describe_input(const Setup& setup, int input) {
  if (input < 0 || input >= kInputCount) return {};
  const InputSetup& in = setup.inputs[input];
  return std::string("input ") + program_support::kInputLabels[input] + " sensor " +
         format_result(in.sensor_code) + " " + describe_signal(in.signal) +
         describe_faults(in.faults);
}

std::string describe_interface(const Setup& setup) {
  std::string text;
  const Setup plain;
  if (setup.unplugged) text += "unplug\n";
  // One differing value is enough to write both, so the line stands on its own.
  if (setup.unplugged_reading != plain.unplugged_reading ||
      setup.unplugged_code != plain.unplugged_code) {
    text += "unplugged reading " + format_result(setup.unplugged_reading) + " code " +
            format_result(setup.unplugged_code) + "\n";
  }
  if (setup.latency_ms > 0) {
    text += "latency " + format_number(setup.latency_ms);
    // The reader takes jitter only after a latency and no larger than it, so jitter is written
    // only within this branch.
    if (setup.jitter_ms > 0) {
      text += ' ';
      text += format_number(setup.jitter_ms);
    }
    text += "\n";
  }
  for (int o = 0; o < kOutputCount; ++o) {
    if (setup.output_ignores[o]) text += "output " + std::to_string(o) + " ignores\n";
  }
  return text;
}

}  // namespace esao::sim
