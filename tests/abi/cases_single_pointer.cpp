// Single-precision and pointer forms: the constant of stdeas and ceas, widening exact,
// narrowing in the host's rounding mode (beyond the single range to an infinity, or the
// largest single where the mode rounds toward zero, with nothing raised), and pointer
// results into areas of their own that keep their value until the same function is called
// again, never the caller's pointer, never null.
#include <limits>

#include "tests/abi/cases.h"

namespace esao::abi {
namespace {

using namespace cases;

// Builds the test cases for the functions that return a single or work through pointers, as data:
// a script for the driver, arguments, expected result bits, expected driver calls and follow-up
// steps. Each builder returns a list of cases, and the last function pairs each list with the
// exported names it applies to. Values are mostly written as raw bits, so that -0, subnormals and
// NaN payloads are compared exactly. Set cases start from two known output memories and read them
// back afterwards, while the persistence cases call other functions first and the tested ones
// later.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

// The single nearest 77.77.
constexpr uint32_t kConstant = 0x429B8A3D;

std::vector<Case> constant_cases() {
  std::vector<Case> list;
  // Inputs 0 and 3 have scripted readings, yet the expected result is the same constant as for 8,
  // -1 and the lowest integer, and no driver call is listed. A reading that leaked into the result
  // would therefore show.
  for (int32_t channel : {0, 3, 8, -1, kInt32Min}) {
    list.push_back({.label = "channel " + std::to_string(channel),
                    .arguments = {i32(channel)},
                    .script = readings({{0, kRaw52}, {3, kRaw4095}}),
                    .expect = {f32_bits(kConstant)}});
  }
  return list;
}

// Leaves 1.5 in the memory of output 0 and -1.5 in that of output 1. The values differ so that a
// write to the wrong output, or a swap of the two, changes what is read back. The set cases use
// `t.output == 0 ? -1.5 : 1.5` for the untouched output, so that expression must change together
// with these values.
std::vector<Step> known_memories() {
  return {{"sad", {i32(0), f64(1.5)}}, {"sad", {i32(1), f64(-1.5)}}};
}
// Must mirror the values in known_memories(), since it is used after rejected calls to show that
// neither output's memory was written.
std::vector<Step> memories_unchanged() {
  return {{"rsad", {i32(0)}, f64(1.5)}, {"rsad", {i32(1)}, f64(-1.5)}};
}

// stdsas and csas: (channel, single volts).
std::vector<Case> set_single_cases() {
  // Widening moves the fraction up by 29 bits and adjusts the exponent, and each single, even a
  // subnormal, becomes exact as a double. The smallest subnormal is 2^-149, so its double has
  // exponent field 1023 - 149 = 874 = 0x36A and a zero fraction. For the signalling NaN, quieting
  // sets bit 0x00400000, turning 0x7FA00001 into 0x7FE00001, and the same bit appears in the
  // widened value.
  struct {
    const char* why;
    int32_t output;
    uint32_t volts;    // single
    uint64_t widened;  // what reaches the driver and the memory
    uint32_t back;     // the single returned
  } table[] = {
      {"2.5", 0, 0x40200000, 0x4004000000000000, 0x40200000},
      // The single nearest 0.1 is 0.100000001490116..., not 0.1.
      {"the single nearest 0.1", 1, 0x3DCCCCCD, 0x3FB99999A0000000, 0x3DCCCCCD},
      {"-0", 1, 0x80000000, kNegativeZero, 0x80000000},
      {"the smallest subnormal single", 0, 0x00000001, 0x36A0000000000000, 0x00000001},
      {"minus the largest subnormal single", 1, 0x807FFFFF, 0xB80FFFFFC0000000, 0x807FFFFF},
      {"the largest single", 1, 0x7F7FFFFF, 0x47EFFFFFE0000000, 0x7F7FFFFF},
      {"+inf", 0, 0x7F800000, kPlusInfinity, 0x7F800000},
      {"a quiet NaN with payload", 1, 0x7FC12345, 0x7FF82468A0000000, 0x7FC12345},
      {"a signalling NaN arrives quieted", 0, 0x7FA00001, 0x7FFC000020000000, 0x7FE00001},
  };
  std::vector<Case> list;
  // One call is checked in several places: the returned single, the double sent to the driver, and
  // the memory read as a double and as a single. The last step reads the other output, 1 -
  // t.output, which must keep its known value: after a write to output 0, output 1 still reads
  // -1.5.
  for (const auto& t : table) {
    list.push_back({.label = std::string(t.why) + " on output " + std::to_string(t.output),
                    .arguments = {i32(t.output), f32_bits(t.volts)},
                    .script = decoy_inputs(),
                    .expect = {f32_bits(t.back),
                               {met_bits(t.output, t.widened)},
                               {{"rsad", {i32(t.output)}, f64_bits(t.widened)},
                                {"stdrsas", {i32(t.output)}, f32_bits(t.back)},
                                {"crsas", {i32(t.output)}, f32_bits(t.back)},
                                {"rsad", {i32(1 - t.output)}, f64(t.output == 0 ? -1.5 : 1.5)}}},
                    .before = known_memories()});
  }
  // A rejected channel must give -777 rather than the 2.5 passed in, with no driver call and both
  // memories as they were.
  for (int32_t channel : {2, -1}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no output",
                    .arguments = {i32(channel), f32(2.5f)},
                    .script = decoy_inputs(),
                    .expect = {f32_bits(kMinus777Single), {}, memories_unchanged()},
                    .before = known_memories()});
  }
  // The low 16 bits of -2^31 are all zero, so a check on a truncated channel would take it for
  // output 0. The signalling NaN must not come back either: the result is still -777.
  list.push_back({.label = "channel -2^31, a signalling NaN",
                  .arguments = {i32(kInt32Min), f32_bits(0x7FA00001)},
                  .script = decoy_inputs(),
                  .expect = {f32_bits(kMinus777Single), {}, memories_unchanged()},
                  .before = known_memories()});
  return list;
}

// A single that narrowing gives under round to nearest, down, up and toward zero.
struct Narrowed {
  // Rows fill these fields by position, so the order matters. The double 0.1 lies between the
  // singles 0x3DCCCCCC and 0x3DCCCCCD and is nearer the upper one, giving CD, CC, CD, CC as last
  // bytes. For a negative value, toward zero agrees with up instead of down.
  uint32_t nearest, down, up, toward_zero;
};

// The outcome `at` gives for the single to nearest as `c`'s common outcome, and for each
// directed mode whose single differs as that mode's outcome.
void narrowing_outcomes(Case& c, const Narrowed& single,
                        const std::function<Outcome(uint32_t)>& at) {
  c.expect = at(single.nearest);
  // The position here is also the index into c.directed, so the order down, up, toward zero has to
  // match the order of those slots.
  const uint32_t directed[] = {single.down, single.up, single.toward_zero};
  for (int mode = 0; mode < 3; ++mode) {
    // A mode that agrees with nearest is left unset. An exact 2.5 sets no slot, while 0.1 sets
    // down and toward zero but not up.
    if (directed[mode] != single.nearest) c.directed[mode] = at(directed[mode]);
  }
}

// stdrsas and crsas: a remembered double narrowed in the host's rounding mode.
std::vector<Case> read_single_cases() {
  // Writes -1.25 to the other output before the value under test, so a read from the wrong memory
  // gives a single that no row expects. The volts are passed as bits to keep NaN payloads and the
  // sign of zero.
  auto remembered = [](const char* label, int32_t output, uint64_t volts, Narrowed single) {
    Case c{.label = label,
           .arguments = {i32(output)},
           .script = decoy_inputs(),
           .expect = {},
           .before = {{"sad", {i32(1 - output), f64(-1.25)}},
                      {"sad", {i32(output), f64_bits(volts)}}}};
    // The empty expectation above is only filled in here. Reading a remembered value lists no
    // driver call in any mode.
    narrowing_outcomes(c, single, [](uint32_t bits) { return Outcome{f32_bits(bits)}; });
    return c;
  };
  // NaNs give the same single in all four modes because narrowing just drops the low 29 fraction
  // bits: 0x7FF8A00000012345 keeps 0x450000 and becomes 0x7FC50000. The signalling NaN loses its
  // low payload bit that way and ends as 0x7FC00000. 2^-140 is 512 times 2^-149, hence exactly
  // 0x00000200. The last row is written out by hand because its memory is set through stdsas, and
  // a value that began as a single narrows back without rounding.
  std::vector<Case> list = {
      remembered("output 0 after 2.5", 0, 0x4004000000000000,
                 {0x40200000, 0x40200000, 0x40200000, 0x40200000}),
      remembered("output 1 after the double 0.1", 1, 0x3FB999999999999A,
                 {0x3DCCCCCD, 0x3DCCCCCC, 0x3DCCCCCD, 0x3DCCCCCC}),
      remembered("output 0 after -4.873015873015873", 0, kVolts52,
                 {0xC09BEFBF, 0xC09BEFBF, 0xC09BEFBE, 0xC09BEFBE}),
      // Beyond the single range: an infinity, or the largest single where the mode rounds
      // toward zero on that side.
      remembered("output 0 after 1e300, beyond the single range", 0, 0x7E37E43C8800759C,
                 {0x7F800000, 0x7F7FFFFF, 0x7F800000, 0x7F7FFFFF}),
      remembered("output 1 after -1e300, beyond the single range", 1, 0xFE37E43C8800759C,
                 {0xFF800000, 0xFF800000, 0xFF7FFFFF, 0xFF7FFFFF}),
      remembered("output 1 after the largest double", 1, 0x7FEFFFFFFFFFFFFF,
                 {0x7F800000, 0x7F7FFFFF, 0x7F800000, 0x7F7FFFFF}),
      remembered("output 0 after -inf", 0, kMinusInfinity,
                 {0xFF800000, 0xFF800000, 0xFF800000, 0xFF800000}),
      remembered("output 1 after the smallest subnormal double", 1, 1,
                 {0x00000000, 0x00000000, 0x00000001, 0x00000000}),
      remembered("output 0 after minus the smallest subnormal double", 0, 0x8000000000000001,
                 {0x80000000, 0x80000001, 0x80000000, 0x80000000}),
      // A single below the normal range, which raises the denormal-operand flag when loaded.
      remembered("output 0 after 2^-140, a subnormal single", 0, 0x3730000000000000,
                 {0x00000200, 0x00000200, 0x00000200, 0x00000200}),
      remembered("output 1 after the largest subnormal double", 1, 0x000FFFFFFFFFFFFF,
                 {0x00000000, 0x00000000, 0x00000001, 0x00000000}),
      remembered("output 0 after -0", 0, kNegativeZero,
                 {0x80000000, 0x80000000, 0x80000000, 0x80000000}),
      remembered("output 1 after a quiet NaN with payload", 1, 0x7FF8A00000012345,
                 {0x7FC50000, 0x7FC50000, 0x7FC50000, 0x7FC50000}),
      remembered("output 0 after a signalling NaN", 0, kSignallingNan,
                 {0x7FC00000, 0x7FC00000, 0x7FC00000, 0x7FC00000}),
      {.label = "output 1 after stdsas with the single nearest 0.1",
       .arguments = {i32(1)},
       .script = decoy_inputs(),
       .expect = {f32_bits(0x3DCCCCCD)},
       .before = {{"stdsas", {i32(1), f32_bits(0x3DCCCCCD)}}}},
  };
  // -777 is exact as a single, so these cases need no outcome per rounding mode. The memories hold
  // 1.5 and -1.5, so a value taken from either of them would not match.
  for (int32_t channel : {2, -1}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no output",
                    .arguments = {i32(channel)},
                    .script = decoy_inputs(),
                    .expect = {f32_bits(kMinus777Single)},
                    .before = known_memories()});
  }
  return list;
}

// Inputs 0..4 with known volts, for the pointer forms.
std::vector<ScriptStep> known_inputs() {
  // Raw 0 to 4095 spans -5 V to +5 V: 52 gives 52 * 10 / 4095 - 5 = -4.873..., and 2048 gives
  // about 0.00122. Input 2 has no reading here, and no case using this script reads it.
  return readings({{0, kRaw4095}, {1, kRaw2048}, {3, kRaw52}, {4, kRaw0}});
}

// pead and pstdead: a pointer to the volts, each in an area of its own.
std::vector<Case> pointer_volts_cases() {
  std::vector<Case> list = {
      {.label = "input 3 reads 52",
       .arguments = {i32(3)},
       .script = known_inputs(),
       .expect = {pf64_bits(kVolts52), {contents(3)}}},
      {.label = "input 0 reads 4095",
       .arguments = {i32(0)},
       .script = known_inputs(),
       .expect = {pf64_bits(kVolts4095), {contents(0)}}},
  };
  // Even a rejected channel yields a pointer, to -777, and the driver is not asked. Channel 8 is
  // the first past the valid inputs.
  for (int32_t channel : {9, 8, -1, kInt32Min}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no input",
                    .arguments = {i32(channel)},
                    .script = known_inputs(),
                    .expect = {pf64_bits(kMinus777), {}}});
  }
  // Builds a case whose first result must outlive calls to other functions. The kOther steps and
  // the plain ead come first, while that result must still stand; the kOwn steps follow, as they
  // may replace it. Inputs 4 and 1 give -5 and about 0.00122, which differ from both starting
  // values, -4.873 and -777, so an early overwrite shows. Both pead and pstdead carry kOwn because
  // the same list serves either one.
  auto persists = [](const char* label, int32_t channel, uint64_t volts,
                     std::vector<DriverCall> calls) {
    return Case{.label = label,
                .arguments = {i32(channel)},
                .script = known_inputs(),
                .expect = {pf64_bits(volts),
                           calls,
                           {{"pstdeas", {i32(4)}, pf32_bits(0xC0A00000), Area::kOther},
                            {"psad", {i32(0), pf64(2.0)}, pf64(2.0), Area::kOther},
                            {"ead", {i32(1)}, f64_bits(kVolts2048)},
                            {"pead", {i32(4)}, pf64_bits(kVolts0), Area::kOwn},
                            {"pstdead", {i32(4)}, pf64_bits(kVolts0), Area::kOwn},
                            {"pead", {i32(1)}, pf64_bits(kVolts2048), Area::kOwn}}}};
  };
  list.push_back(persists("the value persists until the same function is called again", 3, kVolts52,
                          {contents(3)}));
  // No driver call is expected for channel 9, hence the empty list, but the later steps are the
  // same as for a real reading.
  list.push_back(persists("-777.0 of an invalid channel persists too", 9, kMinus777, {}));
  return list;
}

// pstdeas and pceas: a pointer to the volts narrowed to a single.
std::vector<Case> pointer_single_cases() {
  // The outcome for each rounding mode is a complete one, so the lambda repeats the driver call
  // along with the bits; rounding changes only the single.
  auto reads = [](const char* label, int32_t channel, Narrowed single) {
    Case c{.label = label, .arguments = {i32(channel)}, .script = known_inputs(), .expect = {}};
    narrowing_outcomes(c, single, [channel](uint32_t bits) {
      return Outcome{pf32_bits(bits), {contents(channel)}};
    });
    return c;
  };
  // Input 1 is positive, so down and toward zero share the lower neighbour 0x3AA00A00. Input 3 is
  // negative, so up and toward zero share 0xC09BEFBE. Input 0 is exactly 5.0 and is the same in
  // every mode.
  std::vector<Case> list = {
      reads("input 3 reads 52", 3, {0xC09BEFBF, 0xC09BEFBF, 0xC09BEFBE, 0xC09BEFBE}),
      reads("input 1 reads 2048", 1, {0x3AA00A01, 0x3AA00A00, 0x3AA00A01, 0x3AA00A00}),
      reads("input 0 reads 4095", 0, {0x40A00000, 0x40A00000, 0x40A00000, 0x40A00000}),
  };
  for (int32_t channel : {8, -1}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no input",
                    .arguments = {i32(channel)},
                    .script = known_inputs(),
                    .expect = {pf32_bits(kMinus777Single), {}}});
  }
  // Uses 5.0 from input 0 and -5.0 from input 4, both exact singles, so the steps hold in any
  // rounding mode. The pointer functions for doubles and the constant from stdeas must leave the
  // first result alone before the kOwn steps run.
  list.push_back({.label = "the value persists until the same function is called again",
                  .arguments = {i32(0)},
                  .script = known_inputs(),
                  .expect = {pf32_bits(0x40A00000),
                             {contents(0)},
                             {{"pead", {i32(4)}, pf64_bits(kVolts0), Area::kOther},
                              {"pstdead", {i32(4)}, pf64_bits(kVolts0), Area::kOther},
                              {"stdeas", {i32(4)}, f32_bits(kConstant)},
                              {"pstdeas", {i32(4)}, pf32_bits(0xC0A00000), Area::kOwn},
                              {"pceas", {i32(4)}, pf32_bits(0xC0A00000), Area::kOwn}}}});
  return list;
}

// psad: (channel in EAX, pointer to the volts in EDX); the caller's double is only read.
std::vector<Case> pointer_set_cases() {
  // The two columns differ only for the signalling NaN, which gains the quiet bit and keeps its
  // low payload bit. Subnormals and -0 must pass through bit for bit.
  struct {
    const char* why;
    int32_t output;
    uint64_t volts, passed;
  } table[] = {
      {"-2.0 V", 1, 0xC000000000000000, 0xC000000000000000},
      {"2.5 V", 0, 0x4004000000000000, 0x4004000000000000},
      {"-0 V", 0, kNegativeZero, kNegativeZero},
      {"+inf", 1, kPlusInfinity, kPlusInfinity},
      {"a signalling NaN arrives quieted", 0, kSignallingNan, 0x7FF8000000000001},
      {"the smallest subnormal", 0, 0x0000000000000001, 0x0000000000000001},
      {"minus the largest subnormal", 1, 0x800FFFFFFFFFFFFF, 0x800FFFFFFFFFFFFF},
  };
  std::vector<Case> list;
  // The value in t.passed is expected as the result, in the driver call and in the output's
  // memory, while the other output keeps its known value.
  for (const auto& t : table) {
    list.push_back({.label = std::string(t.why) + " on output " + std::to_string(t.output),
                    .arguments = {i32(t.output), pf64_bits(t.volts)},
                    .script = decoy_inputs(),
                    .expect = {pf64_bits(t.passed),
                               {met_bits(t.output, t.passed)},
                               {{"rsad", {i32(t.output)}, f64_bits(t.passed)},
                                {"rsad", {i32(1 - t.output)}, f64(t.output == 0 ? -1.5 : 1.5)}}},
                    .before = known_memories()});
  }
  // Both channels are valid outputs, so the null pointer alone must cause the -777. It must be
  // noticed before the driver or a memory is touched.
  for (int32_t output : {0, 1}) {
    list.push_back({.label = "output " + std::to_string(output) + " with a null pointer",
                    .arguments = {i32(output), null_pf64()},
                    .script = decoy_inputs(),
                    .expect = {pf64_bits(kMinus777), {}, memories_unchanged()},
                    .before = known_memories()});
  }
  // The reverse of the null cases: the pointer is good and only the channel is wrong, so 1.0 must
  // reach neither the driver nor a memory.
  list.push_back({.label = "channel 2 is no output",
                  .arguments = {i32(2), pf64(1.0)},
                  .script = decoy_inputs(),
                  .expect = {pf64_bits(kMinus777), {}, memories_unchanged()},
                  .before = known_memories()});
  // The sad step writes 9.0 to the memory of the same output 1, yet the earlier result must still
  // read -2.0, so the returned area cannot be that memory. The script is known_inputs() because
  // the pead and pstdead steps read inputs 0 and 4.
  list.push_back({.label = "the value persists until the same function is called again",
                  .arguments = {i32(1), pf64(-2.0)},
                  .script = known_inputs(),
                  .expect = {pf64(-2.0),
                             {met(1, -2.0)},
                             {{"pead", {i32(0)}, pf64_bits(kVolts4095), Area::kOther},
                              {"pstdead", {i32(0)}, pf64_bits(kVolts4095), Area::kOther},
                              {"sad", {i32(1), f64(9.0)}, f64(9.0)},
                              {"", {i32(0), pf64(4.0)}, pf64(4.0), Area::kOwn},
                              {"pead", {i32(4)}, pf64_bits(kVolts0)}}}});
  return list;
}

}  // namespace

// Each list applies to all the names beside it, so a case may expect only what holds for every one
// of them. A function that behaves differently needs a group of its own.
std::vector<CaseGroup> single_and_pointer_case_groups() {
  return {
      {{"stdeas", "ceas"}, constant_cases()},         {{"stdsas", "csas"}, set_single_cases()},
      {{"stdrsas", "crsas"}, read_single_cases()},    {{"pead", "pstdead"}, pointer_volts_cases()},
      {{"pstdeas", "pceas"}, pointer_single_cases()}, {{"psad"}, pointer_set_cases()},
  };
}

}  // namespace esao::abi
