/*
 * Turns scenario text into the setup of the inputs, writes a setup back as text, and computes what
 * an input reads at a given time. apply_scenario cuts the text into lines and words, read_line
 * finds the subject of a line, and read_input_clauses fills a copy of that input's setup which is
 * stored only when the whole line is good. The readers report a problem as a text, where an empty
 * one means success. For readings, the caller keeps one noise state for each generator, starts it
 * from noise_seed and passes it to raw_reading, which advances it.
 */
#include "simulator/sim_scenario.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace esao::sim {
namespace {

// The index is the input number, both when a label is read and when a description is written, so
// the order matters.
constexpr const char* kLabels[kInputCount] = {"A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"};

// These helpers fill Signal by position: kind, two voltages, period, raw result, output. Fields
// that a kind does not use get fillers, which raw_reading and describe_input do not look at for
// that kind.
Signal constant(double volts) { return {SignalKind::kConstant, volts, 0.0, 1.0, 0, 0}; }
Signal sine(double mean, double amplitude, double period) {
  return {SignalKind::kSine, mean, amplitude, period, 0, 0};
}
Signal ramp(double from, double to, double period) {
  return {SignalKind::kRamp, from, to, period, 0, 0};
}
Signal noise(double mean, double amplitude) {
  return {SignalKind::kNoise, mean, amplitude, 1.0, 0, 0};
}
Signal follow(int output) { return {SignalKind::kFollowOutput, 0.0, 0.0, 1.0, 0, output}; }

// Only ASCII letters change, whatever the locale; other bytes pass through, so they match only
// themselves.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The words of one line, up to a '#' comment.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    // A comment may also start right after a word: "constant 1.5#note" gives the words "constant"
    // and "1.5". The words are views into the line, so the text must outlive them.
    if (c == '#') break;
    // Carriage return counts as a blank, so files with Windows line ends give the same words.
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
           line[i] != '#') {
      ++i;
    }
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool read_double(std::string_view word, double& value) {
  // from_chars takes a minus sign but no plus sign, so a leading plus is dropped first.
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value);
  // The whole word must be used up, which refuses "2,5" and "3V". from_chars also accepts "inf"
  // and "nan", so finiteness is checked apart.
  return ec == std::errc() && ptr == end && std::isfinite(value);
}

// Decimal, or hexadecimal with 0x, up to 32 bits.
bool read_u32(std::string_view word, uint32_t& value) {
  int base = 10;
  // The prefix is removed because from_chars does not accept it in base 16. A bare "0x" is too
  // short for this branch and fails as decimal, since the x is left over.
  if (word.size() > 2 && word[0] == '0' && lower(word[1]) == 'x') {
    word.remove_prefix(2);
    base = 16;
  }
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, value, base);
  return ec == std::errc() && ptr == end && !word.empty();
}

int input_of(std::string_view word) {
  for (int i = 0; i < kInputCount; ++i) {
    if (same_word(word, kLabels[i])) return i;
  }
  uint32_t number;
  // Labels are tried first, then the number, so "B0", "b0", "2" and "0x2" all name input 2.
  if (read_u32(word, number) && number < kInputCount) return static_cast<int>(number);
  return -1;
}

std::string quoted(std::string_view word) {
  std::string text(1, '\'');
  text.append(word);
  text += '\'';
  return text;
}

// Reads the clauses of an "input" line into `setup`; returns an empty text or why not.
std::string read_input_clauses(const std::vector<std::string_view>& words, size_t at,
                               InputSetup& setup) {
  bool have_sensor = false, have_signal = false;
  auto need = [&](size_t count, const char* what) -> std::string {
    // By now `at` has moved past the keyword, so the keyword to name in the message is the word
    // before it.
    if (at + count > words.size()) return quoted(words[at - 1]) + " needs " + what;
    return {};
  };
  while (at < words.size()) {
    std::string_view word = words[at++];
    std::string missing;
    if (same_word(word, "sensor")) {
      if (have_sensor) return "two sensor codes";
      if (!(missing = need(1, "a sensor code")).empty()) return missing;
      if (!read_u32(words[at], setup.sensor_code)) {
        return "sensor code " + quoted(words[at]) + " is not a whole number 0..4294967295";
      }
      ++at;
      have_sensor = true;
      continue;
    }
    // Each word that is not "sensor" is taken as the start of a signal. In "constant 1 2" the 2
    // therefore ends here, reported as a second signal.
    if (have_signal) return "two signals for one input (" + quoted(word) + ")";
    have_signal = true;
    double v[3];
    auto numbers = [&](int count, const char* what) -> std::string {
      // The count is checked before a word is touched. `at` moves on only after every number was
      // read, which leaves it at the next clause.
      if (at + count > words.size()) return quoted(word) + " needs " + what;
      for (int i = 0; i < count; ++i) {
        if (!read_double(words[at + i], v[i])) {
          return quoted(words[at + i]) + " is not a number (use a point: 2.5)";
        }
      }
      at += count;
      return {};
    };
    std::string problem;
    if (same_word(word, "constant")) {
      if (!(problem = numbers(1, "a voltage")).empty()) return problem;
      setup.signal = constant(v[0]);
    } else if (same_word(word, "sine")) {
      if (!(problem = numbers(3, "mean volts, amplitude volts and period seconds")).empty()) {
        return problem;
      }
      // raw_reading divides by the period, so zero and negative values are stopped here.
      if (!(v[2] > 0)) return "the period of a sine must be above 0 seconds";
      setup.signal = sine(v[0], v[1], v[2]);
    } else if (same_word(word, "ramp")) {
      if (!(problem = numbers(3, "start volts, end volts and period seconds")).empty()) {
        return problem;
      }
      if (!(v[2] > 0)) return "the period of a ramp must be above 0 seconds";
      setup.signal = ramp(v[0], v[1], v[2]);
    } else if (same_word(word, "noise")) {
      if (!(problem = numbers(2, "mean volts and amplitude volts")).empty()) return problem;
      setup.signal = noise(v[0], v[1]);
    } else if (same_word(word, "raw")) {
      if (at >= words.size()) return "'raw' needs a driver reading";
      uint32_t raw;
      if (!read_u32(words[at], raw)) {
        return "raw reading " + quoted(words[at]) + " is not a whole number 0..4294967295";
      }
      ++at;
      setup.signal = Signal{SignalKind::kRaw, 0.0, 0.0, 1.0, raw, 0};
    } else if (same_word(word, "follows")) {
      // Both words after "follows" must exist before either is looked at; the size test comes
      // first for that reason.
      if (at + 2 > words.size() || !same_word(words[at], "output")) {
        return "write 'follows output 0' or 'follows output 1'";
      }
      uint32_t output;
      // The number later indexes output_volts without another check, so this is where its range is
      // held.
      if (!read_u32(words[at + 1], output) || output >= kOutputCount) {
        return "output " + quoted(words[at + 1]) + " is not 0 or 1";
      }
      at += 2;
      setup.signal = follow(static_cast<int>(output));
    } else {
      return "unknown word " + quoted(word) +
             " (expected sensor, constant, sine, ramp, noise, raw or follows)";
    }
  }
  if (!have_sensor && !have_signal) return "nothing to set: give a sensor code or a signal";
  return {};
}

std::string read_line(const std::vector<std::string_view>& words, Scenario& scenario) {
  if (same_word(words[0], "seed")) {
    if (words.size() != 2 || !read_u32(words[1], scenario.seed)) {
      return "write 'seed N' with a whole number N";
    }
    return {};
  }
  if (same_word(words[0], "input")) {
    if (words.size() < 2) return "'input' needs an input: 0..7 or A0..D1";
    int input = input_of(words[1]);
    if (input < 0) return "input " + quoted(words[1]) + " is not 0..7 or A0..D1";
    // Starting from the present setup lets a line change one thing alone: "input A0 sensor 8"
    // keeps the signal of A0. Working on a copy means a line that fails halfway leaves the input
    // as it was.
    InputSetup setup = scenario.inputs[input];
    std::string problem = read_input_clauses(words, 2, setup);
    if (!problem.empty()) return problem;
    scenario.inputs[input] = setup;
    return {};
  }
  return "unknown line " + quoted(words[0]) + " (expected input or seed)";
}

std::string format_number(double value) {
  // Ten significant digits, without trailing zeros: 20.0 becomes "20" and 0.05 stays "0.05". The
  // longest result, with sign and exponent, fits the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

// Codes and signals are parallel arrays by input number, joined in the loop at the end. The seed
// keeps the value a new Scenario has.
Scenario default_scenario() {
  Scenario scenario;
  // Sensor codes as a small bench would have them: a direct voltage input, a voltmeter, a
  // thermometer, a pH meter, a light meter, a second direct input, a sound level meter and
  // a thermocouple.
  const uint32_t codes[kInputCount] = {31, 8, 18, 28, 12, 255, 55, 1};
  const Signal signals[kInputCount] = {
      sine(0.0, 4.0, 20.0),   // A0: a slow full-swing sine
      ramp(-2.0, 2.0, 10.0),  // A1: a saw-tooth
      sine(1.2, 0.3, 60.0),   // B0: a temperature drifting slowly
      constant(1.75),         // B1: steady
      noise(3.0, 0.05),       // C0: a light level with a little noise
      follow(1),              // C1: wired to the green output, so sad shows here
      noise(-1.0, 0.5),       // D0: sound, noisy
      sine(-0.5, 0.1, 30.0),  // D1: a thermocouple's small swing
  };
  for (int i = 0; i < kInputCount; ++i) scenario.inputs[i] = {codes[i], signals[i]};
  return scenario;
}

// Applies the lines in order on top of what `scenario` holds, so a later line for the same input
// wins. A bad line does not stop the reading: its message is added to `errors`, which is not
// cleared first, and the good lines around it still take effect. Returns the number of bad lines,
// 0 when there were none.
int apply_scenario(std::string_view text, Scenario& scenario, std::string& errors) {
  int error_count = 0;
  int line_number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // The last line may lack its newline; then the rest of the text is taken. Either way the text
    // gets shorter, so the loop ends.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Counted before blank and comment lines are skipped, so the numbers in messages match those
    // of an editor.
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

// Writes an input as a line that read_line accepts, for instance "input A0 sensor 31 sine 0 4 20"
// for the default A0. An input out of range gives an empty text.
std::string describe_input(const Scenario& scenario, int input) {
  if (input < 0 || input >= kInputCount) return {};
  const InputSetup& setup = scenario.inputs[input];
  char code[16];
  // Codes above 16 bits are written in hexadecimal: 31 stays "31" and 65536 becomes "0x00010000".
  // read_u32 reads both forms.
  std::snprintf(code, sizeof code, setup.sensor_code > 0xFFFF ? "0x%08X" : "%u",
                static_cast<unsigned>(setup.sensor_code));
  std::string text = std::string("input ") + kLabels[input] + " sensor " + code + " ";
  const Signal& s = setup.signal;
  switch (s.kind) {
    case SignalKind::kConstant:
      return text + "constant " + format_number(s.volts_a);
    case SignalKind::kRaw:
      return text + "raw " + std::to_string(s.raw);
    case SignalKind::kSine:
      return text + "sine " + format_number(s.volts_a) + " " + format_number(s.volts_b) + " " +
             format_number(s.period);
    case SignalKind::kRamp:
      return text + "ramp " + format_number(s.volts_a) + " " + format_number(s.volts_b) + " " +
             format_number(s.period);
    case SignalKind::kNoise:
      return text + "noise " + format_number(s.volts_a) + " " + format_number(s.volts_b);
    case SignalKind::kFollowOutput:
      return text + "follows output " + std::to_string(s.output);
  }
  return text;
}

uint32_t points_of_volts(double volts) {
  if (!(volts > -5.0)) return 0;  // NaN reads as the bottom of the scale
  if (volts >= 5.0) return 4095;
  // Both ends are already dealt with, so the rounded value lies in 0..4095. For 1.75 V it is 6.75
  // · 409.5 = 2764.125, so 2764.
  return static_cast<uint32_t>(std::lround((volts + 5.0) * (4095.0 / 10.0)));
}

uint32_t noise_seed(uint32_t seed, int input) {
  // Adding 1 keeps input 0 from dropping out of the mix. Zero is replaced because the xorshift
  // steps in raw_reading would turn it into zero for ever.
  uint32_t x = seed * 2654435761u ^ static_cast<uint32_t>(input + 1) * 40503u;
  return x == 0 ? 0x9E3779B9u : x;
}

// Depends on the time alone for sine and ramp, but on the number of earlier readings for noise,
// since each noise reading moves noise_state one step. Inputs sharing a state would disturb each
// other's sequence.
uint32_t raw_reading(const Signal& signal, double seconds, uint32_t& noise_state,
                     const double (&output_volts)[kOutputCount]) {
  constexpr double kTwoPi = 6.283185307179586;
  switch (signal.kind) {
    case SignalKind::kConstant:
      return points_of_volts(signal.volts_a);
    case SignalKind::kRaw:
      return signal.raw;
    case SignalKind::kSine: {
      // Reduced to one period first, which keeps the angle small and exact enough after a long
      // run. For "sine 1.2 0.3 60" at 75 s the phase is 15 / 60 = 0.25, giving 1.5 V and 2662
      // points.
      double phase = std::fmod(seconds, signal.period) / signal.period;
      return points_of_volts(signal.volts_a + signal.volts_b * std::sin(kTwoPi * phase));
    }
    case SignalKind::kRamp: {
      // The phase stays below 1, so the end voltage is approached but not reached before the jump
      // back. "ramp -2 2 10" at 12.5 s has phase 0.25, giving -1 V and 1638 points.
      double phase = std::fmod(seconds, signal.period) / signal.period;
      return points_of_volts(signal.volts_a + (signal.volts_b - signal.volts_a) * phase);
    }
    case SignalKind::kNoise: {
      // xorshift32: cheap, and the same sequence on every run.
      uint32_t x = noise_state;
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      noise_state = x;
      // The upper 24 bits give the fraction, then 2 · unit - 1 spreads it over [-1, 1). "noise 3
      // 0.05" thus stays between 2.95 V and 3.05 V, which is 3256 to 3296 points.
      double unit = static_cast<double>(x >> 8) * (1.0 / 16777216.0);  // [0, 1)
      return points_of_volts(signal.volts_a + signal.volts_b * (2.0 * unit - 1.0));
    }
    case SignalKind::kFollowOutput:
      return points_of_volts(output_volts[signal.output]);
  }
  return 0;
}

}  // namespace esao::sim
