// Analog outputs: the volts that points become (extended-precision steps, to the last bit),
// volts handed on bit for bit, the point and volt memories (independent of each other and
// of the other output), and the fixed names.
//
// Point volts are points × 10 / 4095 (output 0) and that minus 5 (output 1), the tenfold
// exact even beyond 32 bits, the division and the subtraction in extended precision,
// rounded to double once.
#include <limits>

#include "tests/abi/cases.h"

namespace esao::abi {
namespace {

using namespace cases;

// Used both as a channel and as points. Its low 16 bits are 0, so as points it leaves 0 in the
// point memory.
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
// Ten times this is 21474836470, past the 32-bit range. Its low 16 bits are all ones, hence 65535
// in the point memory.
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

// Memories known before a case, so that one a case must not touch shows whether it did.
std::vector<Step> set_all_memories() {
  // Four different values, none of them passed by the refused calls below, which give 100 points,
  // 1.0 V or a NaN. A write that slipped through would therefore change a read-back.
  return {{"sa", {i32(0), i32(11)}},
          {"sa", {i32(1), i32(22)}},
          {"sad", {i32(0), f64(1.5)}},
          {"sad", {i32(1), f64(-1.5)}}};
}
std::vector<Step> all_memories_unchanged() {
  // Has to mirror set_all_memories value for value. Reading 11 and 22 here also shows that the sad
  // steps, which ran after the sa ones, left the points alone.
  return {{"rsa", {i32(0)}, i32(11)},
          {"rsa", {i32(1)}, i32(22)},
          {"rsad", {i32(0)}, f64(1.5)},
          {"rsad", {i32(1)}, f64(-1.5)}};
}

// One accepted call of sa, whose three results can differ: 70000 on output 0 returns 70000, sends
// about 170.94 V to the driver and leaves 4464 in memory.
struct PointsCase {
  const char* why;
  int32_t output, points;
  uint64_t volts_bits;
  int32_t memory;  // what rsa then reads: the low 16 bits, unsigned
};

// For 52, the tenfold is 520 and 520 / 4095 is 0.126984..., the volts of output 0; less 5 that is
// -4.873015..., output 1. 2048 on output 1 tests precision hardest: 20480 / 4095 is just above 5,
// and subtracting 5 leaves 0.00122.... A quotient rounded to double first moves in steps of 2^-50
// and would lose low bits of that difference, whose own steps are 2^-62.
const PointsCase kPointsCases[] = {
    {"4095 is exactly 10 V", 0, 4095, 0x4024000000000000, 4095},
    {"0 is +0 V", 0, 0, 0x0000000000000000, 0},
    {"52", 0, 52, 0x3FC0410410410410, 52},                                // 0.12698412698412698
    {"5000 is not clamped", 0, 5000, 0x40286B86B86B86B8, 5000},           // 12.210012210012209
    {"-1", 0, -1, 0xBF64014014014014, 65535},                             // -0.002442002442002442
    {"70000 keeps its low 16 bits", 0, 70000, 0x40655E15E15E15E1, 4464},  // 170.94017094017093
    {"2^31 - 1, tenfold beyond 32 bits", 0, kInt32Max, 0x4154014013D93D94, 65535},
    {"0 is exactly -5 V", 1, 0, 0xC014000000000000, 0},
    {"4095 is exactly 5 V", 1, 4095, 0x4014000000000000, 4095},
    // The same volts as an input reading 52 (double steps: -4.8730158730158735).
    {"52", 1, 52, 0xC0137DF7DF7DF7DF, 52},
    {"2048", 1, 2048, 0x3F54014014014014, 2048},  // 0.001221001221001221
    {"100", 1, 100, 0xC01305F05F05F05F, 100},     // -4.755799755799756
    {"-1", 1, -1, 0xC014028028028028, 65535},     // -5.002442002442002
    {"-2^31, tenfold beyond 32 bits", 1, kInt32Min, 0xC154014154014014, 0},
};

std::vector<Case> set_points_cases() {
  std::vector<Case> list;
  for (const PointsCase& p : kPointsCases) {
    const int32_t other = 1 - p.output;
    // The 999 points set beforehand are to be replaced, while the other output's 3333 and both
    // volt memories have to survive. So sa must write one point memory and no volt memory,
    // although it drives volts.
    list.push_back({.label = std::string(p.why) + " on output " + std::to_string(p.output),
                    .arguments = {i32(p.output), i32(p.points)},
                    .script = decoy_inputs(),
                    .expect = {i32(p.points),
                               {met_bits(p.output, p.volts_bits)},
                               {{"rsa", {i32(p.output)}, i32(p.memory)},
                                {"rsa", {i32(other)}, i32(3333)},
                                {"rsad", {i32(p.output)}, f64(1.25)},
                                {"rsad", {i32(other)}, f64(-1.25)}}},
                    .before = {{"sa", {i32(p.output), i32(999)}},
                               {"sa", {i32(other), i32(3333)}},
                               {"sad", {i32(p.output), f64(1.25)}},
                               {"sad", {i32(other), f64(-1.25)}}}});
  }
  // 65536 and -2^31 both have 0 in their low 16 bits, so a channel cut to 16 bits would pass for
  // output 0. 2 is the first number past the valid ones.
  for (int32_t channel : {-3, 2, kInt32Min, 65536}) {
    // A refused channel returns 777 rather than the 100 points given, and calls no driver.
    list.push_back({.label = "channel " + std::to_string(channel) + " is no output",
                    .arguments = {i32(channel), i32(100)},
                    .script = decoy_inputs(),
                    .expect = {i32(777), {}, all_memories_unchanged()},
                    .before = set_all_memories()});
  }
  return list;
}

// One accepted call of sad. No limit applies to the volts: infinities and the largest double are
// expected to go through as given.
struct VoltsCase {
  const char* why;
  int32_t output;
  uint64_t given, passed;  // `passed`: what reaches the driver, the memory and the caller
};

// `given` and `passed` differ in the two signalling rows alone, where the top fraction bit becomes
// set while the sign and the rest of the payload stay: 0xFFF4000000ABCDEF becomes
// 0xFFFC000000ABCDEF. The subnormal rows catch a flush to zero.
const VoltsCase kVoltsCases[] = {
    {"2.5", 0, 0x4004000000000000, 0x4004000000000000},
    {"0.1", 1, 0x3FB999999999999A, 0x3FB999999999999A},
    {"-0", 1, kNegativeZero, kNegativeZero},
    {"the smallest subnormal", 0, 0x0000000000000001, 0x0000000000000001},
    {"the largest subnormal", 1, 0x000FFFFFFFFFFFFF, 0x000FFFFFFFFFFFFF},
    {"the largest double", 0, 0x7FEFFFFFFFFFFFFF, 0x7FEFFFFFFFFFFFFF},
    {"minus the largest double", 1, 0xFFEFFFFFFFFFFFFF, 0xFFEFFFFFFFFFFFFF},
    {"1e300", 1, 0x7E37E43C8800759C, 0x7E37E43C8800759C},
    {"+inf", 0, kPlusInfinity, kPlusInfinity},
    {"-inf", 1, kMinusInfinity, kMinusInfinity},
    {"a quiet NaN with payload", 0, 0x7FF8A00000012345, 0x7FF8A00000012345},
    {"a negative quiet NaN with payload", 1, 0xFFF80000DEADBEEF, 0xFFF80000DEADBEEF},
    {"a signalling NaN arrives quieted", 0, kSignallingNan, 0x7FF8000000000001},
    {"a negative signalling NaN arrives quieted", 1, 0xFFF4000000ABCDEF, 0xFFFC000000ABCDEF},
};

std::vector<Case> set_volts_cases() {
  std::vector<Case> list;
  for (const VoltsCase& v : kVoltsCases) {
    const int32_t other = 1 - v.output;
    // The 9.0 is to be overwritten; the other output's -1.25 and this output's 321 points are to
    // survive, the counterpart of the check made for sa.
    list.push_back({.label = std::string(v.why) + " on output " + std::to_string(v.output),
                    .arguments = {i32(v.output), f64_bits(v.given)},
                    .script = decoy_inputs(),
                    .expect = {f64_bits(v.passed),
                               {met_bits(v.output, v.passed)},
                               {{"rsad", {i32(v.output)}, f64_bits(v.passed)},
                                {"rsad", {i32(other)}, f64(-1.25)},
                                {"rsa", {i32(v.output)}, i32(321)}}},
                    .before = {{"sad", {i32(v.output), f64(9.0)}},
                               {"sad", {i32(other), f64(-1.25)}},
                               {"sa", {i32(v.output), i32(321)}}}});
  }
  for (int32_t channel : {2, -1, kInt32Min}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no output",
                    .arguments = {i32(channel), f64(1.0)},
                    .script = decoy_inputs(),
                    .expect = {f64_bits(kMinus777), {}, all_memories_unchanged()},
                    .before = set_all_memories()});
  }
  // The channel decides even when the volts are a NaN: the result is kMinus777, not the quieted
  // NaN, and no memory takes it.
  list.push_back({.label = "channel 2 with a signalling NaN",
                  .arguments = {i32(2), f64_bits(kSignallingNan)},
                  .script = decoy_inputs(),
                  .expect = {f64_bits(kMinus777), {}, all_memories_unchanged()},
                  .before = set_all_memories()});
  return list;
}

// Points read back as unsigned 16 bits: 70000 - 65536 = 4464, and -1 reads 65535. Two cases check
// what must not disturb them: 3.0 V set after 7 points still reads 7, and refused calls with 5
// points after 100 still read 100.
std::vector<Case> read_points_cases() {
  return {
      {.label = "output 0 after 1234, output 1 after 70000",
       .arguments = {i32(0)},
       .script = decoy_inputs(),
       .expect = {i32(1234), {}, {{"", {i32(1)}, i32(4464)}}},
       .before = {{"sa", {i32(0), i32(1234)}}, {"sa", {i32(1), i32(70000)}}}},
      {.label = "output 0 after -1 reads 65535",
       .arguments = {i32(0)},
       .script = decoy_inputs(),
       .expect = {i32(65535)},
       .before = {{"sa", {i32(0), i32(-1)}}}},
      {.label = "output 1: sad leaves the point memory alone",
       .arguments = {i32(1)},
       .script = decoy_inputs(),
       .expect = {i32(7)},
       .before = {{"sa", {i32(1), i32(7)}}, {"sad", {i32(1), f64(3.0)}}}},
      {.label = "output 1: invalid channels leave it alone",
       .arguments = {i32(1)},
       .script = decoy_inputs(),
       .expect = {i32(100)},
       .before = {{"sa", {i32(1), i32(100)}}, {"sa", {i32(2), i32(5)}}, {"sa", {i32(-1), i32(5)}}}},
      {.label = "channel 2 is no output",
       .arguments = {i32(2)},
       .script = decoy_inputs(),
       .expect = {i32(777)},
       .before = set_all_memories()},
      {.label = "channel -1 is no output",
       .arguments = {i32(-1)},
       .script = decoy_inputs(),
       .expect = {i32(777)},
       .before = set_all_memories()},
      {.label = "channel -2^31 is no output",
       .arguments = {i32(kInt32Min)},
       .script = decoy_inputs(),
       .expect = {i32(777)},
       .before = set_all_memories()},
  };
}

std::vector<Case> read_volts_cases() {
  // The other output is set to -1.25, which no row using this helper expects, so reading the wrong
  // output shows. `read` is separate from `given` for the signalling NaN, which memory holds
  // quieted.
  auto after_sad = [](const char* label, int32_t output, uint64_t given, uint64_t read) {
    return Case{.label = label,
                .arguments = {i32(output)},
                .script = decoy_inputs(),
                .expect = {f64_bits(read)},
                .before = {{"sad", {i32(1 - output), f64(-1.25)}},
                           {"sad", {i32(output), f64_bits(given)}}}};
  };
  // In the sa case, 4095 points on output 1 drive exactly 5 V, yet the volt memory must still give
  // the 4.25 set before.
  return {
      after_sad("output 1 after 0.1", 1, 0x3FB999999999999A, 0x3FB999999999999A),
      after_sad("output 0 after -0", 0, kNegativeZero, kNegativeZero),
      after_sad("output 0 after +inf", 0, kPlusInfinity, kPlusInfinity),
      after_sad("output 1 after the smallest subnormal", 1, 1, 1),
      after_sad("output 0 after a signalling NaN: quieted", 0, kSignallingNan, 0x7FF8000000000001),
      {.label = "output 1: sa leaves the volt memory alone",
       .arguments = {i32(1)},
       .script = decoy_inputs(),
       .expect = {f64(4.25)},
       .before = {{"sad", {i32(1), f64(4.25)}}, {"sa", {i32(1), i32(4095)}}}},
      {.label = "channel 2 is no output",
       .arguments = {i32(2)},
       .script = decoy_inputs(),
       .expect = {f64_bits(kMinus777)},
       .before = set_all_memories()},
      {.label = "channel -1 is no output",
       .arguments = {i32(-1)},
       .script = decoy_inputs(),
       .expect = {f64_bits(kMinus777)},
       .before = set_all_memories()},
  };
}

// Fixed names: the same constant on every call, unchanged by any other call.
std::vector<Case> output_name_cases(const char* name0, const char* name1, const char* family) {
  std::vector<Case> list;
  const char* names[] = {name0, name1};
  for (int32_t output : {0, 1}) {
    // The name is asked for again after `family` was called for the other output and after nea,
    // which composes its text. The same text is expected in the same place, unlike a composed
    // name, which the function's next call replaces.
    list.push_back({.label = "output " + std::to_string(output),
                    .arguments = {i32(output)},
                    .script = decoy_inputs(),
                    .expect = {txt(names[output]),
                               {},
                               {{family, {i32(1 - output)}, txt(names[1 - output])},
                                {"nea", {i32(0)}},
                                {"", {i32(output)}, txt(names[output]), Area::kSame}}}});
  }
  // Empty text marks a refused channel here, in place of the 777 or kMinus777 of the numeric
  // members.
  for (int32_t channel : {2, -1, kInt32Min}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no output",
                    .arguments = {i32(channel)},
                    .script = decoy_inputs(),
                    .expect = {txt(""), {}}});
  }
  return list;
}

}  // namespace

// Cases that read a memory first write it in their own `before` steps, so no group leans on
// another having run earlier. The reader rsa is grouped with crsa alone; the other groups have
// three members.
std::vector<CaseGroup> output_case_groups() {
  return {
      {{"sa", "stdsa", "csa"}, set_points_cases()},
      {{"sad", "stdsad", "csad"}, set_volts_cases()},
      {{"nsa", "stdnsa", "cnsa"},
       output_name_cases("SA0 jaune (0..4095)", "SA1 verte (0..4095)", "stdnsa")},
      {{"nsad", "stdnsad", "cnsad"},
       output_name_cases("SA0 jaune (0..10volts)", "SA1 verte (-5..+5volts)", "cnsad")},
      {{"rsa", "crsa"}, read_points_cases()},
      {{"rsad", "stdrsad", "crsad"}, read_volts_cases()},
  };
}

}  // namespace esao::abi
