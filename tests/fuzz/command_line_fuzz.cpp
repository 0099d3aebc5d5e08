// Reading any arguments as the probe's command line (the input cut into arguments at its
// NUL bytes): it always either gives commands to run or refuses with a UsageError, never
// another exception; what it accepts is within each command's range; and a refusal is one
// short line, however long the word it quotes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/command_line.h"

namespace {

void fail(const char* what, const std::vector<std::string>& args) {
  std::fprintf(stderr, "%s; the arguments:\n", what);
  for (const std::string& arg : args) std::fprintf(stderr, "  [%s]\n", arg.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string text(reinterpret_cast<const char*>(data), size);
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    args.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (size == 0) args.clear();

  probe::Invocation invocation;
  try {
    invocation = probe::read_invocation(args);
  } catch (const probe::UsageError& error) {
    if (error.message.empty()) fail("a refusal without a message", args);
    if (error.message.find('\n') != std::string::npos) fail("a refusal of two lines", args);
    if (error.message.size() > 300) fail("a refusal too long to read", args);
    return 0;
  }
  if (invocation.help) return 0;
  if (invocation.commands.empty()) fail("accepted with no command", args);
  using Kind = probe::Command::Kind;
  for (const probe::Command& command : invocation.commands) {
    switch (command.kind) {
      case Kind::kRead:
        if (command.channel < 0 || command.channel > 7) fail("an input out of range", args);
        break;
      case Kind::kSetPoints:
      case Kind::kSetVolts:
        if (command.channel < 0 || command.channel > 1) fail("an output out of range", args);
        if (!std::isfinite(command.volts)) fail("volts that are not finite", args);
        break;
      case Kind::kRelay:
        if (command.channel < 0 || command.channel > 3) fail("a relay out of range", args);
        break;
      case Kind::kWatch: {
        const probe::WatchOptions& w = command.watch;
        if (!(w.rate > 0 && w.rate <= 1000)) fail("a rate out of range", args);
        if (!(w.seconds >= 0) || !std::isfinite(w.seconds)) fail("seconds out of range", args);
        if (w.count > 1000000000) fail("a count out of range", args);
        if (w.inputs.empty()) fail("a watch of no input", args);
        for (int input : w.inputs) {
          if (input < 0 || input > 7) fail("a watched input out of range", args);
        }
        if (w.separator != ',' && w.separator != ';' && w.separator != '\t') {
          fail("a separator out of the three", args);
        }
        break;
      }
      default:
        break;
    }
  }
  return 0;
}
