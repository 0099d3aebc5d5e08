// Binary inputs, relays and the identity texts: the fixed values and names, relay states
// recorded only for a state of exactly 1, the -777 of invalid channels (negative channels
// count as too large for the read-back), and the title and description whatever the
// argument of their one-argument variants.
#include <limits>

#include "tests/abi/cases.h"

namespace esao::abi {
namespace {

using namespace cases;

// The lowest 32-bit value serves as a channel that passes any signed upper-bound check and must
// still be refused; as a state, the highest is one more value other than 1.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

constexpr char kTitle[] = "Jeulin ESAO4-USB ou Visio";
// The literal is split after \x82 because a hex escape takes every hex digit that follows: joined
// to the next piece, the "e" of "es" would become part of the escape. After \x8A the "m" is no hex
// digit, so no split is needed there.
constexpr char kDetail[] =
    "Console d'acquisition Jeulin ESAO4-USB ou syst\x8Ame Visio : 8 entr\x82"
    "es analogiques, 2 sorties analogiques, 4 relais";

// Each outcome leaves its driver calls empty, so a binary input that queried the driver would
// fail. The steps with an empty export name call whichever twin is under test; reading 1, then 0,
// then 1 twice more shows that the value depends on the channel alone and not on earlier calls.
std::vector<Case> binary_input_cases() {
  std::vector<Case> list = {
      {.label = "input 0 reads 0",
       .arguments = {i32(0)},
       .script = decoy_inputs(),
       .expect = {i32(0)}},
      {.label = "input 1 reads 1, on every call",
       .arguments = {i32(1)},
       .script = decoy_inputs(),
       .expect = {i32(1), {}, {{"", {i32(1)}, i32(1)}}},
       .before = {{"", {i32(1)}, i32(1)}, {"", {i32(0)}, i32(0)}}},
  };
  // 2 is the first channel past the end, and 65537 has a low half of 1, which a 16-bit check would
  // take for input 1.
  for (int32_t channel : {2, -1, 65537, kInt32Min}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no binary input",
                    .arguments = {i32(channel)},
                    .script = decoy_inputs(),
                    .expect = {i32(-777)}});
  }
  return list;
}

// The position of a name is its channel, and the length of the list sets which channels are
// expected to be refused; `kind` only words the labels.
std::vector<Case> fixed_name_cases(std::vector<const char*> names, const char* kind) {
  std::vector<Case> list;
  for (int32_t channel = 0; channel < static_cast<int32_t>(names.size()); ++channel) {
    // The later steps call another export, then the neighbouring channel (wrapping, so relay 3 is
    // followed by relay 0), then the same channel again, which must hand back the pointer of the
    // first call. The first two give no expected value: they are there to disturb the name, not to
    // be checked themselves.
    list.push_back({.label = std::string(kind) + " " + std::to_string(channel),
                    .arguments = {i32(channel)},
                    .script = decoy_inputs(),
                    .expect = {txt(names[channel]),
                               {},
                               {{"nea", {i32(0)}},
                                {"", {i32((channel + 1) % static_cast<int32_t>(names.size()))}},
                                {"", {i32(channel)}, txt(names[channel]), Area::kSame}}}});
  }
  // The first of these is one past the end of the list: 2 for the binary inputs, 4 for the relays.
  for (int32_t channel : {static_cast<int32_t>(names.size()), -1, kInt32Min}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no " + kind,
                    .arguments = {i32(channel)},
                    .script = decoy_inputs(),
                    .expect = {txt("")}});
  }
  return list;
}

// Relays set to a known pattern first, so that a case shows which of them it changed.
std::vector<Step> relays(int32_t r0, int32_t r1, int32_t r2, int32_t r3) {
  // The steps name `sb` itself, even when a twin is under test, so the cases also require the
  // twins to act on the same relays.
  return {{"sb", {i32(0), i32(r0)}},
          {"sb", {i32(1), i32(r1)}},
          {"sb", {i32(2), i32(r2)}},
          {"sb", {i32(3), i32(r3)}}};
}
// Takes the states expected back, 0 or 1, not the states given to `sb`: a relay set with 5 is
// listed here as 0.
std::vector<Step> relays_read(int32_t r0, int32_t r1, int32_t r2, int32_t r3) {
  return {{"rsb", {i32(0)}, i32(r0)},
          {"rsb", {i32(1)}, i32(r1)},
          {"rsb", {i32(2)}, i32(r2)},
          {"rsb", {i32(3)}, i32(r3)}};
}

std::vector<Case> set_relay_cases() {
  // The call answers the state it was given even when the relay does not go on: state 5 returns 5,
  // while `rsb` then reads 0. Only the steps afterwards tell what was recorded.
  auto set = [](const char* label, int32_t relay, int32_t state, std::vector<Step> before,
                std::vector<Step> after) {
    return Case{.label = label,
                .arguments = {i32(relay), i32(state)},
                .script = decoy_inputs(),
                .expect = {i32(state), {}, std::move(after)},
                .before = std::move(before)};
  };
  // Each case starts its relay in the opposite state, so a call that changed nothing would fail.
  // The other three relays must keep their pattern.
  std::vector<Case> list = {
      set("relay 2, state 1 switches it on", 2, 1, relays(0, 0, 0, 0), relays_read(0, 0, 1, 0)),
      set("relay 2, state 5 switches it off", 2, 5, relays(1, 1, 1, 1), relays_read(1, 1, 0, 1)),
      set("relay 2, state 0", 2, 0, relays(0, 0, 1, 0), relays_read(0, 0, 0, 0)),
      set("relay 0, state 1", 0, 1, relays(0, 1, 0, 1), relays_read(1, 1, 0, 1)),
      set("relay 3, state 1", 3, 1, relays(0, 0, 0, 0), relays_read(0, 0, 0, 1)),
      set("relay 1, state -1 is off", 1, -1, relays(1, 1, 1, 1), relays_read(1, 0, 1, 1)),
      set("relay 1, state 65537 is off (all 32 bits count)", 1, 65537, relays(0, 1, 0, 0),
          relays_read(0, 0, 0, 0)),
      set("relay 3, state 2^31 - 1", 3, kInt32Max, relays(0, 0, 0, 1), relays_read(0, 0, 0, 0)),
  };
  // State 1 is asked for so that a stray write can show: with relays 0 and 2 off, channel 4
  // wrapped to relay 0 would turn it on and break the read-back of 0, 1, 0, 1.
  for (int32_t channel : {4, -1, kInt32Min}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no relay",
                    .arguments = {i32(channel), i32(1)},
                    .script = decoy_inputs(),
                    .expect = {i32(-777), {}, relays_read(0, 1, 0, 1)},
                    .before = relays(0, 1, 0, 1)});
  }
  return list;
}

std::vector<Case> read_relay_cases() {
  // The case with state 7 first sets relay 3 to 1, so the 0 it expects proves that 7 cleared the
  // relay, and was neither ignored nor stored as given.
  std::vector<Case> list = {
      {.label = "relay 2 after state 1",
       .arguments = {i32(2)},
       .script = decoy_inputs(),
       .expect = {i32(1)},
       .before = relays(0, 0, 1, 0)},
      {.label = "relay 3 after state 7",
       .arguments = {i32(3)},
       .script = decoy_inputs(),
       .expect = {i32(0)},
       .before = {{"sb", {i32(3), i32(1)}}, {"sb", {i32(3), i32(7)}}}},
      {.label = "relay 0 on, the others off",
       .arguments = {i32(0)},
       .script = decoy_inputs(),
       .expect = {i32(1)},
       .before = relays(1, 0, 0, 0)},
  };
  // With every relay on, an index that strayed onto a relay would read 1 instead of -777.
  for (int32_t channel : {4, -1, kInt32Min, kInt32Max}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no relay",
                    .arguments = {i32(channel)},
                    .script = decoy_inputs(),
                    .expect = {i32(-777)},
                    .before = relays(1, 1, 1, 1)});
  }
  return list;
}

// A fixed text: the same constant on every call of the same function, readable and
// unchanged through other calls; the twins and the one-argument variants give its bytes.
std::vector<Step> identity_after(const char* base, const char* text, const char* other_text) {
  // `base` is the plain family name whichever twin is under test. As a std::string it can be
  // joined to the prefixes and compared by content. Any base other than "titre" is paired with
  // "titre", so `other_text` must be the text of that opposite function. The last two steps have
  // no expected value; they run exports of another family, after which the fixed text must still
  // read the same.
  const std::string name = base;
  return {{"", {}, txt(text), Area::kSame},
          {"std" + name, {}, txt(text)},
          {"c" + name, {}, txt(text)},
          {name + "param", {i32(123)}, txt(text)},
          {name + "paramdouble", {f64_bits(kSignallingNan)}, txt(text)},
          {name == "titre" ? "detail" : "titre", {}, txt(other_text), Area::kOther},
          {"nead", {i32(0)}},
          {"stdeadstr", {txt("1")}}};
}

std::vector<Case> identity_cases(const char* base, const char* text, const char* other_text) {
  return {{.label = "no argument",
           .arguments = {},
           .script = decoy_inputs(),
           .expect = {txt(text), {}, identity_after(base, text, other_text)}}};
}

// The repeated call passes 7, which is none of the listed arguments, so the same pointer has to
// come back for a different argument too.
std::vector<Case> identity_param_cases(const char* text) {
  std::vector<Case> list;
  for (int32_t argument : {123, 0, -1, kInt32Min}) {
    list.push_back({.label = "argument " + std::to_string(argument),
                    .arguments = {i32(argument)},
                    .script = decoy_inputs(),
                    .expect = {txt(text), {}, {{"", {i32(7)}, txt(text), Area::kSame}}}});
  }
  return list;
}

// The arguments are given as bit patterns so that the signalling NaN and the signed NaN are stated
// exactly, and each label carries a description because the number alone would not tell the NaNs
// apart. No directed outcomes are set, so the text must be the same under every rounding mode.
std::vector<Case> identity_param_double_cases(const char* text) {
  struct {
    const char* why;
    uint64_t bits;
  } arguments[] = {{"0.0", 0},
                   {"123.0", 0x405EC00000000000},
                   {"a signalling NaN", kSignallingNan},
                   {"a quiet NaN", kMinusQuietNan},
                   {"-inf", kMinusInfinity},
                   {"the smallest subnormal", 1},
                   {"the largest double", 0x7FEFFFFFFFFFFFFF}};
  std::vector<Case> list;
  for (const auto& a : arguments) {
    list.push_back({.label = std::string("argument ") + a.why,
                    .arguments = {f64_bits(a.bits)},
                    .script = decoy_inputs(),
                    .expect = {txt(text), {}, {{"", {f64(1.0)}, txt(text), Area::kSame}}}});
  }
  return list;
}

}  // namespace

// One list of cases serves all the twins of a family, which works because their steps call the
// export under test by an empty name. The param variants take an argument, so they need groups of
// their own.
std::vector<CaseGroup> binary_and_identity_case_groups() {
  return {
      {{"eb", "stdeb", "ceb"}, binary_input_cases()},
      {{"neb", "stdneb", "cneb"},
       fixed_name_cases({"EB fictive 0", "EB fictive 1"}, "binary input")},
      {{"sb", "stdsb", "csb"}, set_relay_cases()},
      {{"nsb", "stdnsb", "cnsb"},
       fixed_name_cases({"relais A", "relais B", "relais C", "relais D"}, "relay")},
      {{"rsb", "stdrsb", "crsb"}, read_relay_cases()},
      {{"titre", "stdtitre", "ctitre"}, identity_cases("titre", kTitle, kDetail)},
      {{"detail", "stddetail", "cdetail"}, identity_cases("detail", kDetail, kTitle)},
      {{"titreparam"}, identity_param_cases(kTitle)},
      {{"detailparam"}, identity_param_cases(kDetail)},
      {{"titreparamdouble"}, identity_param_double_cases(kTitle)},
      {{"detailparamdouble"}, identity_param_double_cases(kDetail)},
  };
}

}  // namespace esao::abi
