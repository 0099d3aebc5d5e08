// Text forms: what a channel text addresses (read as a number, then rounded in the host's
// rounding mode; an unreadable text, or one longer than 255 bytes, is 0), the number texts
// that come back, the argument order of the two-text members (channel text first, right
// above the return address), composed results held in each form's own area, and fixed
// names handed on as the very constants the base operations return.
#include <string>

#include "tests/abi/cases.h"

namespace esao::abi {
namespace {

using namespace cases;

const std::string k254Spaces3 = std::string(254, ' ') + "3";  // 255 bytes: read
// Differs from the text above only by one more space, so the length alone decides between channel
// 3 and channel 0.
const std::string k255Spaces3 = std::string(255, ' ') + "3";  // 256 bytes: reads as 0

// One channel text with the channel it must come to. The four entries of rounds follow the host's
// rounding modes in the order nearest, down, up, toward zero: "2.5" gives {2, 2, 3, 2}.
struct Channel {
  std::string label;
  Value text;
  Rounds rounds;
};

// Channel texts every one-text member is held to, on top of its own.
std::vector<Channel> common_channels() {
  // The ties need both 2.5 and 3.5: nearest-even gives 2 and 4, whereas always rounding halves up
  // would give 3 and 4 and cutting off the fraction 2 and 3. "4294967299" would turn into channel
  // 3 if the number were cut to its low 32 bits, so selecting nothing there shows that the whole
  // value is looked at. "1e400" lies beyond the range of a double.
  return {
      {"\"0\"", txt("0"), same(0)},
      {"\"1\"", txt("1"), same(1)},
      {"\"-1\"", txt("-1"), same(-1)},
      {"\"2.5\", ties to even", txt("2.5"), {2, 2, 3, 2}},
      {"\"3.5\", ties to even", txt("3.5"), {4, 3, 4, 3}},
      {"\"0.5\"", txt("0.5"), {0, 0, 1, 0}},
      {"\"+3\"", txt("+3"), same(3)},
      {"\"3.\"", txt("3."), same(3)},
      {"\"1e0\"", txt("1e0"), same(1)},
      {"\"-0\"", txt("-0"), same(0)},
      {"tab, space and \"2\"", txt("\t 2"), same(2)},
      {"254 spaces and \"3\" (255 bytes)", txt(k254Spaces3), same(3)},
      {"255 spaces and \"3\" (256 bytes) reads as 0", txt(k255Spaces3), same(0)},
      {"\"3 \" (trailing space) reads as 0", txt("3 "), same(0)},
      {"\"3,5\" reads as 0", txt("3,5"), same(0)},
      {"\"abc\" reads as 0", txt("abc"), same(0)},
      {"line feed and \"3\" reads as 0", txt("\n3"), same(0)},
      {"the empty text reads as 0", txt(""), same(0)},
      {"a null pointer reads as 0", null_txt(), same(0)},
      {"\"1e400\" selects nothing", txt("1e400"), kNone},
      {"\"-7.77000000000000E+002\"", txt("-7.77000000000000E+002"), same(-777)},
      {"\"4294967299\" (2^32 + 3) selects nothing", txt("4294967299"), kNone},
  };
}

// Turns each channel text into one case that calls a member with that text as its sole argument.
// The function at gives the expected outcome for a channel number after rounding. It must cope
// with numbers outside the member's range, such as -777, and with kNoChannel, because the common
// texts include such channels.
std::vector<Case> channel_cases(std::vector<Channel> channels,
                                const std::vector<ScriptStep>& script,
                                const std::function<Outcome(int64_t)>& at) {
  std::vector<Case> list;
  for (Channel& c : channels) {
    list.push_back(rounding_case(c.label, {c.text}, script, at, c.rounds));
  }
  return list;
}

// stdeadstr and ceadstr. Every input reads a value with a known number text.
std::vector<ScriptStep> known_inputs() {
  // Inputs 0 and 5 share a raw value, as do 1 and 6, so their texts are equal; for these pairs it
  // is the expected driver call, which carries the channel, that tells a wrong input from the
  // right one.
  return readings({{0, kRaw2048},
                   {1, kRaw52},
                   {2, kRaw0},
                   {3, kRaw4095},
                   {4, 3333},
                   {5, kRaw2048},
                   {6, kRaw52},
                   {7, 2052}});
}
// The expected outcome for known_inputs: entry n of the table is the text for the raw value
// scripted for input n, so the two lists must change together. For example raw 3333 on input 4
// gives 3333 * 10 / 4095 - 5 = 3.13919413919414.
Outcome volts_text_at(int64_t channel) {
  // A value that is not negative has a space where the minus sign would stand, so all the texts
  // are equally long.
  const char* texts[8] = {" 1.22100122100122E-003", "-4.87301587301587E+000",
                          "-5.00000000000000E+000", " 5.00000000000000E+000",
                          " 3.13919413919414E+000", " 1.22100122100122E-003",
                          "-4.87301587301587E+000", " 1.09890109890110E-002"};
  // The range test comes first because channel indexes the table below. For a channel that is no
  // input the outcome lists no driver call, so the driver must not be asked at all.
  if (!in(channel, 8)) return {txt(kText777)};
  return {txt(texts[channel]), {contents(static_cast<int32_t>(channel))}};
}

// Builds the cases for reading an input as volts text: the channel texts, then three raw values on
// one input, then one long sequence of calls that checks how long the returned text lasts.
std::vector<Case> read_volts_cases() {
  std::vector<Channel> channels = common_channels();
  channels.push_back({"\"8\" is no input", txt("8"), same(8)});
  // One text covers both sides of the limit: under nearest and up it becomes 8 and must give
  // kText777 without a driver call, under down and toward zero it reads input 7.
  channels.push_back({"\"7.5\" rounds to 8", txt("7.5"), {8, 7, 8, 7}});
  channels.push_back({"\"4\"", txt("4"), same(4)});
  channels.push_back({"\"7\"", txt("7"), same(7)});
  std::vector<Case> list = channel_cases(channels, known_inputs(), volts_text_at);
  // Holds the channel at 3 and varies the raw value over the bottom, the middle and the top of the
  // -5 V to +5 V span. The middle text is not zero because 2048 * 10 / 4095 - 5 is about 0.00122.
  for (const auto& [raw, text] : {std::pair<uint32_t, const char*>{kRaw0, "-5.00000000000000E+000"},
                                  {kRaw2048, " 1.22100122100122E-003"},
                                  {kRaw4095, " 5.00000000000000E+000"}}) {
    // The label shows the low 16 bits of the raw value only.
    list.push_back({.label = "\"3\" reading raw " + std::to_string(raw & 0xFFFF),
                    .arguments = {txt("3")},
                    .script = reading(3, raw),
                    .expect = {txt(text), {contents(3)}}});
  }
  // The number text stays in the form's own area through every other call.
  list.push_back(
      {.label = "the number text persists until the same function is called again",
       .arguments = {txt("3")},
       .script = known_inputs(),
       .expect = {
           txt(" 5.00000000000000E+000"),
           {contents(3)},
           {{"ceadstr", {txt("2")}, txt("-5.00000000000000E+000"), Area::kOwn},
            {"stdsadstr", {txt("0"), txt("2.5")}, txt(" 2.50000000000000E+000"), Area::kOther},
            {"stdebstr", {txt("1")}, txt(kTextOne), Area::kOther},
            {"ead", {i32(3)}},
            {"nead", {i32(0)}},
            {"stdeadstr", {txt("0")}, txt(" 1.22100122100122E-003"), Area::kOwn},
            {"ceadstr", {txt("0")}, txt(" 1.22100122100122E-003"), Area::kOwn}}}});
  return list;
}

// Same plan as read_volts_cases, but the scripted inputs answer a sensor query and the result is
// the name from name_at.
std::vector<Case> input_name_cases() {
  std::vector<Channel> channels = common_channels();
  channels.push_back({"\"8\" is no input", txt("8"), same(8)});
  channels.push_back({"\"7\"", txt("7"), same(7)});
  std::vector<Case> list = channel_cases(channels, named_inputs(), name_at);
  // The calls that follow ask for the names of other inputs through other functions. If one of
  // them shared the area of the form under test, its name, for instance that of input 3, would
  // overwrite the name of input 0 that the caller still holds.
  list.push_back({.label = "the name persists until the same function is called again",
                  .arguments = {txt("0")},
                  .script = named_inputs(),
                  .expect = {txt(volts_name(0)),
                             {sensor_query(0)},
                             {{"nead", {i32(0)}, txt(volts_name(0)), Area::kOther},
                              {"nead", {i32(3)}, txt(volts_name(3))},
                              {"neadouble", {f64(1.0)}, txt(volts_name(1)), Area::kOther},
                              {"stdneadouble", {f64(2.0)}, txt(volts_name(2)), Area::kOther},
                              {"stdeadstr", {txt("1")}},
                              {"cneadstr", {txt("1")}, txt(volts_name(1)), Area::kOwn},
                              {"stdneadstr", {txt("1")}, txt(volts_name(1)), Area::kOwn},
                              {"nea", {i32(2)}}}}});
  return list;
}

// Fixed names: the form returns the very constant its base operation returns.
std::vector<Case> fixed_name_cases(const char* base, std::vector<const char*> names) {
  const auto count = static_cast<int64_t>(names.size());
  auto at = [base, names, count](int64_t channel) -> Outcome {
    const bool valid = in(channel, count);
    // The index is used only after the range test, since at is also asked about negative channels
    // and channels past the end.
    const std::string text = valid ? names[channel] : "";
    std::vector<Step> after;
    // The base operation takes an integer channel, so it can be asked for the same constant only
    // if the text came to a channel at all. An invalid channel such as -1 is still compared, so
    // both must hand back the same constant there too.
    if (channel != kNoChannel) {
      after.push_back({base, {i32(static_cast<int32_t>(channel))}, txt(text), Area::kSame});
    }
    return {txt(text), {}, after};
  };
  std::vector<Channel> channels = common_channels();
  // The channel one past the last, and halfway and less below it, as texts.
  const std::string last = std::to_string(count - 1), past = std::to_string(count);
  auto quoted = [](const std::string& text) { return std::string(1, '"').append(text) + '"'; };
  channels.push_back({quoted(past) + " is no channel", txt(past), same(count)});
  channels.push_back(
      {quoted(last + ".4"), txt(last + ".4"), {count - 1, count - 1, count, count - 1}});
  // Nearest rounds a tie to the even neighbour, so this goes up to count only if count is even:
  // with four names "3.5" gives 4. With three names "2.5" would give 2, and the first entry would
  // have to be count - 1.
  channels.push_back({quoted(last + ".5") + " rounds to " + past,
                      txt(last + ".5"),
                      {count, count - 1, count, count - 1}});
  return channel_cases(channels, decoy_inputs(), at);
}

// stdebstr and cebstr.
std::vector<Case> binary_input_cases() {
  // Only 0 and 1 are binary inputs. Whatever else the rounding yields, kNoChannel included, falls
  // through to kText777.
  auto at = [](int64_t channel) -> Outcome {
    if (channel == 0) return {txt(kTextZero)};
    if (channel == 1) return {txt(kTextOne)};
    return {txt(kText777)};
  };
  std::vector<Channel> channels = common_channels();
  // If the comma counted as a decimal point, nearest would make this 1; the whole text is
  // unreadable instead and selects input 0.
  channels.push_back({"\"0,9\" reads as 0", txt("0,9"), same(0)});
  channels.push_back({"\"2\" is no binary input", txt("2"), same(2)});
  channels.push_back({"\"1.4\"", txt("1.4"), {1, 1, 2, 1}});
  // Only round down leaves the valid range here, giving -1 and so kText777; the other modes give
  // input 0.
  channels.push_back({"\"-0.4\"", txt("-0.4"), {0, -1, 0, 0}});
  return channel_cases(channels, decoy_inputs(), at);
}

// The two-text members: (channel text, value text).
struct TwoTexts {
  const char* label;
  Value channel, value;
  Rounds channel_rounds;
};

// stdsadstr and csadstr: the volts text reaches sad exactly as read.
std::vector<Case> set_volts_cases() {
  // Calls made beforehand that give the two outputs different remembered volts. No row sets 9 or
  // -9, so a later rsad shows whether an output was written or left alone.
  auto memories = [] {
    return std::vector<Step>{{"sad", {i32(0), f64(9.0)}}, {"sad", {i32(1), f64(-9.0)}}};
  };
  // Builds the outcome for one rounded output number. The volts are compared as bits because an
  // ordinary comparison would take -0 for +0.
  auto sets = [](int64_t output, uint64_t passed, const char* text) -> Outcome {
    if (!in(output, 2)) {
      // With no valid output there must be no driver call, and both outputs must still remember
      // their starting volts.
      return {txt(kText777), {}, {{"rsad", {i32(0)}, f64(9.0)}, {"rsad", {i32(1)}, f64(-9.0)}}};
    }
    const int32_t o = static_cast<int32_t>(output);
    // Output o must read back the exact bits passed and the other output must keep its start:
    // after setting output 0, rsad(1) still gives -9.
    return {
        txt(text),
        {met_bits(o, passed)},
        {{"rsad", {i32(o)}, f64_bits(passed)}, {"rsad", {i32(1 - o)}, f64(o == 0 ? -9.0 : 9.0)}}};
  };
  // Each row has the two texts, the bits that must reach the driver and the text that must come
  // back. The bits hold the value in full while the text is rounded: 999999999999999.5 is passed
  // exactly but shown as 1.000000000000000E+015.
  struct {
    const char* label;
    const char* channel;
    const char* volts;
    uint64_t passed;
    const char* text;
    Rounds rounds;
  } table[] = {
      {"\"0\", \"2.5\" sets exactly 2.5 V", "0", "2.5", 0x4004000000000000,
       " 2.50000000000000E+000", same(0)},
      // Swapped, "-2.5" would be the channel, and no output.
      {"\"1\", \"-2.5\"", "1", "-2.5", 0xC004000000000000, "-2.50000000000000E+000", same(1)},
      {"\"0\", \"-0\" sets -0 V", "0", "-0", kNegativeZero, "-0.00000000000000E+000", same(0)},
      {"\"0\", \"0.1\"", "0", "0.1", 0x3FB999999999999A, " 1.00000000000000E-001", same(0)},
      {"\"1\", \"999999999999999.5\", 23 characters", "1", "999999999999999.5", 0x430C6BF52633FFFC,
       " 1.000000000000000E+015", same(1)},
      {"\"0\", \"1e400\" is +inf", "0", "1e400", kPlusInfinity, "                  +Inf", same(0)},
      {"\"1\", \"-1e-400\" is -0", "1", "-1e-400", kNegativeZero, "-0.00000000000000E+000",
       same(1)},
      {"\"0\", \"0e9999\" is +0", "0", "0e9999", 0, kTextZero, same(0)},
      // Subnormal volts, set and read back as they are.
      {"\"0\", the smallest subnormal", "0", "4.9406564584124654e-324", 0x0000000000000001,
       " 4.94065645841247E-324", same(0)},
      {"\"1\", minus the largest subnormal", "1", "-2.2250738585072009e-308", 0x800FFFFFFFFFFFFF,
       "-2.22507385850720E-308", same(1)},
      {"\"abc\", \"2\" sets output 0", "abc", "2", 0x4000000000000000, kTextTwo, same(0)},
      {"\"1\", \"2,5\" sets output 1 to 0 V", "1", "2,5", 0, kTextZero, same(1)},
      {"\"2\", \"1\" sets nothing", "2", "1", 0, kText777, same(2)},
      {"\"1.5\", \"1\" rounds to 2", "1.5", "1", 0x3FF0000000000000, kTextOne, {2, 1, 2, 1}},
      {"\"0.5\", \"3\"", "0.5", "3", 0x4008000000000000, " 3.00000000000000E+000", {0, 0, 1, 0}},
      {"\"1e400\", \"1\" selects nothing", "1e400", "1", 0, kText777, kNone},
  };
  std::vector<Case> list;
  for (const auto& t : table) {
    // The function passed here refers to the row t inside the local table, so it may be called
    // only while this function is running.
    list.push_back(rounding_case(
        t.label, {txt(t.channel), txt(t.volts)}, decoy_inputs(),
        [&t, sets](int64_t output) { return sets(output, t.passed, t.text); }, t.rounds,
        memories()));
  }
  // Stands apart from the table because its rows hold the channel as characters for txt, and a
  // null text is made by null_txt instead.
  list.push_back(rounding_case(
      "null, \"3\" sets output 0", {null_txt(), txt("3")}, decoy_inputs(),
      [sets](int64_t output) { return sets(output, 0x4008000000000000, " 3.00000000000000E+000"); },
      same(0), memories()));
  return list;
}

// stdsbstr and csbstr: the state text rounded like a channel.
std::vector<Case> set_relay_cases() {
  // The text returned is the rounded state itself, not whether the relay is on: "1.5" rounded to 2
  // switches the relay off and returns kTextTwo. There is no range check, so the states in the
  // table must round to 0 through 3 or be kNone.
  auto answer = [](int64_t state) {
    const char* texts[] = {kTextZero, kTextOne, kTextTwo, " 3.00000000000000E+000"};
    return txt(texts[state]);
  };
  // The relays start in the opposite position wherever a switch is expected, so that a call doing
  // nothing would show. In the 2^32 + 1 row relay 2 starts off, because a state cut to 32 bits
  // would be 1 and switch it on.
  struct {
    const char* label;
    Value relay, state;
    Rounds relay_rounds, state_rounds;
    Relays start;
  } table[] = {
      {"\"2\", \"1\" switches relay 2 on", txt("2"), txt("1"), same(2), same(1), {{0, 0, 0, 0}}},
      {"\"2\", \"1.5\" switches it off",
       txt("2"),
       txt("1.5"),
       same(2),
       {2, 1, 2, 1},
       {{1, 1, 1, 1}}},
      {"\"2\", \"0.6\" switches it on",
       txt("2"),
       txt("0.6"),
       same(2),
       {1, 0, 1, 0},
       {{0, 0, 0, 0}}},
      {"\"4\", \"1\" sets nothing", txt("4"), txt("1"), same(4), same(1), {{0, 1, 0, 1}}},
      {"\"1\", \"abc\" switches relay 1 off",
       txt("1"),
       txt("abc"),
       same(1),
       same(0),
       {{1, 1, 1, 1}}},
      {"\"abc\", \"1\" switches relay 0 on",
       txt("abc"),
       txt("1"),
       same(0),
       same(1),
       {{0, 0, 0, 0}}},
      // Swapped, these would switch relay 3 on and return 1.
      {"\"1\", \"3\"", txt("1"), txt("3"), same(1), same(3), {{0, 1, 0, 0}}},
      {"\"2\", \"1e400\" leaves the relay alone",
       txt("2"),
       txt("1e400"),
       same(2),
       kNone,
       {{0, 0, 1, 0}}},
      {"\"2\", \"4294967297\" (2^32 + 1) leaves the relay alone",
       txt("2"),
       txt("4294967297"),
       same(2),
       kNone,
       {{0, 0, 0, 0}}},
      {"\"2.5\", \"1\"", txt("2.5"), txt("1"), {2, 2, 3, 2}, same(1), {{0, 0, 0, 0}}},
      {"null, null switches relay 0 off", null_txt(), null_txt(), same(0), same(0), {{1, 1, 1, 1}}},
  };
  std::vector<Case> list;
  for (const auto& t : table) {
    // kText777 is handed over separately as the answer for a call that sets nothing, which the
    // function answer cannot give.
    list.push_back(
        relay_set_case({t.label, {t.relay, t.state}, t.relay_rounds, t.state_rounds, t.start},
                       txt(kText777), answer));
  }
  return list;
}

}  // namespace

std::vector<CaseGroup> text_form_case_groups() {
  // Each pair of names shares one list, since the stdcall and the cdecl form of a member must
  // behave alike. The fixed-name groups also name the base operation that their constants are
  // compared with.
  return {
      {{"stdeadstr", "ceadstr"}, read_volts_cases()},
      {{"stdneadstr", "cneadstr"}, input_name_cases()},
      {{"stdsadstr", "csadstr"}, set_volts_cases()},
      {{"stdnsadstr", "cnsadstr"},
       fixed_name_cases("nsad", {"SA0 jaune (0..10volts)", "SA1 verte (-5..+5volts)"})},
      {{"stdebstr", "cebstr"}, binary_input_cases()},
      {{"stdnebstr", "cnebstr"}, fixed_name_cases("neb", {"EB fictive 0", "EB fictive 1"})},
      {{"stdsbstr", "csbstr"}, set_relay_cases()},
      {{"stdnsbstr", "cnsbstr"},
       fixed_name_cases("nsb", {"relais A", "relais B", "relais C", "relais D"})},
  };
}

}  // namespace esao::abi
