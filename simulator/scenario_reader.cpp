/*
 * Turns the text of a scenario into a Scenario on top of a base, and either hands over the whole
 * result or leaves the caller's as it was. read_scenario checks size and encoding; read_lines then
 * cuts the text into lines and words, and read_statement makes of each line a subject and a
 * function that changes a Setup. Lines without 'at' change the start at once, the others are
 * merged by time into the base's changes. Readers within a line return an empty text for success
 * and the reason otherwise. Replay files are loaded after the last line.
 */
#include "simulator/scenario_reader.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "program_support/inputs.h"
#include "program_support/numbers.h"
#include "program_support/words.h"
#include "simulator/builtin_scenario.h"
#include "simulator/scenario_replays.h"

namespace esao::sim {
namespace {

using program_support::quoted;
using program_support::same_word;

std::string number_text(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

// Why the file is not a text this reader takes, or "".
std::string refuse_encoding(std::string_view bytes) {
  if (bytes.substr(0, 2) == "\xFF\xFE" || bytes.substr(0, 2) == "\xFE\xFF") {
    return "the file is UTF-16 text: save it as UTF-8 (or plain ASCII)";
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Bytes of 0x80 and up pass, so UTF-8 in comments and file names is accepted; of the control
    // characters only these five are.
    if (c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') continue;
    // UTF-16 without a byte-order mark: ASCII characters with a NUL byte beside each.
    bool utf16 = c == 0 && bytes.size() >= 4 &&
                 ((bytes[1] == 0 && bytes[3] == 0 && bytes[0] != 0) ||
                  (bytes[0] == 0 && bytes[2] == 0 && bytes[1] != 0));
    // Only the first four bytes decide: 'se' in little-endian UTF-16 is 73 00 65 00, with bytes 1
    // and 3 zero. A lone NUL in ordinary text goes on to the message with its offset.
    if (utf16) {
      return "the file is UTF-16 text: save it as UTF-8 (or plain ASCII)";
    }
    char why[96];
    std::snprintf(why, sizeof why, "byte 0x%02X at offset %zu", c, i);
    return std::string("the file is not a text file (") + why + ")";
  }
  return {};
}

// The words of one line, up to a '#' comment; a word in double quotes may hold spaces and
// '#'. False when a quote is not closed.
bool words_of(std::string_view line, std::vector<std::string_view>& words) {
  size_t i = 0;
  auto is_space = [&](char c) {
    // A carriage return counts as a space, so Windows line ends need no step of their own. The
    // line feed is missing because read_lines has already cut there.
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
  };
  // The views pushed point into the line, so they last only as long as the text being read.
  while (i < line.size()) {
    if (line[i] == '#') break;
    if (is_space(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return false;
      words.push_back(line.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    size_t start = i;
    while (i < line.size() && !is_space(line[i]) && line[i] != '#') ++i;
    words.push_back(line.substr(start, i - start));
  }
  return true;
}

// The words of a line, read one by one.
class Words {
 public:
  // Holds a reference, so the vector must outlive this object; read_lines declares both in the
  // same turn of its loop.
  explicit Words(const std::vector<std::string_view>& words) : words_(words) {}
  bool done() const { return at_ >= words_.size(); }
  // Neither next nor peek checks for the end: callers test done() or left() first.
  std::string_view next() { return words_[at_++]; }
  std::string_view peek() const { return words_[at_]; }
  size_t left() const { return words_.size() - at_; }
  size_t position() const { return at_; }
  // The rest of the line from word `from` on, as written (for the log of an `at` line).
  std::string text_from(size_t from) const {
    std::string text;
    for (size_t i = from; i < words_.size(); ++i) {
      if (!text.empty()) text += ' ';
      // words_of dropped the quotes, so a word with a space, a tab or '#', or an empty one, gets
      // them back; without them the text would split into other words when read again.
      bool quote = words_[i].find_first_of(" \t#") != std::string_view::npos || words_[i].empty();
      if (quote) text += '"';
      text += words_[i];
      if (quote) text += '"';
    }
    return text;
  }

 private:
  const std::vector<std::string_view>& words_;
  size_t at_ = 0;
};

// A number within a range, or a message naming both: "period '0' is outside 0.001..1e+06".
std::string read_number(std::string_view word, std::string_view what, double low, double high,
                        double& value) {
  if (program_support::NumberRead read = program_support::read_double(word, value); !read) {
    if (read.out_of_range())
      return std::string(what) + " " + quoted(word) + " " + program_support::decimal_problem(read);
    return std::string(what) + " " + quoted(word) + " is not a number (use a point: 2.5)";
  }
  // Written as a negated 'inside' so that a NaN, for which both comparisons are false, is refused
  // too. Both ends of the range are allowed.
  if (!(value >= low && value <= high)) {
    return std::string(what) + " " + quoted(word) + " is outside " + number_text(low) + ".." +
           number_text(high);
  }
  return {};
}

std::string read_whole(std::string_view word, std::string_view what, uint32_t& value) {
  if (program_support::NumberRead read = program_support::read_uint32(word, value); !read) {
    return std::string(what) + " " + quoted(word) + " " +
           program_support::whole_problem(read, program_support::kUint32Range);
  }
  return {};
}

// Reads one argument of a signal; returns an empty text or why not.
std::string read_argument(const ArgumentSyntax& argument, Words& words, double& value,
                          std::string& file) {
  switch (argument.kind) {
    case ArgumentKind::kVolts:
      return read_number(words.next(), argument.what, -kVoltsLimit, kVoltsLimit, value);
    case ArgumentKind::kSeconds:
      return read_number(words.next(), argument.what, kShortestPeriod, kLongestPeriod, value);
    case ArgumentKind::kDriverResult: {
      uint32_t result;
      std::string problem = read_whole(words.next(), "raw reading", result);
      value = result;
      return problem;
    }
    case ArgumentKind::kOutput: {
      // This argument is two words, while read_signal has checked for only one, so both are
      // counted before the first is taken.
      if (words.left() < 2 || !same_word(words.next(), "output")) {
        return "write 'follows output 0' or 'follows output 1'";
      }
      std::string_view word = words.next();
      int32_t output;
      if (!program_support::read_int32(word, output) || output < 0 || output >= kOutputCount) {
        return "output " + quoted(word) + " is not 0 or 1";
      }
      value = output;
      return {};
    }
    case ArgumentKind::kFile:
      file = words.next();
      if (file.empty()) return "the file to replay is empty text";
      return {};
  }
  return {};
}

// The words that start a fault clause of an input line.
constexpr std::string_view kFaultWords[] = {"stuck", "glitch", "garbage", "unclamped", "healthy"};

// True when `word` starts a clause of an input line: a sensor code, a signal or a fault.
bool starts_clause(std::string_view word) {
  // read_replay stops at such a word, so a column named like a keyword, such as sine, cannot be
  // chosen by that name. Quotes do not help, since words_of has removed them.
  if (same_word(word, "sensor") || find_signal(word) != nullptr) return true;
  for (std::string_view fault : kFaultWords) {
    if (same_word(word, fault)) return true;
  }
  return false;
}

// What the lines being read share: the replays they ask for, and the line being read.
struct ReaderState {
  ScenarioReplays& replays;
  int line = 0;
};

// Reads a replay's optional words, and asks for its track.
std::string read_replay(Words& words, int input, ReaderState& reading, Replay& replay) {
  bool have_column = false, have_end = false, have_between = false;
  // Each word is looked at before it is taken, because the first that does not belong to the
  // replay must stay for read_input_line. In 'replay run.csv speed loop stuck', speed is the
  // column, loop the end, and stuck is left as a fault.
  while (!words.done()) {
    std::string_view word = words.peek();
    if (same_word(word, "hold") || same_word(word, "loop")) {
      if (have_end) return "a replay takes one of hold and loop";
      replay.loop = same_word(word, "loop");
      have_end = true;
    } else if (same_word(word, "step") || same_word(word, "linear")) {
      if (have_between) return "a replay takes one of step and linear";
      replay.linear = same_word(word, "linear");
      have_between = true;
    } else if (!have_column && !starts_clause(word)) {
      replay.column = word;
      have_column = true;
    } else {
      break;
    }
    words.next();
  }
  replay.track = reading.replays.ask(reading.line, replay, input);
  replay.line = reading.line;
  return {};
}

// "sensor, constant, sine, ..., raw or replay": the words that may start a clause.
std::string clause_words() {
  std::string list = "sensor";
  for (const SignalSyntax& row : signal_syntax()) list += ", " + std::string(row.keyword);
  for (std::string_view fault : kFaultWords) {
    list += fault == kFaultWords[std::size(kFaultWords) - 1] ? " or " : ", ";
    list += fault;
  }
  return list;
}

// Reads a signal whose keyword has just been read; returns an empty text or why not.
std::string read_signal(const SignalSyntax& syntax, Words& words, int input, ReaderState& reading,
                        Signal& signal) {
  std::string needs;
  for (int i = 0; i < syntax.argument_count; ++i) {
    // With three arguments, the second gets ', ' before it (2 < 3) and the third ' and ' (3 < 3
    // fails): 'a, b and c'.
    if (i > 0) needs += i + 1 < syntax.argument_count ? ", " : " and ";
    needs += syntax.arguments[i].what;
  }
  Signal read;
  read.kind = syntax.kind;
  for (int i = 0; i < syntax.argument_count; ++i) {
    if (words.done()) return quoted(syntax.keyword) + " needs " + needs;
    std::string problem =
        read_argument(syntax.arguments[i], words, read.arguments[i], read.replay.file);
    if (!problem.empty()) return problem;
  }
  if (syntax.kind == SignalKind::kReplay) {
    std::string problem = read_replay(words, input, reading, read.replay);
    if (!problem.empty()) return problem;
  }
  signal = read;
  return {};
}

// What an input line changes, each part only when the line names it.
struct InputChange {
  int input = 0;
  std::optional<uint32_t> sensor;
  std::optional<Signal> signal;
  bool healthy = false;  // clears the faults before the ones the line names
  Faults faults;         // the values of the faults the line names
  struct {
    bool stuck = false, glitch = false, garbage = false, unclamped = false;
    bool any() const { return stuck || glitch || garbage || unclamped; }
  } named;

  // Runs at once for the start, or later for a timed change, and leaves the parts not named as it
  // finds them. The order matters: the faults are wiped first, so 'healthy stuck' on an input with
  // glitches leaves it stuck only.
  void apply(Setup& setup) const {
    InputSetup& target = setup.inputs[input];
    if (sensor) target.sensor_code = *sensor;
    if (signal) target.signal = *signal;
    if (healthy) target.faults = Faults{};
    Faults& f = target.faults;
    if (named.stuck) f.stuck = true;
    // Rate and size are set together, and a rate of 0 is allowed: 'glitch 0 1' ends the spikes
    // without touching the other faults.
    if (named.glitch) {
      f.glitch_rate = faults.glitch_rate;
      f.glitch_size = faults.glitch_size;
    }
    // All three fields are copied, so 'garbage 5' after 'garbage random' also turns the random
    // bits off.
    if (named.garbage) {
      f.garbage = faults.garbage;
      f.garbage_random = faults.garbage_random;
      f.garbage_high = faults.garbage_high;
    }
    if (named.unclamped) f.unclamped = true;
  }
};

// Takes clauses in any order until the words run out, and notes in 'change' what each names; no
// Setup is touched here. Each clause takes just its own words, so the loop then stands at the
// start of the next.
std::string read_input_line(Words& words, ReaderState& reading, InputChange& change) {
  if (words.done()) return std::string("'input' needs an input: ") + program_support::kInputChoices;
  std::string_view label = words.next();
  change.input = program_support::input_of(label);
  // The index is checked here because InputChange::apply uses it on the array without a check.
  if (change.input < 0)
    return "input " + quoted(label) + " is not " + program_support::kInputChoices;
  bool anything = false;
  while (!words.done()) {
    std::string_view word = words.next();
    anything = true;
    auto twice = [&] { return "two " + quoted(program_support::lower_case(word)) + " clauses"; };
    if (same_word(word, "sensor")) {
      if (change.sensor) return "two sensor codes";
      if (words.done()) return quoted(word) + " needs a sensor code";
      uint32_t code;
      std::string problem = read_whole(words.next(), "sensor code", code);
      if (!problem.empty()) return problem;
      change.sensor = code;
    } else if (same_word(word, "stuck")) {
      if (change.named.stuck) return twice();
      change.named.stuck = true;
    } else if (same_word(word, "unclamped")) {
      if (change.named.unclamped) return twice();
      change.named.unclamped = true;
    } else if (same_word(word, "healthy")) {
      // apply clears the faults before it sets any, wherever the word stood, so 'stuck healthy'
      // would leave the input stuck. It is refused rather than read against its order.
      if (change.healthy || change.named.any()) {
        return "'healthy' clears the faults: write it once, before any fault";
      }
      change.healthy = true;
    } else if (same_word(word, "glitch")) {
      if (change.named.glitch) return twice();
      if (words.left() < 2)
        return "'glitch' needs a rate (share of readings, 0..1) and a size in points";
      std::string problem =
          read_number(words.next(), "glitch rate", 0.0, 1.0, change.faults.glitch_rate);
      if (!problem.empty()) return problem;
      std::string_view size_word = words.next();
      double size;
      problem = read_number(size_word, "glitch size", 1, kGlitchSizeLimit, size);
      if (!problem.empty()) return problem;
      // The range check comes first, since casting a double too large for uint32_t is undefined. A
      // fraction shows as a difference: 400.5 is cast to 400 and refused.
      if (size != static_cast<uint32_t>(size)) {
        return "glitch size " + quoted(size_word) + " is not a whole number of points";
      }
      change.faults.glitch_size = static_cast<uint32_t>(size);
      change.named.glitch = true;
    } else if (same_word(word, "garbage")) {
      if (change.named.garbage) return twice();
      if (words.done()) return "'garbage' needs the upper 16 bits (0..65535, or random)";
      std::string_view high = words.next();
      change.named.garbage = true;
      change.faults.garbage = true;
      uint32_t bits;
      if (same_word(high, "random")) {
        change.faults.garbage_random = true;
      } else if (program_support::read_uint32(high, bits) && bits <= 0xFFFF) {
        change.faults.garbage_high = static_cast<uint16_t>(bits);
      } else {
        return "garbage " + quoted(high) + " is not 0..65535 (0xFFFF) or random";
      }
    } else if (const SignalSyntax* syntax = find_signal(word)) {
      if (change.signal) return "two signals for one input (" + quoted(word) + ")";
      Signal signal;
      std::string problem = read_signal(*syntax, words, change.input, reading, signal);
      if (!problem.empty()) return problem;
      change.signal = signal;
    } else {
      return "unknown word " + quoted(word) + " (expected " + clause_words() + ")";
    }
  }
  if (!anything) return "nothing to set: give a sensor code, a signal or a fault";
  return {};
}

// A statement read: what it is about (for the warnings of repeats) and what it sets.
struct Statement {
  std::string subject;
  std::function<void(Setup&)> apply;
};

// An `unplugged` line: the reading and the code an unplugged interface gives.
std::string read_unplugged(Words& words, Statement& statement) {
  // Optional, so that 'unplugged code 5' changes the code and leaves the reading as it was, and so
  // that a second 'code' is noticed.
  std::optional<uint32_t> reading, code;
  while (!words.done()) {
    std::string_view word = words.next();
    bool is_reading = same_word(word, "reading");
    if (!is_reading && !same_word(word, "code")) {
      return "unknown word " + quoted(word) + " (write 'unplugged reading R code C')";
    }
    std::optional<uint32_t>& target = is_reading ? reading : code;
    if (target) return "two " + quoted(program_support::lower_case(word)) + " values";
    if (words.done()) return quoted(word) + " needs a driver result 0..4294967295";
    uint32_t value;
    std::string problem = read_whole(words.next(), is_reading ? "reading" : "code", value);
    if (!problem.empty()) return problem;
    target = value;
  }
  if (!reading && !code) return "write 'unplugged reading R code C' (either or both)";
  statement.subject = "unplugged";
  statement.apply = [reading, code](Setup& setup) {
    if (reading) setup.unplugged_reading = *reading;
    if (code) setup.unplugged_code = *code;
  };
  return {};
}

// Needs at least one word left, which read_lines ensures. Each branch takes the line to its end or
// refuses it, so no trailing word goes unnoticed. The functions built here capture their values by
// copy, since timed ones are kept after the words are gone.
std::string read_statement(Words& words, ReaderState& reading, Statement& statement) {
  std::string_view keyword = words.next();
  if (same_word(keyword, "input")) {
    InputChange change;
    std::string problem = read_input_line(words, reading, change);
    if (!problem.empty()) return problem;
    // The subject names only the input, so 'input A0 sensor 31' and 'input A0 stuck' count as a
    // repeat though they set different parts; the warning says that both apply.
    statement.subject = std::string("input ") + program_support::kInputLabels[change.input];
    statement.apply = [change](Setup& setup) { change.apply(setup); };
    return {};
  }
  if (same_word(keyword, "seed")) {
    uint32_t seed;
    if (words.left() != 1 || !program_support::read_uint32(words.next(), seed)) {
      return "write 'seed N' with a whole number N, 0..4294967295";
    }
    statement.subject = "seed";
    statement.apply = [seed](Setup& setup) { setup.seed = seed; };
    return {};
  }
  if (same_word(keyword, "unplug") || same_word(keyword, "plug")) {
    if (!words.done())
      return "'" + program_support::lower_case(keyword) + "' takes nothing after it";
    bool unplugged = same_word(keyword, "unplug");
    statement.subject = "unplug/plug";
    statement.apply = [unplugged](Setup& setup) { setup.unplugged = unplugged; };
    return {};
  }
  if (same_word(keyword, "unplugged")) return read_unplugged(words, statement);
  if (same_word(keyword, "latency")) {
    if (words.done() || words.left() > 2) return "write 'latency MS' or 'latency MS JITTER'";
    double ms = 0, jitter = 0;
    std::string problem = read_number(words.next(), "latency", 0, kLongestLatencyMs, ms);
    if (!problem.empty()) return problem + " milliseconds";
    if (!words.done()) {
      std::string_view word = words.next();
      // The latency just read is the upper limit, so it must be read first: 'latency 5 2' is
      // taken, 'latency 2 5' is not.
      problem = read_number(word, "jitter", 0, ms, jitter);
      if (!problem.empty()) return problem + " milliseconds (at most the latency)";
    }
    statement.subject = "latency";
    // Both values are set, so 'latency 5' also returns an earlier jitter to 0.
    statement.apply = [ms, jitter](Setup& setup) {
      setup.latency_ms = ms;
      setup.jitter_ms = jitter;
    };
    return {};
  }
  if (same_word(keyword, "output")) {
    int32_t output;
    if (words.left() != 2) return "write 'output N ignores' or 'output N works'";
    std::string_view number = words.next();
    if (!program_support::read_int32(number, output) || output < 0 || output >= kOutputCount) {
      return "output " + quoted(number) + " is not 0 or 1";
    }
    std::string_view state = words.next();
    bool ignores = same_word(state, "ignores");
    if (!ignores && !same_word(state, "works")) {
      return "output " + std::to_string(output) + " " + quoted(state) +
             ": write 'ignores' or 'works'";
    }
    statement.subject = "output " + std::to_string(output);
    statement.apply = [output, ignores](Setup& setup) { setup.output_ignores[output] = ignores; };
    return {};
  }
  return "unknown line " + quoted(keyword) +
         " (expected input, seed, at, unplug, plug, unplugged, latency or output)";
}

std::string line_prefix(int line) { return "line " + std::to_string(line) + ": "; }

}  // namespace

void Messages::add(std::string message) {
  // Past the limit only the count grows: after 12 calls ten texts are kept and more_ is 2, so
  // text() ends with 'and 2 more' and the noun, while count() gives 12.
  if (static_cast<int>(shown_.size()) < kShownMessages) {
    shown_.push_back(std::move(message));
  } else {
    ++more_;
  }
}

std::string Messages::text() const {
  std::string text;
  for (const std::string& message : shown_) text += message + "\n";
  if (more_ > 0) text += "and " + std::to_string(more_) + " more " + noun_ + "\n";
  return text;
}

std::string refuse_size(uint64_t size) {
  if (size <= kScenarioFileLimit) return {};
  return "the file is " + std::to_string(size) +
         " bytes, over the limit of 1 MiB (1048576 bytes) for a scenario";
}

namespace {

// Every message in the order of its line (a replay's come once every line is read).
void keep(std::vector<LineNote>& notes, Messages& messages) {
  // Sorted before any is added, because Messages keeps only the first ten; stable, so notes on one
  // line stay in the order they were made. The texts are then moved out, which leaves 'notes'
  // spent.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
  for (LineNote& note : notes) messages.add(line_prefix(note.line) + std::move(note.text));
}

// Works on 'read', the caller's copy of the base. Start lines change it as they are met, so after
// a false return it may be half changed and must be dropped, as read_scenario does. A line with an
// error is noted and skipped, so that the lines after it are still checked.
bool read_lines(std::string_view bytes, const FileLoader& files, size_t replay_rows, Scenario& read,
                Messages& errors, Messages& warnings) {
  std::vector<TimedChange> changes;
  std::map<std::string, int> start_lines;                     // subject -> first line
  std::map<std::pair<double, std::string>, int> timed_lines;  // (time, subject) -> first line
  std::vector<LineNote> error_notes, warning_notes;
  ScenarioReplays replays(replay_rows);
  ReaderState reading{replays};
  while (!bytes.empty()) {
    size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    // The last line may lack a line feed: find then gives npos, substr takes all that is left, and
    // all of it is removed. Otherwise the line feed goes too (end + 1), so each turn shortens the
    // text and the loop ends.
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    int line_number = ++reading.line;
    std::vector<std::string_view> word_list;
    if (!words_of(line, word_list)) {
      error_notes.push_back({line_number, "a double quote is not closed"});
      continue;
    }
    if (word_list.empty()) continue;
    Words words(word_list);
    std::optional<double> at;
    if (same_word(words.peek(), "at")) {
      words.next();
      if (words.left() < 2) {
        error_notes.push_back({line_number, "write 'at T LINE': a time in seconds, then a line"});
        continue;
      }
      double seconds;
      std::string problem = read_number(words.next(), "time", 0, kLatestSeconds, seconds);
      if (!problem.empty()) {
        error_notes.push_back({line_number, problem + " seconds"});
        continue;
      }
      if (same_word(words.peek(), "at")) {
        error_notes.push_back({line_number, "'at' cannot schedule another 'at'"});
        continue;
      }
      at = seconds;
    }
    // Noted before read_statement moves on, so that text_from can give the line without its 'at
    // T'.
    size_t text_from = words.position();
    Statement statement;
    std::string problem = read_statement(words, reading, statement);
    if (!problem.empty()) {
      error_notes.push_back({line_number, problem});
      // An input line can fail after its replay has asked for a track: in 'replay run.csv speed
      // extra' the request is made before extra is refused.
      replays.forget(line_number);
      continue;
    }
    if (at) {
      // emplace leaves an existing entry alone, so with three lines on one subject at one time,
      // the second and the third both name the first.
      auto [it, first] = timed_lines.emplace(std::pair{*at, statement.subject}, line_number);
      if (!first) {
        warning_notes.push_back({line_number, "at " + number_text(*at) + " s, " +
                                                  statement.subject + " is also set on line " +
                                                  std::to_string(it->second) +
                                                  "; both apply, in order"});
      }
      changes.push_back({*at, line_number, words.text_from(text_from), statement.apply});
    } else {
      auto [it, first] = start_lines.emplace(statement.subject, line_number);
      if (!first) {
        warning_notes.push_back({line_number, statement.subject + " is also set on line " +
                                                  std::to_string(it->second) +
                                                  "; both apply, in order"});
      }
      // Applied at once, in the order of the lines, so the later of two wins where they set the
      // same thing.
      statement.apply(read.start);
    }
  }
  // The tracks the lines play are filled in place: the lines applied above hold them.
  replays.load(files, error_notes, warning_notes);
  // Loading the replays may have added errors, so the verdict waits until here. Warnings are
  // passed on even when errors refuse the text.
  keep(error_notes, errors);
  keep(warning_notes, warnings);
  if (!errors.empty()) return false;
  // The base's own changes come first at equal times; merge keeps each side's order.
  std::stable_sort(changes.begin(), changes.end(), [](const TimedChange& a, const TimedChange& b) {
    return a.seconds < b.seconds;
  });
  std::vector<TimedChange> merged;
  // Both sides must be in order of time: the new changes have just been sorted, and the base's are
  // relied on to be. Base times 2 and 5 with new ones 5 and 3 give 2, 3, 5 (base), 5 (new).
  std::merge(read.changes.begin(), read.changes.end(), changes.begin(), changes.end(),
             std::back_inserter(merged),
             [](const TimedChange& a, const TimedChange& b) { return a.seconds < b.seconds; });
  read.changes = std::move(merged);
  return true;
}

}  // namespace

bool read_scenario(std::string_view bytes, const Scenario& base, const FileLoader& files,
                   Scenario& scenario, Messages& errors, Messages& warnings, size_t replay_rows) {
  errors.clear();
  warnings.clear();
  std::string refusal = refuse_size(bytes.size());
  // Left in place, the UTF-8 mark would pass refuse_encoding and stick to the first word, so a
  // first line starting with 'input' would be refused as unknown.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (refusal.empty()) refusal = refuse_encoding(bytes);
  if (!refusal.empty()) {
    errors.add(refusal);
    return false;
  }
  // Memory the process cannot give (its replays, on top of what the host uses) refuses the
  // file like any error, rather than ending the host.
  try {
    // All work is done on a copy, made inside the try because copying needs memory too. 'scenario'
    // is replaced only after success, and 'base' is not used after this line, so both may be the
    // same object.
    Scenario read = base;
    if (!read_lines(bytes, files, replay_rows, read, errors, warnings)) return false;
    scenario = std::move(read);
    return true;
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  // Both handlers fall through to here. Messages gathered before the memory ran out are dropped,
  // so that only the real reason is left.
  errors.clear();
  warnings.clear();
  errors.add("there is not enough memory in this process to read the scenario and its replays");
  return false;
}

Scenario default_scenario() {
  Scenario scenario;
  Messages errors("errors"), warnings("warnings");
  // Should the read fail, the result is the Scenario as constructed, and the messages are lost
  // with this function. The loader is an empty std::function, which throws when called, so the
  // built-in text must not need a file.
  read_scenario(kBuiltinScenario, Scenario{}, nullptr, scenario, errors, warnings);
  return scenario;  // a test holds the built-in text free of errors
}

}  // namespace esao::sim
