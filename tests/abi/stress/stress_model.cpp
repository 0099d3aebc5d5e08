/*
 * Predicts what a call of an export must return, which driver calls it must make and how it
 * changes the library's remembered outputs and relays. model_exports turns the rows of the export
 * table into models, each with an operation, a form and a role for each argument. predict then
 * reads the channel according to the form, lets operate compute the result in the operation's own
 * type, and converts that result for the double and text forms. The State passed in is updated by
 * each prediction, so predictions must follow the real calls one for one and in the same order.
 * model_self_check compares the arithmetic and texts with fixed values and belongs before the
 * first prediction.
 */
#include "tests/abi/stress/stress_model.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "channels/binary_channels.h"
#include "forms/channel_rounding.h"
#include "forms/number_text/number_reader.h"
#include "forms/number_text/number_writer.h"
#include "forms/single_precision.h"
#include "simulator/esaousb_sim.h"

namespace esao::stress {
namespace {

using abi::Type;
using abi::Value;

constexpr uint64_t kSignBit = 0x8000000000000000u;
constexpr uint64_t kExponentBits = 0x7FF0000000000000u;
constexpr uint64_t kQuietBit = 0x0008000000000000u;
constexpr uint64_t kMinus777Bits = 0xC088480000000000u;  // -777.0
constexpr uint32_t kEasConstantBits = 0x429B8A3Du;       // the single nearest 77.77

// ---------------------------------------------------------------------------------------
// Which export is which: the model's operation from the table's operation column and the
// row's result type, its form from how the channel arrives, and what each argument stands
// for from the operation and the argument's type.

constexpr struct {
  std::string_view operation;
  Op op;
} kOperations[] = {
    {"ea", Op::kEa},         {"ead", Op::kEad},         {"nea", Op::kNea}, {"nead", Op::kNead},
    {"sa", Op::kSa},         {"sad", Op::kSad},         {"nsa", Op::kNsa}, {"nsad", Op::kNsad},
    {"rsa", Op::kRsa},       {"rsad", Op::kRsad},       {"eb", Op::kEb},   {"neb", Op::kNeb},
    {"sb", Op::kSb},         {"nsb", Op::kNsb},         {"rsb", Op::kRsb}, {"titre", Op::kTitre},
    {"detail", Op::kDetail}, {"eas", Op::kEasConstant},
};

// The single-precision and pointer forms of an operation are operations of the model's own.
std::optional<Op> op_of(const abi::Row& row) {
  // The operation name gives a first answer and the result type refines it: "ead" with a kPF64
  // result becomes kPead, with kPF32 kPeas. Result types without a case keep the plain operation,
  // so the integer, double and text forms of an export share one Op and are told apart by form_of.
  std::optional<Op> op;
  for (const auto& known : kOperations) {
    if (known.operation == row.operation) op = known.op;
  }
  // An unknown name must leave here, because the switch below dereferences op. model_exports
  // reports the row.
  if (!op) return op;
  switch (row.result) {
    case Type::kF32:
      if (*op == Op::kSad) return Op::kSas;
      if (*op == Op::kRsad) return Op::kRsas;
      break;
    case Type::kPF64:
      if (*op == Op::kEad) return Op::kPead;
      if (*op == Op::kSad) return Op::kPsad;
      break;
    case Type::kPF32:
      if (*op == Op::kEad) return Op::kPeas;
      break;
    default:
      break;
  }
  return op;
}

// What argument `index` of type `type` stands for in `op`; nothing when `op` takes no such
// argument.
std::optional<Role> role_of(Op op, int index, Type type) {
  // The identity texts are settled first, so that their argument never gets a channel role. Only
  // an integer or a double is accepted there.
  if (op == Op::kTitre || op == Op::kDetail) {
    if (index == 0 && type == Type::kI32) return Role::kIgnored;
    if (index == 0 && type == Type::kF64) return Role::kIgnoredDouble;
    return std::nullopt;
  }
  if (index == 0) {
    if (type == Type::kI32) return Role::kChannel;
    if (type == Type::kF64) return Role::kChannelDouble;
    if (type == Type::kTxt) return Role::kChannelText;
    return std::nullopt;
  }
  // The model covers at most two arguments. A third one yields no role, and model_exports then
  // rejects the whole export.
  if (index > 1) return std::nullopt;
  // The second argument is the value to set. Operations that only read or name something have no
  // case, so a second argument on them is refused.
  switch (op) {
    case Op::kSa:
      if (type == Type::kI32) return Role::kPoints;
      break;
    case Op::kSad:
      if (type == Type::kF64) return Role::kVoltsDouble;
      if (type == Type::kTxt) return Role::kNumberText;
      break;
    case Op::kSas:
      if (type == Type::kF32) return Role::kVoltsSingle;
      break;
    case Op::kPsad:
      if (type == Type::kPF64) return Role::kVoltsPointer;
      break;
    case Op::kSb:
      if (type == Type::kI32) return Role::kState;
      if (type == Type::kF64) return Role::kStateDouble;
      if (type == Type::kTxt) return Role::kNumberText;
      break;
    default:
      break;
  }
  return std::nullopt;
}

// The argument and result form: the channel as an integer, a double or a text. The ignored
// argument of the identity texts is no channel.
Form form_of(Op op, const abi::Signature& arguments) {
  // The count is tested first because types[0] means nothing for an export without arguments.
  if (arguments.count == 0 || op == Op::kTitre || op == Op::kDetail) return Form::kBase;
  if (arguments.types[0] == Type::kF64) return Form::kDouble;
  if (arguments.types[0] == Type::kTxt) return Form::kText;
  return Form::kBase;
}

// ---------------------------------------------------------------------------------------
// Fixed texts and the sensor catalogue.

struct NamedSensor {
  // The code is used directly as an index into the 256 texts of catalogue, so it must lie in
  // 0..255. If a code is listed twice, the later entry wins.
  int code;
  const char* text;
};
constexpr NamedSensor kNamedSensors[] = {
#include "tests/support/sensor_texts.inc"
};

// "C" and the code in decimal. (Appended, not `"C" + ...`: GCC 12 warns wrongly on that.)
std::string placeholder(unsigned code) {
  std::string text = "C";
  text += std::to_string(code);
  return text;
}

// Built once, on the first call, and shared afterwards. Each slot first gets its placeholder and
// the named sensors then overwrite theirs, so a code without a name still has a text.
const std::array<std::string, 256>& catalogue() {
  static const std::array<std::string, 256> texts = [] {
    std::array<std::string, 256> t;
    for (unsigned code = 0; code < 256; ++code) t[code] = placeholder(code);
    for (const NamedSensor& sensor : kNamedSensors) t[sensor.code] = sensor.text;
    return t;
  }();
  return texts;
}

std::string sensor_text(uint16_t code) {
  // Codes beyond the catalogue get the placeholder form as well.
  return code < 256 ? catalogue()[code] : placeholder(code);
}

// Indexed by input number, so callers must pass is_input first. The tables below are indexed by
// channel too, and their lengths set the range that fixed_name accepts.
constexpr const char* kInputLabels[8] = {"A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"};
constexpr const char* kPointsOutputNames[2] = {"SA0 jaune (0..4095)", "SA1 verte (0..4095)"};
constexpr const char* kVoltsOutputNames[2] = {"SA0 jaune (0..10volts)", "SA1 verte (-5..+5volts)"};
constexpr const char* kBinaryInputNames[2] = {"EB fictive 0", "EB fictive 1"};
constexpr const char* kRelayNames[4] = {"relais A", "relais B", "relais C", "relais D"};
constexpr const char* kTitle = "Jeulin ESAO4-USB ou Visio";

// ---------------------------------------------------------------------------------------
// Arithmetic. Doubles travel as bits: copying a signalling NaN through an x87 register would
// quiet it and hide what the library did with it.

double double_of(uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

uint64_t bits_of(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

uint64_t quieted(uint64_t bits) {
  // A NaN has all exponent bits set and a fraction that is not zero. The second half of the test
  // keeps infinities unchanged, while 0x7FF0000000000001 becomes 0x7FF8000000000001.
  const bool nan = (bits & kExponentBits) == kExponentBits && (bits & ~(kSignBit | kExponentBits));
  return nan ? bits | kQuietBit : bits;
}

// The exact double of a single; a NaN keeps its sign and payload and becomes quiet.
uint64_t widened(uint32_t single) {
  // NaNs are assembled from integers, so that no floating-point conversion touches them. The 23
  // fraction bits move up by 29 to the top of the 52-bit fraction: 0xFF800001 has fraction 1,
  // which becomes 0x20000000, and with sign, exponent and quiet bit gives 0xFFF8000020000000.
  const uint64_t sign = static_cast<uint64_t>(single >> 31) << 63;
  const uint32_t exponent = (single >> 23) & 0xFF;
  const uint32_t fraction = single & 0x7FFFFF;
  if (exponent == 0xFF) {
    if (fraction == 0) return sign | kExponentBits;
    return sign | kExponentBits | kQuietBit | (static_cast<uint64_t>(fraction) << 29);
  }
  float f;
  std::memcpy(&f, &single, sizeof f);
  return bits_of(static_cast<double>(f));  // exact for every finite single
}

// points × 10 / 4095 − 5 (inputs), points × 10 / 4095 (output 0), points × 10 / 4095 − 5
// (output 1): the tenfold exact, the division and the subtraction in extended precision with
// rounding to nearest, one rounding to double. This program runs under 0x037F.
uint64_t scaled_volts(int64_t points, bool minus_five) {
  // The product is formed in 64-bit integers, where ten times any 32-bit point count fits, and
  // converts exactly to extended precision. For 4095 points it is 40950, the quotient is 10, and
  // with minus_five the result is 5.0.
  volatile long double tenfold = static_cast<long double>(points * 10);
  long double volts = tenfold / 4095.0L;
  if (minus_five) volts -= 5.0L;
  // The volatile store forces the value into a 64-bit double, which is the single rounding wanted.
  // Kept in a register, it could carry extra precision into the comparison.
  volatile double rounded = static_cast<double>(volts);
  const double copy = rounded;
  return bits_of(copy);
}

uint64_t input_volts(uint32_t driver_result) {
  // Only the low 16 bits count, since the driver may leave garbage above them: 0xFFFF0804 reads as
  // 2052. The value is not cut to 12 bits, so 65535 gives about 155.04 volts.
  return scaled_volts(static_cast<uint16_t>(driver_result), true);
}

// Points are not limited to 0..4095 here. At 4095 points output 0 gives 10 volts and output 1
// gives 5.
uint64_t output_volts(int32_t output, int32_t points) { return scaled_volts(points, output == 1); }

std::string number_text(uint64_t bits) {
  NumberText area;
  return CHAINEDENOMBRE(double_of(bits), area);
}

// A null text reaches the reader as a null pointer and not as an empty string, so the two remain
// distinct inputs.
uint64_t read_number(const Value& text) {
  return bits_of(NOMBREDECHAINE(text.null_pointer ? nullptr : text.text.c_str()));
}

// The mode is the one of the host setting under which the export is called, not the one this
// program runs under. An empty result means that the number selects no channel, or for a relay
// state, that there is no state to set.
std::optional<int32_t> rounded(uint64_t bits, Rounding mode) {
  const double value = double_of(bits);
  return round_channel(value, mode);
}

uint32_t narrowed(uint64_t bits, Rounding mode) {
  const double value = double_of(bits);
  return single_bits(value, mode);
}

uint64_t double_of_integer(int32_t i) { return bits_of(static_cast<double>(i)); }

bool is_input(int32_t channel) { return channel >= 0 && channel < 8; }
bool is_output(int32_t channel) { return channel == 0 || channel == 1; }
bool is_relay(int32_t channel) { return channel >= 0 && channel < 4; }

using abi::contents;
using abi::met_bits;
using abi::sensor_query;

// ---------------------------------------------------------------------------------------
// The operations, on a channel that is either a 32-bit number or none at all (a double or
// text that selects no channel).

using Channel = std::optional<int32_t>;

// What one prediction works on. It holds references, so it must not outlive the predict call that
// builds it; the operations append to calls and change state through it.
struct Calling {
  const Inputs& inputs;
  State& state;
  std::vector<DriverCall>& calls;
  Rounding mode;
};

// Shared by the double, pointer and single forms of the reading. A refused channel returns -777
// before anything is logged, so the model then expects no driver call.
uint64_t ead(Channel channel, Calling& c) {
  if (!channel || !is_input(*channel)) return kMinus777Bits;
  c.calls.push_back(contents(*channel));
  return input_volts(c.inputs.raw[*channel]);
}

uint64_t sad(Channel channel, uint64_t volts, Calling& c) {
  if (!channel || !is_output(*channel)) return kMinus777Bits;
  // The quieted bits go to the driver, into the memory and back to the caller, so all three must
  // agree even for a signalling NaN. The voltage itself is not range-checked.
  const uint64_t passed = quieted(volts);
  c.calls.push_back(met_bits(*channel, passed));
  c.state.memosad_bits[*channel] = passed;
  return passed;
}

// Answers from the remembered value alone, with no driver call. Until the output is set through
// sad, this is the value the State started with.
uint64_t rsad(Channel channel, const Calling& c) {
  if (!channel || !is_output(*channel)) return kMinus777Bits;
  return c.state.memosad_bits[*channel];
}

// The name needs the sensor's code, so one sensor query is expected for a valid input. For input 2
// and code 0xABCD0038 the low half is 56, which gives "B0 C56", or "B0 (volts)C56" with volts:
// there is no space after the bracket.
Value input_name(Channel channel, bool volts, Calling& c) {
  if (!channel || !is_input(*channel)) return abi::txt("");
  c.calls.push_back(sensor_query(*channel));
  const std::string prefix = std::string(kInputLabels[*channel]) + (volts ? " (volts)" : " ");
  return abi::txt(prefix + sensor_text(static_cast<uint16_t>(c.inputs.code[*channel])));
}

// The length of the table is deduced and serves as the channel limit: channel 3 names a relay but
// gives an empty text for the two-entry tables. No driver call is involved.
template <size_t N>
Value fixed_name(Channel channel, const char* const (&names)[N]) {
  if (!channel || *channel < 0 || *channel >= static_cast<int32_t>(N)) return abi::txt("");
  return abi::txt(names[*channel]);
}

// Only state 1 is remembered as on, yet the given state is returned unchanged: 5 stores false and
// returns 5. A missing channel or state, or a channel that is no relay, returns -777 and leaves
// the memory alone. Relays cause no driver call.
int32_t sb(Channel channel, std::optional<int32_t> state, Calling& c) {
  if (!channel || !state || !is_relay(*channel)) return -777;
  c.state.memosb[*channel] = *state == 1;
  return *state;
}

// The operation's own result, in its own type (I32, F64, F32, TXT, PF64, PF32).
Value operate(Op op, Channel channel, const Value* second, Form form, Calling& c) {
  // `second` is null for exports with fewer than two arguments, so the operations that set
  // something rely on their row having a second one. The refusal value differs by operation: 777
  // for the integer readings and point outputs, -777 for the binary and relay operations and for
  // volts, an empty text for names.
  switch (op) {
    case Op::kEa:
      if (!channel || !is_input(*channel)) return abi::i32(777);
      c.calls.push_back(contents(*channel));
      return abi::i32(static_cast<uint16_t>(c.inputs.raw[*channel]));
    case Op::kEad:
      return abi::f64_bits(ead(channel, c));
    case Op::kNea:
      return input_name(channel, false, c);
    case Op::kNead:
      return input_name(channel, true, c);
    case Op::kSa: {
      if (!channel || !is_output(*channel)) return abi::i32(777);
      const auto points = static_cast<int32_t>(second->bits);
      // The voltage is computed from the full 32-bit point count, whereas the memory below keeps
      // only its low 16 bits. With 70000 points the call returns 70000, but a later kRsa returns
      // 4464.
      c.calls.push_back(met_bits(*channel, output_volts(*channel, points)));
      c.state.memosa[*channel] = static_cast<uint16_t>(points);
      return abi::i32(points);
    }
    case Op::kSad: {
      // Only the text form needs reading. In the other forms the argument already holds the bits
      // of a double, which are passed on without a floating-point copy.
      const uint64_t volts = form == Form::kText ? read_number(*second) : second->bits;
      return abi::f64_bits(sad(channel, volts, c));
    }
    case Op::kNsa:
      return fixed_name(channel, kPointsOutputNames);
    case Op::kNsad:
      return fixed_name(channel, kVoltsOutputNames);
    case Op::kRsa:
      if (!channel || !is_output(*channel)) return abi::i32(777);
      return abi::i32(c.state.memosa[*channel]);
    case Op::kRsad:
      return abi::f64_bits(rsad(channel, c));
    case Op::kEb:
      // A binary input returns its own channel number, without asking the driver.
      if (!channel || (*channel != 0 && *channel != 1)) return abi::i32(-777);
      return abi::i32(*channel);
    case Op::kNeb:
      return fixed_name(channel, kBinaryInputNames);
    case Op::kSb: {
      std::optional<int32_t> state;
      // The state arrives in the same form as the channel. A double or text that rounds to no
      // 32-bit number leaves it empty, and sb then refuses the call.
      switch (form) {
        case Form::kBase:
          state = static_cast<int32_t>(second->bits);
          break;
        case Form::kDouble:
          state = rounded(second->bits, c.mode);
          break;
        case Form::kText:
          state = rounded(read_number(*second), c.mode);
          break;
      }
      return abi::i32(sb(channel, state, c));
    }
    case Op::kNsb:
      return fixed_name(channel, kRelayNames);
    case Op::kRsb:
      // Compared unsigned: negative channels are too large.
      if (!channel || static_cast<uint32_t>(*channel) >= 4) return abi::i32(-777);
      return abi::i32(c.state.memosb[*channel] ? 1 : 0);
    case Op::kTitre:
      return abi::txt(kTitle);
    case Op::kDetail:
      return abi::txt(esao::detail());
    case Op::kEasConstant:
      return abi::f32_bits(kEasConstantBits);
    case Op::kSas:
      // The driver and the memory receive the widened double, and only the returned value is
      // narrowed again. The memory is therefore shared with the double form: a value set here can
      // be read back through kRsad.
      return abi::f32_bits(
          narrowed(sad(channel, widened(static_cast<uint32_t>(second->bits)), c), c.mode));
    case Op::kRsas:
      return abi::f32_bits(narrowed(rsad(channel, c), c.mode));
    case Op::kPead:
      return abi::pf64_bits(ead(channel, c));
    case Op::kPsad:
      // Tested before the channel, so a null pointer causes no driver call and no change of
      // memory, even on a valid output.
      if (second->null_pointer) return abi::pf64_bits(kMinus777Bits);  // nothing to set
      return abi::pf64_bits(sad(channel, second->bits, c));
    case Op::kPeas:
      return abi::pf32_bits(narrowed(ead(channel, c), c.mode));
  }
  return {};
}

// Used by the run to aim its channel draws. The operations make their own range checks, so a wrong
// count here would shift the mix of cases and not the predictions.
int32_t channels_of(Op op) {
  switch (op) {
    case Op::kSa:
    case Op::kSad:
    case Op::kNsa:
    case Op::kNsad:
    case Op::kRsa:
    case Op::kRsad:
    case Op::kSas:
    case Op::kRsas:
    case Op::kPsad:
    case Op::kEb:
    case Op::kNeb:
      return 2;
    case Op::kSb:
    case Op::kNsb:
    case Op::kRsb:
      return 4;
    default:
      return 8;  // the inputs; the rest ignore their channel
  }
}

}  // namespace

// Rows the model cannot handle are reported in problems and left out, so the result can be shorter
// than the table. Each model therefore keeps its row index, by which the run looks up function
// addresses and result areas.
std::vector<ExportModel> model_exports(std::vector<std::string>& problems) {
  std::vector<ExportModel> models;
  const auto rows = abi::export_rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const abi::Row& row = rows[i];
    const std::optional<Op> op = op_of(row);
    if (!op) {
      problems.push_back(std::string(row.name) + ": the model knows no operation " + row.operation);
      continue;
    }
    ExportModel model{
        &row, i, *op, form_of(*op, row.arguments), {}, row.arguments.count, channels_of(*op)};
    bool known = true;
    for (int a = 0; a < model.count; ++a) {
      const std::optional<Role> role = role_of(*op, a, row.arguments.types[a]);
      // The first unknown argument ends the row: it is reported once, and the half-filled model is
      // dropped below.
      if (!role) {
        problems.push_back(std::string(row.name) + ": argument " + std::to_string(a + 1) +
                           " is not one the model knows for " + row.operation);
        known = false;
        break;
      }
      model.roles[a] = *role;
    }
    if (known) models.push_back(model);
  }
  return models;
}

// Call it exactly once for each real call, with the inputs the simulator holds at that moment. The
// state is changed in place, so whoever needs the earlier one must copy it first. The arguments
// must match the model's count and roles.
Prediction predict(const ExportModel& model, const std::vector<Value>& arguments, Rounding mode,
                   const Inputs& inputs, State& state) {
  Prediction prediction;
  Calling c{inputs, state, prediction.calls, mode};

  Channel channel;
  if (model.count > 0) {
    switch (model.form) {
      case Form::kBase:
        // The integer form always yields a channel, even one out of range. The identity texts come
        // this way too, including those with a double argument, whose low bits are taken here but
        // ignored by operate.
        channel = static_cast<int32_t>(arguments[0].bits);
        break;
      case Form::kDouble:
        channel = rounded(arguments[0].bits, mode);
        break;
      case Form::kText:
        channel = rounded(read_number(arguments[0]), mode);
        break;
    }
    // Marks numbers or texts that round to no 32-bit channel. An integer such as -1 is a channel
    // that the operation itself refuses, and is not counted.
    prediction.no_channel = !channel.has_value();
  }
  const Value* second = model.count > 1 ? &arguments[1] : nullptr;
  Value result = operate(model.op, channel, second, model.form, c);

  // Numeric results of the double forms come back as doubles, of the text forms as texts.
  if (model.form != Form::kBase && result.type != Type::kTxt) {
    // Integers become doubles first, so both forms start from the same bits. A refused kEb gives
    // -777.0 in the double form and "-7.77000000000000E+002" in the text form. Names are texts
    // already and skip this step.
    const uint64_t bits = result.type == Type::kI32
                              ? double_of_integer(static_cast<int32_t>(result.bits))
                              : result.bits;
    result = model.form == Form::kDouble ? abi::f64_bits(bits) : abi::txt(number_text(bits));
  }
  prediction.result = result;
  return prediction;
}

// The expected values are written as bits, so a difference in the last place is caught. A failure
// points to the model or its build, and the run then stops before it loads the library.
bool model_self_check(std::vector<std::string>& problems) {
  // The caller's list may already hold entries, so success means that none were added here, not
  // that the list is empty.
  const size_t before = problems.size();
  auto expect_bits = [&](const char* what, uint64_t got, uint64_t want) {
    if (got != want) {
      char line[160];
      std::snprintf(line, sizeof line, "%s: 0x%016" PRIX64 ", expected 0x%016" PRIX64, what, got,
                    want);
      problems.push_back(line);
    }
  };
  // Values whose last bit shows whether the steps ran in extended precision.
  expect_bits("volts of raw 52", input_volts(52), 0xC0137DF7DF7DF7DFu);
  // Besides the arithmetic, this checks that the garbage in the upper half of a driver answer is
  // dropped.
  expect_bits("volts of raw 2052", input_volts(0xFFFF0804), 0x3F86816816816816u);
  expect_bits("volts of raw 4095", input_volts(4095), 0x4014000000000000u);
  expect_bits("volts of raw 65535", input_volts(0xFFFF), 0x4063612C12C12C13u);
  expect_bits("output 0 at 4095 points", output_volts(0, 4095), 0x4024000000000000u);
  expect_bits("output 1 at 0 points", output_volts(1, 0), 0xC014000000000000u);
  // Output 1 and the inputs share one formula, hence the same bits as for raw 52 above.
  expect_bits("output 1 at 52 points", output_volts(1, 52), 0xC0137DF7DF7DF7DFu);
  expect_bits("single 0.1 widened", widened(0x3DCCCCCDu), 0x3FB99999A0000000u);
  expect_bits("signalling single NaN widened", widened(0xFF800001u), 0xFFF8000020000000u);
  expect_bits("signalling NaN quieted", quieted(0x7FF0000000000001u), 0x7FF8000000000001u);
  expect_bits("infinity not quieted", quieted(0xFFF0000000000000u), 0xFFF0000000000000u);
  if (number_text(kMinus777Bits) != "-7.77000000000000E+002") {
    problems.push_back("number text of -777 is \"" + number_text(kMinus777Bits) + "\"");
  }
  // One probe for each way a text arises: a named sensor, a code below 256 that shows its
  // placeholder, and a code beyond the catalogue.
  if (sensor_text(38).size() != 64 || sensor_text(56) != "C56" || sensor_text(300) != "C300") {
    problems.push_back("the sensor catalogue is not as it should be");
  }
  return problems.size() == before;
}

}  // namespace esao::stress
