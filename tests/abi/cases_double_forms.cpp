// Double forms: channel rounding in the host's rounding mode (ties to even to nearest), no
// channel at all for a NaN, an infinity or a value that rounds outside the 32-bit range
// (never channel 0 or the low 32 bits by accident), volts handed on bit for bit, integer
// results as the equal double, and the argument order of the two-argument members (the
// suite pushes the channel first for the base member, so it lies at offset 12 there and at
// offset 4 for the std and c twins: a member that reads the other offset swaps them).
#include "tests/abi/cases.h"

namespace esao::abi {
namespace {

using namespace cases;

// Arguments that select no channel in any rounding mode.
struct NoChannel {
  const char* why;
  // Held as raw bits, because loading a signalling NaN as a double and storing it again can set
  // its quiet bit, and the case would then repeat the quiet NaN one.
  uint64_t bits;
};
// The two values above 2^32 catch a conversion that keeps the low half, which would yield channel
// 0 or 3. Members with two channels refuse 3 anyway, so some of their tables add 2^32 + 1. 2^31 is
// the first whole number past the largest 32-bit integer.
const NoChannel kNoChannels[] = {
    {"a quiet NaN", kQuietNan},
    {"a negative quiet NaN", kMinusQuietNan},
    {"a signalling NaN", kSignallingNan},
    {"+inf", kPlusInfinity},
    {"-inf", kMinusInfinity},
    {"2^32 (low half 0)", kTwoTo32},
    {"2^32 + 3 (low half 3)", kTwoTo32Plus3},
    {"1e300", 0x7E37E43C8800759C},
    {"-1e300", 0xFE37E43C8800759C},
    {"2^31", 0x41E0000000000000},
};

// One-argument members: the channel argument as a double, and the selection cases every
// one of them shares, on top of its own.
struct Rounded {
  const char* label;
  double channel;
  // What the channel becomes to nearest, downward, upward and toward zero, in that order: 2.5 is
  // {2, 2, 3, 2} and -0.6 is {-1, -1, 0, 0}. Whole numbers use same(n), as the mode cannot change
  // them.
  Rounds rounds;
};

std::vector<Case> one_argument_cases(const std::vector<Rounded>& rounded,
                                     const std::vector<ScriptStep>& script,
                                     const std::function<Outcome(int64_t)>& at,
                                     const std::vector<Step>& before = {}) {
  std::vector<Case> list;
  for (const Rounded& r : rounded) {
    list.push_back(rounding_case(r.label, {f64(r.channel)}, script, at, r.rounds, before));
  }
  // Subnormal channels, which only the directed roundings move off 0.
  list.push_back(rounding_case("the smallest subnormal", {f64_bits(0x0000000000000001)}, script, at,
                               {0, 0, 1, 0}, before));
  list.push_back(rounding_case("minus the largest subnormal", {f64_bits(0x800FFFFFFFFFFFFF)},
                               script, at, {0, -1, 0, 0}, before));
  for (const NoChannel& n : kNoChannels) {
    list.push_back(rounding_case(std::string(n.why) + " selects nothing", {f64_bits(n.bits)},
                                 script, at, kNone, before));
  }
  return list;
}

// Every input reads a value with known volts; the driver calls tell which input was read.
std::vector<ScriptStep> known_inputs() {
  // Pairs of inputs share a raw value (0 and 5, 1 and 6, 2 and 4, 3 and 7), so the volts alone
  // cannot identify the input. Neighbouring inputs differ, which makes a channel off by one show
  // in the volts too.
  return readings({{0, kRaw2048},
                   {1, kRaw52},
                   {2, kRaw0},
                   {3, kRaw4095},
                   {4, kRaw0},
                   {5, kRaw2048},
                   {6, kRaw52},
                   {7, kRaw4095}});
}
Outcome volts_at(int64_t channel) {
  // Indexed by input and parallel to known_inputs: a raw value changed there needs its volts
  // changed here.
  const uint64_t volts[8] = {kVolts2048, kVolts52,   kVolts0,  kVolts4095,
                             kVolts0,    kVolts2048, kVolts52, kVolts4095};
  // A refused channel expects no driver call. The check has to precede the index and the narrowing
  // cast, because `channel` may be -1 or 8.
  if (!in(channel, 8)) return {f64_bits(kMinus777)};
  return {f64_bits(volts[channel]), {contents(static_cast<int32_t>(channel))}};
}

// 2.5 and 3.5 together prove ties to even: they go to 2 and 4, where rounding halves up would give
// 3 and 4. At the edges, 7.49 is input 7 to nearest but 8, no input, upward, and -0.4 is input 0
// to nearest but -1 downward.
std::vector<Case> read_volts_cases() {
  return one_argument_cases(
      {
          {"2.0 reads input 2", 2.0, same(2)},
          {"2.5 reads input 2, ties to even", 2.5, {2, 2, 3, 2}},
          {"3.5 reads input 4, ties to even", 3.5, {4, 3, 4, 3}},
          {"0.5 reads input 0", 0.5, {0, 0, 1, 0}},
          {"1.5 reads input 2", 1.5, {2, 1, 2, 1}},
          {"7.49 reads input 7", 7.49, {7, 7, 8, 7}},
          {"6.6 reads input 7", 6.6, {7, 6, 7, 6}},
          {"-0.4 reads input 0", -0.4, {0, -1, 0, 0}},
          {"-0 reads input 0", -0.0, same(0)},
          {"7.5 rounds to 8", 7.5, {8, 7, 8, 7}},
          {"-0.6 rounds to -1", -0.6, {-1, -1, 0, 0}},
          {"8.0 is no input", 8.0, same(8)},
      },
      known_inputs(), volts_at);
}

std::vector<Case> input_name_cases() {
  // The persistence case appended below depends on the order of its steps. Calls of other members
  // come first and must leave the name of input 0 alone; the three double forms, which write one
  // shared area, come last. Moved earlier, they would replace that name before the others had been
  // tried against it.
  std::vector<Case> list = one_argument_cases(
      {
          {"0.4 names input 0", 0.4, {0, 0, 1, 0}},
          {"2.5 names input 2", 2.5, {2, 2, 3, 2}},
          {"7.0 names input 7", 7.0, same(7)},
          {"-0.6 rounds to -1", -0.6, {-1, -1, 0, 0}},
          {"7.5 rounds to 8", 7.5, {8, 7, 8, 7}},
      },
      named_inputs(), name_at);
  // The same text as nead gives, held in the double form's own area: unchanged by nead,
  // by the text forms that reach nead through the base double form, and by the twins.
  list.push_back({.label = "the name persists until the same function is called again",
                  .arguments = {f64(0.0)},
                  .script = named_inputs(),
                  .expect = {txt(volts_name(0)),
                             {sensor_query(0)},
                             {{"nead", {i32(0)}, txt(volts_name(0)), Area::kOther},
                              {"nead", {i32(3)}, txt(volts_name(3))},
                              {"stdneadstr", {txt("1")}, txt(volts_name(1)), Area::kOther},
                              {"cneadstr", {txt("2")}, txt(volts_name(2)), Area::kOther},
                              {"nea", {i32(1)}},
                              {"neadouble", {f64(3.0)}, txt(volts_name(3)), Area::kOwn},
                              {"stdneadouble", {f64(3.0)}, txt(volts_name(3)), Area::kOwn},
                              {"cneadouble", {f64(3.0)}, txt(volts_name(3)), Area::kOwn}}}});
  return list;
}

// The names are constants, so no driver call is expected, and a refused output gives empty text
// rather than kMinus777. The two strings are also the ones cases_outputs.cpp expects of nsad, so
// they change together.
std::vector<Case> output_name_cases() {
  auto at = [](int64_t channel) -> Outcome {
    const char* names[] = {"SA0 jaune (0..10volts)", "SA1 verte (-5..+5volts)"};
    return {txt(in(channel, 2) ? names[channel] : "")};
  };
  return one_argument_cases(
      {
          {"0.0 names output 0", 0.0, same(0)},
          {"1.4 names output 1", 1.4, {1, 1, 2, 1}},
          {"0.5 names output 0", 0.5, {0, 0, 1, 0}},
          {"1.5 rounds to 2", 1.5, {2, 1, 2, 1}},
          {"-0.6 rounds to -1", -0.6, {-1, -1, 0, 0}},
      },
      decoy_inputs(), at);
}

std::vector<Case> read_back_volts_cases() {
  auto at = [](int64_t channel) -> Outcome {
    if (channel == 0) return {f64(1.25)};
    if (channel == 1) return {f64(-3.5)};
    return {f64_bits(kMinus777)};
  };
  std::vector<Case> list = one_argument_cases(
      {
          {"0.0 reads output 0", 0.0, same(0)},
          {"1.0 reads output 1", 1.0, same(1)},
          {"0.6 reads output 1", 0.6, {1, 0, 1, 0}},
          {"-0.4 reads output 0", -0.4, {0, -1, 0, 0}},
          {"1.5 rounds to 2", 1.5, {2, 1, 2, 1}},
          {"-1.0 is no output", -1.0, same(-1)},
          {"2^32 + 1 (low half 1) selects nothing", 4294967297.0, kNone},
      },
      decoy_inputs(), at, {{"sad", {i32(0), f64(1.25)}}, {"sad", {i32(1), f64(-3.5)}}});
  // Subnormal memories come back as they are.
  static constexpr uint64_t kSubnormals[] = {0x0000000000000001, 0x800FFFFFFFFFFFFF};
  list.push_back(rounding_case(
      "1.0 reads output 1 holding a subnormal", {f64(1.0)}, decoy_inputs(),
      [](int64_t channel) -> Outcome { return {f64_bits(kSubnormals[channel])}; }, same(1),
      {{"sad", {i32(0), f64_bits(kSubnormals[0])}}, {"sad", {i32(1), f64_bits(kSubnormals[1])}}}));
  return list;
}

// The expected value equals the input's own number, 0.0 or 1.0, so the result itself tells which
// input was read.
std::vector<Case> binary_input_cases() {
  auto at = [](int64_t channel) -> Outcome {
    return {in(channel, 2) ? f64(static_cast<double>(channel)) : f64_bits(kMinus777)};
  };
  return one_argument_cases(
      {
          {"1.0 reads input 1", 1.0, same(1)},
          {"1.4 reads input 1", 1.4, {1, 1, 2, 1}},
          {"0.0 reads input 0", 0.0, same(0)},
          {"0.5 reads input 0", 0.5, {0, 0, 1, 0}},
          {"-0.4 reads input 0", -0.4, {0, -1, 0, 0}},
          {"2.0 is no binary input", 2.0, same(2)},
          {"2^32 + 1 (low half 1) selects nothing", 4294967297.0, kNone},
      },
      decoy_inputs(), at);
}

std::vector<Case> binary_name_cases() {
  auto at = [](int64_t channel) -> Outcome {
    const char* names[] = {"EB fictive 0", "EB fictive 1"};
    return {txt(in(channel, 2) ? names[channel] : "")};
  };
  return one_argument_cases(
      {
          {"0.0 names input 0", 0.0, same(0)},
          {"1.0 names input 1", 1.0, same(1)},
          {"0.5 names input 0", 0.5, {0, 0, 1, 0}},
          {"1.5 rounds to 2", 1.5, {2, 1, 2, 1}},
      },
      decoy_inputs(), at);
}

// 3.5 becomes 4 to nearest and upward, which gives empty text, but names "relais D" downward and
// toward zero. -0.5 is a tie that goes to the even 0 to nearest; downward it becomes -1.
std::vector<Case> relay_name_cases() {
  auto at = [](int64_t channel) -> Outcome {
    const char* names[] = {"relais A", "relais B", "relais C", "relais D"};
    return {txt(in(channel, 4) ? names[channel] : "")};
  };
  return one_argument_cases(
      {
          {"3.4 names relay 3", 3.4, {3, 3, 4, 3}},
          {"0.0 names relay 0", 0.0, same(0)},
          {"2.5 names relay 2", 2.5, {2, 2, 3, 2}},
          {"3.5 rounds to 4", 3.5, {4, 3, 4, 3}},
          {"4.0 is no relay", 4.0, same(4)},
          {"-0.5 names relay 0", -0.5, {0, -1, 0, 0}},
      },
      decoy_inputs(), at);
}

// The sb steps set the four relays to match `states`. Alternating 0 and 1 makes a neighbour's
// state show: 0.6 gives 1.0 from relay 1 to nearest and upward, and 0.0 from relay 0 in the other
// two modes.
std::vector<Case> read_relay_cases() {
  auto at = [](int64_t channel) -> Outcome {
    const double states[] = {0.0, 1.0, 0.0, 1.0};
    return {in(channel, 4) ? f64(states[channel]) : f64_bits(kMinus777)};
  };
  return one_argument_cases(
      {
          {"1.0 reads relay 1", 1.0, same(1)},
          {"0.6 reads relay 1", 0.6, {1, 0, 1, 0}},
          {"3.5 rounds to 4", 3.5, {4, 3, 4, 3}},
          {"-1.0 is no relay", -1.0, same(-1)},
          {"2^32 + 1 (low half 1) selects nothing", 4294967297.0, kNone},
      },
      decoy_inputs(), at,
      {{"sb", {i32(0), i32(0)}},
       {"sb", {i32(1), i32(1)}},
       {"sb", {i32(2), i32(0)}},
       {"sb", {i32(3), i32(1)}}});
}

// sadouble and its twins: (channel, volts) in declaration order.
std::vector<Case> set_volts_cases() {
  // Starting volts that differ from each other and from the volts set below, so a read-back tells
  // an untouched output from a written one.
  auto memories = [] {
    return std::vector<Step>{{"sad", {i32(0), f64(9.0)}}, {"sad", {i32(1), f64(-9.0)}}};
  };
  // Sets `output` to `passed`; the other output keeps its memory.
  auto sets = [](int64_t output, uint64_t passed) -> Outcome {
    // A refused output reaches no driver and leaves both memories. `passed` is not used on this
    // path, which is why rows that select nothing can give 0 for it.
    if (!in(output, 2)) {
      return {
          f64_bits(kMinus777), {}, {{"rsad", {i32(0)}, f64(9.0)}, {"rsad", {i32(1)}, f64(-9.0)}}};
    }
    const int32_t o = static_cast<int32_t>(output);
    // The volts come back, go to the driver once and are read back from memory. 1 - o is the other
    // output: for o = 0 it is output 1, still at -9.0.
    return {
        f64_bits(passed),
        {met_bits(o, passed)},
        {{"rsad", {i32(o)}, f64_bits(passed)}, {"rsad", {i32(1 - o)}, f64(o == 0 ? -9.0 : 9.0)}}};
  };
  struct {
    const char* label;
    // Bits rather than doubles, so that -0 and NaN payloads reach the member unchanged. `passed`
    // is separate from `volts` because a signalling NaN is expected to arrive with its quiet bit
    // set.
    uint64_t channel, volts, passed;
    Rounds rounds;
  } table[] = {
      {"output 0, 2.5 V", 0, 0x4004000000000000, 0x4004000000000000, same(0)},
      // Swapped, these would set output 0 to 1.0 V, or output 1 to +0 V.
      {"output 1, +0 V", 0x3FF0000000000000, 0, 0, same(1)},
      {"output 0, 1.0 V", 0, 0x3FF0000000000000, 0x3FF0000000000000, same(0)},
      {"output 1, -0 V", 0x3FF0000000000000, kNegativeZero, kNegativeZero, same(1)},
      {"output 0, a signalling NaN arrives quieted", 0, kSignallingNan, 0x7FF8000000000001,
       same(0)},
      {"output 1, a quiet NaN with payload", 0x3FF0000000000000, 0xFFF80000DEADBEEF,
       0xFFF80000DEADBEEF, same(1)},
      {"output 0, -inf", 0, kMinusInfinity, kMinusInfinity, same(0)},
      {"output 1, the smallest subnormal", 0x3FF0000000000000, 1, 1, same(1)},
      {"output 0, the largest double", 0, 0x7FEFFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFF, same(0)},
      {"channel 0.5, 4.0 V",
       0x3FE0000000000000,
       0x4010000000000000,
       0x4010000000000000,
       {0, 0, 1, 0}},
      {"channel 1.6 rounds to 2",
       0x3FF999999999999A,
       0x4008000000000000,
       0x4008000000000000,
       {2, 1, 2, 1}},
      {"channel -0.4, 3.0 V",
       0xBFD999999999999A,
       0x4008000000000000,
       0x4008000000000000,
       {0, -1, 0, 0}},
      {"channel 2^32 + 1 (low half 1) selects nothing", kTwoTo32Plus1, 0x4000000000000000, 0,
       kNone},
  };
  std::vector<Case> list;
  for (const auto& t : table) {
    list.push_back(rounding_case(
        t.label, {f64_bits(t.channel), f64_bits(t.volts)}, decoy_inputs(),
        [&t, sets](int64_t output) { return sets(output, t.passed); }, t.rounds, memories()));
  }
  // 2.0 V differs from both starting memories, so a channel wrongly taken as 0 or 1 would show in
  // the read-back.
  for (const NoChannel& n : kNoChannels) {
    list.push_back(rounding_case(
        std::string("channel ") + n.why + " selects nothing", {f64_bits(n.bits), f64(2.0)},
        decoy_inputs(), [sets](int64_t output) { return sets(output, 0); }, kNone, memories()));
  }
  // With the same bits in both arguments the channel still decides: kMinus777 is returned, not the
  // quieted NaN, and neither memory changes.
  list.push_back(rounding_case(
      "channel and volts both signalling NaNs",
      {f64_bits(kSignallingNan), f64_bits(kSignallingNan)}, decoy_inputs(),
      [sets](int64_t output) { return sets(output, 0); }, kNone, memories()));
  return list;
}

// sbdouble and its twins: (channel, state), both rounded; the relay goes on only for a
// rounded state of exactly 1, and the rounded state comes back.
std::vector<Case> set_relay_cases() {
  const Value invalid = f64_bits(kMinus777);
  // A rounded state of 3 comes back as 3.0 although it does not switch a relay on. The conversion
  // is exact for any 32-bit integer, 2147483647 included.
  auto answer = [](int64_t state) { return f64(static_cast<double>(state)); };
  // Relay and state are rounded separately, hence two Rounds. State 1.5 becomes 2 to nearest and
  // upward, which is off, but 1 downward and toward zero, which is on.
  struct {
    const char* label;
    double relay, state;
    Rounds relay_rounds, state_rounds;
    // States of the relays before the call, picked so that a mistake is visible. State 1.5 starts
    // with them on, as it should switch relay 2 off to nearest; state 2^32 + 1 starts with them
    // off, as its low half 1 would switch relay 2 on.
    Relays start;
  } table[] = {
      {"relay 2, state 0.6 switches it on", 2.0, 0.6, same(2), {1, 0, 1, 0}, {{0, 0, 0, 0}}},
      {"relay 2, state 1.5 switches it off", 2.0, 1.5, same(2), {2, 1, 2, 1}, {{1, 1, 1, 1}}},
      {"relay 2, state 0.5 switches it off", 2.0, 0.5, same(2), {0, 0, 1, 0}, {{1, 1, 1, 1}}},
      {"relay 2, state 1.0", 2.0, 1.0, same(2), same(1), {{0, 0, 0, 0}}},
      {"relay 2, state -0.6", 2.0, -0.6, same(2), {-1, -1, 0, 0}, {{0, 0, 1, 0}}},
      // Swapped, these would switch relay 3 on and return 1.0.
      {"relay 1, state 3.0", 1.0, 3.0, same(1), same(3), {{0, 1, 0, 0}}},
      {"relay 3, state 1.0", 3.0, 1.0, same(3), same(1), {{0, 0, 0, 0}}},
      {"relay 3.6 rounds to 4", 3.6, 1.0, {4, 3, 4, 3}, same(1), {{0, 0, 0, 0}}},
      {"relay -0.4", -0.4, 1.0, {0, -1, 0, 0}, same(1), {{0, 0, 0, 0}}},
      {"relay 0, state 2^31 - 1", 0.0, 2147483647.0, same(0), same(2147483647), {{1, 0, 0, 0}}},
      {"relay 2, state a NaN leaves the relay alone",
       2.0,
       __builtin_nan(""),
       same(2),
       kNone,
       {{0, 0, 1, 0}}},
      {"relay 2, state +inf leaves the relay alone",
       2.0,
       __builtin_inf(),
       same(2),
       kNone,
       {{0, 0, 1, 0}}},
      {"relay 2, state 2^32 + 1 (low half 1) leaves the relay alone",
       2.0,
       4294967297.0,
       same(2),
       kNone,
       {{0, 0, 0, 0}}},
      {"relay 2, state 2^31 leaves the relay alone",
       2.0,
       2147483648.0,
       same(2),
       kNone,
       {{1, 1, 1, 1}}},
      {"relay NaN selects nothing", __builtin_nan(""), 1.0, kNone, same(1), {{0, 0, 0, 0}}},
      {"relay 2^32 (low half 0) selects nothing",
       4294967296.0,
       1.0,
       kNone,
       same(1),
       {{0, 0, 0, 0}}},
      {"relay 2^32 + 3 (low half 3) selects nothing",
       4294967299.0,
       1.0,
       kNone,
       same(1),
       {{0, 0, 0, 0}}},
  };
  std::vector<Case> list;
  for (const auto& t : table) {
    list.push_back(relay_set_case(
        {t.label, {f64(t.relay), f64(t.state)}, t.relay_rounds, t.state_rounds, t.start}, invalid,
        answer));
  }
  // Kept out of the table because `state` there is a double, and this NaN has to travel as bits to
  // stay signalling. Relay 2 starts on, so a NaN taken as 0 would be seen to switch it off.
  list.push_back(relay_set_case({"relay 2, state a signalling NaN",
                                 {f64(2.0), f64_bits(kSignallingNan)},
                                 same(2),
                                 kNone,
                                 {{0, 0, 1, 0}}},
                                invalid, answer));
  return list;
}

}  // namespace

// One case list serves the base member and its std and c twins, so an expectation added to a
// builder above has to hold for each of the three.
std::vector<CaseGroup> double_form_case_groups() {
  return {
      {{"eadouble", "stdeadouble", "ceadouble"}, read_volts_cases()},
      {{"neadouble", "stdneadouble", "cneadouble"}, input_name_cases()},
      {{"sadouble", "stdsadouble", "csadouble"}, set_volts_cases()},
      {{"nsadouble", "stdnsadouble", "cnsadouble"}, output_name_cases()},
      {{"rsadouble", "stdrsadouble", "crsadouble"}, read_back_volts_cases()},
      {{"ebdouble", "stdebdouble", "cebdouble"}, binary_input_cases()},
      {{"nebdouble", "stdnebdouble", "cnebdouble"}, binary_name_cases()},
      {{"sbdouble", "stdsbdouble", "csbdouble"}, set_relay_cases()},
      {{"nsbdouble", "stdnsbdouble", "cnsbdouble"}, relay_name_cases()},
      {{"rsbdouble", "stdrsbdouble", "crsbdouble"}, read_relay_cases()},
  };
}

}  // namespace esao::abi
