#include "tests/abi/stress/stress_model.h"

#include <array>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <optional>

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
// Which export is which.

struct Group {
  std::initializer_list<const char*> names;
  Op op;
  Form form;
  std::initializer_list<Role> roles;
};

const Group kGroups[] = {
    {{"ea", "stdea", "cea"}, Op::kEa, Form::kBase, {Role::kChannel}},
    {{"ead", "stdead", "cead"}, Op::kEad, Form::kBase, {Role::kChannel}},
    {{"nea", "stdnea", "cnea"}, Op::kNea, Form::kBase, {Role::kChannel}},
    {{"nead", "stdnead", "cnead"}, Op::kNead, Form::kBase, {Role::kChannel}},
    {{"sa", "stdsa", "csa"}, Op::kSa, Form::kBase, {Role::kChannel, Role::kPoints}},
    {{"sad", "stdsad", "csad"}, Op::kSad, Form::kBase, {Role::kChannel, Role::kVoltsDouble}},
    {{"nsa", "stdnsa", "cnsa"}, Op::kNsa, Form::kBase, {Role::kChannel}},
    {{"nsad", "stdnsad", "cnsad"}, Op::kNsad, Form::kBase, {Role::kChannel}},
    {{"rsa", "crsa"}, Op::kRsa, Form::kBase, {Role::kChannel}},
    {{"rsad", "stdrsad", "crsad"}, Op::kRsad, Form::kBase, {Role::kChannel}},
    {{"eb", "stdeb", "ceb"}, Op::kEb, Form::kBase, {Role::kChannel}},
    {{"neb", "stdneb", "cneb"}, Op::kNeb, Form::kBase, {Role::kChannel}},
    {{"sb", "stdsb", "csb"}, Op::kSb, Form::kBase, {Role::kChannel, Role::kState}},
    {{"nsb", "stdnsb", "cnsb"}, Op::kNsb, Form::kBase, {Role::kChannel}},
    {{"rsb", "stdrsb", "crsb"}, Op::kRsb, Form::kBase, {Role::kChannel}},
    {{"titre", "stdtitre", "ctitre"}, Op::kTitre, Form::kBase, {}},
    {{"detail", "stddetail", "cdetail"}, Op::kDetail, Form::kBase, {}},
    {{"titreparam"}, Op::kTitre, Form::kBase, {Role::kIgnored}},
    {{"detailparam"}, Op::kDetail, Form::kBase, {Role::kIgnored}},
    {{"titreparamdouble"}, Op::kTitre, Form::kBase, {Role::kIgnoredDouble}},
    {{"detailparamdouble"}, Op::kDetail, Form::kBase, {Role::kIgnoredDouble}},

    {{"eadouble", "stdeadouble", "ceadouble"}, Op::kEad, Form::kDouble, {Role::kChannelDouble}},
    {{"neadouble", "stdneadouble", "cneadouble"}, Op::kNead, Form::kDouble, {Role::kChannelDouble}},
    {{"sadouble", "stdsadouble", "csadouble"},
     Op::kSad,
     Form::kDouble,
     {Role::kChannelDouble, Role::kVoltsDouble}},
    {{"nsadouble", "stdnsadouble", "cnsadouble"}, Op::kNsad, Form::kDouble, {Role::kChannelDouble}},
    {{"rsadouble", "stdrsadouble", "crsadouble"}, Op::kRsad, Form::kDouble, {Role::kChannelDouble}},
    {{"ebdouble", "stdebdouble", "cebdouble"}, Op::kEb, Form::kDouble, {Role::kChannelDouble}},
    {{"nebdouble", "stdnebdouble", "cnebdouble"}, Op::kNeb, Form::kDouble, {Role::kChannelDouble}},
    {{"sbdouble", "stdsbdouble", "csbdouble"},
     Op::kSb,
     Form::kDouble,
     {Role::kChannelDouble, Role::kStateDouble}},
    {{"nsbdouble", "stdnsbdouble", "cnsbdouble"}, Op::kNsb, Form::kDouble, {Role::kChannelDouble}},
    {{"rsbdouble", "stdrsbdouble", "crsbdouble"}, Op::kRsb, Form::kDouble, {Role::kChannelDouble}},

    {{"stdeas", "ceas"}, Op::kEasConstant, Form::kBase, {Role::kChannel}},
    {{"stdsas", "csas"}, Op::kSas, Form::kBase, {Role::kChannel, Role::kVoltsSingle}},
    {{"stdrsas", "crsas"}, Op::kRsas, Form::kBase, {Role::kChannel}},
    {{"pead", "pstdead"}, Op::kPead, Form::kBase, {Role::kChannel}},
    {{"psad"}, Op::kPsad, Form::kBase, {Role::kChannel, Role::kVoltsPointer}},
    {{"pstdeas", "pceas"}, Op::kPeas, Form::kBase, {Role::kChannel}},

    {{"stdeadstr", "ceadstr"}, Op::kEad, Form::kText, {Role::kChannelText}},
    {{"stdneadstr", "cneadstr"}, Op::kNead, Form::kText, {Role::kChannelText}},
    {{"stdsadstr", "csadstr"}, Op::kSad, Form::kText, {Role::kChannelText, Role::kNumberText}},
    {{"stdnsadstr", "cnsadstr"}, Op::kNsad, Form::kText, {Role::kChannelText}},
    {{"stdebstr", "cebstr"}, Op::kEb, Form::kText, {Role::kChannelText}},
    {{"stdnebstr", "cnebstr"}, Op::kNeb, Form::kText, {Role::kChannelText}},
    {{"stdsbstr", "csbstr"}, Op::kSb, Form::kText, {Role::kChannelText, Role::kNumberText}},
    {{"stdnsbstr", "cnsbstr"}, Op::kNsb, Form::kText, {Role::kChannelText}},
};

Type type_of(Role role) {
  switch (role) {
    case Role::kChannel:
    case Role::kPoints:
    case Role::kState:
    case Role::kIgnored:
      return Type::kI32;
    case Role::kChannelDouble:
    case Role::kStateDouble:
    case Role::kVoltsDouble:
    case Role::kIgnoredDouble:
      return Type::kF64;
    case Role::kVoltsSingle:
      return Type::kF32;
    case Role::kVoltsPointer:
      return Type::kPF64;
    case Role::kChannelText:
    case Role::kNumberText:
      return Type::kTxt;
  }
  return Type::kI32;
}

// ---------------------------------------------------------------------------------------
// Fixed texts and the sensor catalogue.

struct NamedSensor {
  int code;
  const char* text;
};
constexpr NamedSensor kNamedSensors[] = {
#include "tests/abi/stress/sensor_texts.inc"
};

// "C" and the code in decimal. (Appended, not `"C" + ...`: GCC 12 warns wrongly on that.)
std::string placeholder(unsigned code) {
  std::string text = "C";
  text += std::to_string(code);
  return text;
}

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
  const bool nan = (bits & kExponentBits) == kExponentBits && (bits & ~(kSignBit | kExponentBits));
  return nan ? bits | kQuietBit : bits;
}

// The exact double of a single; a NaN keeps its sign and payload and becomes quiet.
uint64_t widened(uint32_t single) {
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
  volatile long double tenfold = static_cast<long double>(points * 10);
  long double volts = tenfold / 4095.0L;
  if (minus_five) volts -= 5.0L;
  volatile double rounded = static_cast<double>(volts);
  const double copy = rounded;
  return bits_of(copy);
}

uint64_t input_volts(uint32_t driver_result) {
  return scaled_volts(static_cast<uint16_t>(driver_result), true);
}

uint64_t output_volts(int32_t output, int32_t points) { return scaled_volts(points, output == 1); }

std::string number_text(uint64_t bits) {
  NumberText area;
  return CHAINEDENOMBRE(double_of(bits), area);
}

uint64_t read_number(const Value& text) {
  return bits_of(NOMBREDECHAINE(text.null_pointer ? nullptr : text.text.c_str()));
}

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

DriverCall contents(int32_t channel) { return {SIM_OP_CONTENU_CANAL, channel}; }
DriverCall sensor_code(int32_t channel) { return {SIM_OP_CODE_CANAL, channel}; }
DriverCall set_value(int32_t channel, uint64_t bits) { return {SIM_OP_MET_VALEUR, channel, bits}; }

// ---------------------------------------------------------------------------------------
// The operations, on a channel that is either a 32-bit number or none at all (a double or
// text that selects no channel).

using Channel = std::optional<int32_t>;

struct Calling {
  const Inputs& inputs;
  State& state;
  std::vector<DriverCall>& calls;
  Rounding mode;
};

uint64_t ead(Channel channel, Calling& c) {
  if (!channel || !is_input(*channel)) return kMinus777Bits;
  c.calls.push_back(contents(*channel));
  return input_volts(c.inputs.raw[*channel]);
}

uint64_t sad(Channel channel, uint64_t volts, Calling& c) {
  if (!channel || !is_output(*channel)) return kMinus777Bits;
  const uint64_t passed = quieted(volts);
  c.calls.push_back(set_value(*channel, passed));
  c.state.memosad_bits[*channel] = passed;
  return passed;
}

uint64_t rsad(Channel channel, const Calling& c) {
  if (!channel || !is_output(*channel)) return kMinus777Bits;
  return c.state.memosad_bits[*channel];
}

Value input_name(Channel channel, bool volts, Calling& c) {
  if (!channel || !is_input(*channel)) return abi::txt("");
  c.calls.push_back(sensor_code(*channel));
  const std::string prefix = std::string(kInputLabels[*channel]) + (volts ? " (volts)" : " ");
  return abi::txt(prefix + sensor_text(static_cast<uint16_t>(c.inputs.code[*channel])));
}

template <size_t N>
Value fixed_name(Channel channel, const char* const (&names)[N]) {
  if (!channel || *channel < 0 || *channel >= static_cast<int32_t>(N)) return abi::txt("");
  return abi::txt(names[*channel]);
}

int32_t sb(Channel channel, std::optional<int32_t> state, Calling& c) {
  if (!channel || !state || !is_relay(*channel)) return -777;
  c.state.memosb[*channel] = *state == 1;
  return *state;
}

// The operation's own result, in its own type (I32, F64, F32, TXT, PF64, PF32).
Value operate(Op op, Channel channel, const Value* second, Form form, Calling& c) {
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
      c.calls.push_back(set_value(*channel, output_volts(*channel, points)));
      c.state.memosa[*channel] = static_cast<uint16_t>(points);
      return abi::i32(points);
    }
    case Op::kSad: {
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
      if (!channel || (*channel != 0 && *channel != 1)) return abi::i32(-777);
      return abi::i32(*channel);
    case Op::kNeb:
      return fixed_name(channel, kBinaryInputNames);
    case Op::kSb: {
      std::optional<int32_t> state;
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
      return abi::f32_bits(
          narrowed(sad(channel, widened(static_cast<uint32_t>(second->bits)), c), c.mode));
    case Op::kRsas:
      return abi::f32_bits(narrowed(rsad(channel, c), c.mode));
    case Op::kPead:
      return abi::pf64_bits(ead(channel, c));
    case Op::kPsad:
      if (second->null_pointer) return abi::pf64_bits(kMinus777Bits);  // nothing to set
      return abi::pf64_bits(sad(channel, second->bits, c));
    case Op::kPeas:
      return abi::pf32_bits(narrowed(ead(channel, c), c.mode));
  }
  return {};
}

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

std::vector<ExportModel> model_exports(std::vector<std::string>& problems) {
  std::vector<ExportModel> models;
  const auto rows = abi::export_rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const abi::Row& row = rows[i];
    const Group* found = nullptr;
    for (const Group& group : kGroups) {
      for (const char* name : group.names) {
        if (std::strcmp(name, row.name) == 0) {
          if (found != nullptr) problems.push_back(std::string(row.name) + " is modelled twice");
          found = &group;
        }
      }
    }
    if (found == nullptr) {
      problems.push_back(std::string(row.name) + " has no model");
      continue;
    }
    ExportModel model{&row,
                      i,
                      found->op,
                      found->form,
                      {},
                      static_cast<int>(found->roles.size()),
                      channels_of(found->op)};
    std::copy(found->roles.begin(), found->roles.end(), model.roles);
    bool agrees = model.count == row.arguments.count;
    for (int a = 0; agrees && a < model.count; ++a) {
      agrees = type_of(model.roles[a]) == row.arguments.types[a];
    }
    if (!agrees) {
      problems.push_back(std::string(row.name) + ": its model's arguments disagree with the table");
      continue;
    }
    models.push_back(model);
  }
  for (const Group& group : kGroups) {
    for (const char* name : group.names) {
      if (abi::find_row(name) == nullptr) {
        problems.push_back(std::string("model given for ") + name + ", which is no export");
      }
    }
  }
  return models;
}

Prediction predict(const ExportModel& model, const std::vector<Value>& arguments, Rounding mode,
                   const Inputs& inputs, State& state) {
  Prediction prediction;
  Calling c{inputs, state, prediction.calls, mode};

  Channel channel;
  if (model.count > 0) {
    switch (model.form) {
      case Form::kBase:
        channel = static_cast<int32_t>(arguments[0].bits);
        break;
      case Form::kDouble:
        channel = rounded(arguments[0].bits, mode);
        break;
      case Form::kText:
        channel = rounded(read_number(arguments[0]), mode);
        break;
    }
    prediction.no_channel = !channel.has_value();
  }
  const Value* second = model.count > 1 ? &arguments[1] : nullptr;
  Value result = operate(model.op, channel, second, model.form, c);

  // Numeric results of the double forms come back as doubles, of the text forms as texts.
  if (model.form != Form::kBase && result.type != Type::kTxt) {
    const uint64_t bits = result.type == Type::kI32
                              ? double_of_integer(static_cast<int32_t>(result.bits))
                              : result.bits;
    result = model.form == Form::kDouble ? abi::f64_bits(bits) : abi::txt(number_text(bits));
  }
  prediction.result = result;
  return prediction;
}

bool model_self_check(std::vector<std::string>& problems) {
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
  expect_bits("volts of raw 2052", input_volts(0xFFFF0804), 0x3F86816816816816u);
  expect_bits("volts of raw 4095", input_volts(4095), 0x4014000000000000u);
  expect_bits("volts of raw 65535", input_volts(0xFFFF), 0x4063612C12C12C13u);
  expect_bits("output 0 at 4095 points", output_volts(0, 4095), 0x4024000000000000u);
  expect_bits("output 1 at 0 points", output_volts(1, 0), 0xC014000000000000u);
  expect_bits("output 1 at 52 points", output_volts(1, 52), 0xC0137DF7DF7DF7DFu);
  expect_bits("single 0.1 widened", widened(0x3DCCCCCDu), 0x3FB99999A0000000u);
  expect_bits("signalling single NaN widened", widened(0xFF800001u), 0xFFF8000020000000u);
  expect_bits("signalling NaN quieted", quieted(0x7FF0000000000001u), 0x7FF8000000000001u);
  expect_bits("infinity not quieted", quieted(0xFFF0000000000000u), 0xFFF0000000000000u);
  if (number_text(kMinus777Bits) != "-7.77000000000000E+002") {
    problems.push_back("number text of -777 is \"" + number_text(kMinus777Bits) + "\"");
  }
  if (sensor_text(38).size() != 64 || sensor_text(56) != "C56" || sensor_text(300) != "C300") {
    problems.push_back("the sensor catalogue is not as it should be");
  }
  return problems.size() == before;
}

std::string show_driver_call(const DriverCall& call) {
  char text[96];
  switch (call.op) {
    case SIM_OP_START_DLL:
      std::snprintf(text, sizeof text, "StartDll(%" PRId32 ")", call.argument);
      break;
    case SIM_OP_INIT_INTERFACE:
      return "DRVInitInterface()";
    case SIM_OP_CODE_CANAL:
      std::snprintf(text, sizeof text, "DRVCodeCanal(%" PRId32 ")", call.argument);
      break;
    case SIM_OP_CONTENU_CANAL:
      std::snprintf(text, sizeof text, "DRVContenuCanal(%" PRId32 ")", call.argument);
      break;
    case SIM_OP_MET_VALEUR:
      std::snprintf(text, sizeof text, "DRVMetValeur(%" PRId32 ", 0x%016" PRIX64 ")", call.argument,
                    call.volts_bits);
      break;
    default:
      std::snprintf(text, sizeof text, "op %" PRId32 "(%" PRId32 ")", call.op, call.argument);
      break;
  }
  return text;
}

}  // namespace esao::stress
