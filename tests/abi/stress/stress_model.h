// The stress run's model of the library: which operation and argument form each export is,
// the library's state (output memories, relays), and what a call must return and which
// driver calls it must make.
//
// The state is modelled here, independently of the library. The conversions whose bits the
// library defines by its own algorithms (number texts, reading texts, channel rounding,
// narrowing to single) are taken from the core's pure functions, which their unit tests hold
// against the defining vectors; they are called under this program's own x87 setting
// (0x037F) with the host's rounding mode passed explicitly.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fpu/rounding.h"
#include "tests/abi/abi_call.h"
#include "tests/abi/abi_model.h"
#include "tests/abi/driver_calls.h"

namespace esao::stress {

// What an argument stands for; the generator draws its values by it.
enum class Role {
  kChannel,        // I32
  kPoints,         // I32, the points of `sa`
  kState,          // I32, the state of `sb`
  kIgnored,        // I32, the argument of `titreparam`, `detailparam`
  kChannelDouble,  // F64, rounded to a channel
  kStateDouble,    // F64, rounded to a relay state
  kVoltsDouble,    // F64, handed on bit for bit
  kIgnoredDouble,  // F64, the argument of `titreparamdouble`, `detailparamdouble`
  kVoltsSingle,    // F32
  kVoltsPointer,   // PF64, or a null pointer
  kChannelText,    // TXT, read as a number and rounded to a channel
  kNumberText,     // TXT, read as volts or as a state
};

// The base operation an export reaches.
enum class Op {
  kEa,
  kEad,
  kNea,
  kNead,
  kSa,
  kSad,
  kNsa,
  kNsad,
  kRsa,
  kRsad,
  kEb,
  kNeb,
  kSb,
  kNsb,
  kRsb,
  kTitre,
  kDetail,
  kEasConstant,
  kSas,
  kRsas,
  kPead,
  kPsad,
  kPeas,
};

// How the channel (and the second argument) reach the operation and how its numeric result
// comes back: as they are, as doubles, or as texts.
enum class Form { kBase, kDouble, kText };

struct ExportModel {
  const abi::Row* row;
  size_t row_index;  // in abi::export_rows()
  Op op;
  Form form;
  Role roles[abi::kMaxArguments];
  int count;
  int32_t channels;  // the operation serves channels 0 .. channels-1
};

// One model per row of the export table, in table order, read from the row's operation,
// result and argument types. A row the model cannot read is named in `problems`.
std::vector<ExportModel> model_exports(std::vector<std::string>& problems);

using abi::DriverCall;

// The full 32-bit results the simulated driver gives for each input.
struct Inputs {
  uint32_t raw[8];
  uint32_t code[8];
};

// The library's process-wide state, as loading leaves it: everything zero.
struct State {
  uint16_t memosa[2] = {0, 0};        // MEMOSA0, MEMOSA1
  uint64_t memosad_bits[2] = {0, 0};  // MEMOSAD0, MEMOSAD1, bit for bit
  bool memosb[4] = {false, false, false, false};
};

struct Prediction {
  abi::Value result;
  std::vector<DriverCall> calls;  // exactly these, in this order
  bool no_channel = false;        // a double or text channel that selects no channel at all
};

// The outcome of calling `model` with `arguments` when the host's rounding mode is `mode`;
// `state` becomes the state after the call.
Prediction predict(const ExportModel& model, const std::vector<abi::Value>& arguments,
                   Rounding mode, const Inputs& inputs, State& state);

// The model's own arithmetic against known values; false (with the reasons) when this
// program's floating-point setting would make it predict wrong bits.
bool model_self_check(std::vector<std::string>& problems);

}  // namespace esao::stress
