// The probe's command line from any arguments: reading it either gives commands that the
// probe can run as they are (every channel, rate, count and separator in its range, a volts
// value that is a number) or a usage error that says something; nothing else escapes, and
// the same arguments read twice give the same commands; a refusal is one short line, however
// long the word it quotes. The input is the arguments separated by NUL bytes (no argument
// can hold one).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "probe/command_line.h"

namespace {

[[noreturn]] void fail(const char* what, const std::vector<std::string>& args) {
  std::fprintf(stderr, "%s; arguments:", what);
  for (const std::string& arg : args) std::fprintf(stderr, " [%s]", arg.c_str());
  std::fprintf(stderr, "\n");
  std::abort();
}

void check_command(const esao::probe::Command& c, const std::vector<std::string>& args) {
  using Kind = esao::probe::Command::Kind;
  switch (c.kind) {
    case Kind::kRead:
      if (c.channel < 0 || c.channel > 7) fail("read of an input outside 0..7", args);
      break;
    case Kind::kSetPoints:
    case Kind::kSetVolts:
      if (c.channel < 0 || c.channel > 1) fail("an output outside 0..1", args);
      if (c.kind == Kind::kSetVolts && !std::isfinite(c.volts)) fail("volts not finite", args);
      break;
    case Kind::kRelay:
      if (c.channel < 0 || c.channel > 3) fail("a relay outside 0..3", args);
      break;
    case Kind::kWatch: {
      const esao::probe::WatchOptions& w = c.watch;
      if (!(w.rate > 0 && w.rate <= 1000)) fail("a watch rate outside (0, 1000]", args);
      if (!(w.seconds >= 0 && std::isfinite(w.seconds))) fail("watch seconds not >= 0", args);
      if (w.count > 1000000000) fail("a watch count above 10^9", args);
      if (w.separator != ',' && w.separator != ';' && w.separator != '\t') {
        fail("a separator other than , ; or tab", args);
      }
      if (w.inputs.empty()) fail("a watch of no input", args);
      for (int input : w.inputs) {
        if (input < 0 || input > 7) fail("a watched input outside 0..7", args);
      }
      break;
    }
    case Kind::kPanel:
    case Kind::kInputs:
    case Kind::kReadBack:
      break;
    default:
      fail("a command of no known kind", args);
  }
}

bool same(const esao::probe::Command& a, const esao::probe::Command& b) {
  return a.kind == b.kind && a.channel == b.channel && a.points == b.points &&
         (a.volts == b.volts || (std::isnan(a.volts) && std::isnan(b.volts))) && a.on == b.on &&
         a.watch.rate == b.watch.rate && a.watch.seconds == b.watch.seconds &&
         a.watch.count == b.watch.count && a.watch.csv == b.watch.csv &&
         a.watch.points == b.watch.points && a.watch.timestamps == b.watch.timestamps &&
         a.watch.separator == b.watch.separator && a.watch.inputs == b.watch.inputs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.emplace_back();
    } else {
      args.back() += static_cast<char>(data[i]);
    }
  }
  if (size == 0) args.clear();

  esao::probe::Invocation invocation;
  try {
    invocation = esao::probe::read_invocation(args);
  } catch (const esao::probe::UsageError& error) {
    if (error.message.empty()) fail("a usage error that says nothing", args);
    // However long the word it quotes, a refusal is one line that can be read.
    if (error.message.find('\n') != std::string::npos) fail("a refusal of two lines", args);
    if (error.message.size() > 300) fail("a refusal too long to read", args);
    return 0;
  }
  if (!invocation.help && invocation.commands.empty()) fail("no command and no help", args);
  for (const esao::probe::Command& command : invocation.commands) check_command(command, args);

  const esao::probe::Invocation again = esao::probe::read_invocation(args);
  if (again.help != invocation.help || again.dll != invocation.dll ||
      again.scenario != invocation.scenario ||
      again.commands.size() != invocation.commands.size()) {
    fail("the same arguments read twice differ", args);
  }
  for (size_t i = 0; i < again.commands.size(); ++i) {
    if (!same(again.commands[i], invocation.commands[i])) {
      fail("the same arguments read twice differ", args);
    }
  }
  return 0;
}
