// The simulated interface driver: the five operations of the vendor's esaousb.dll with the
// same conventions, default readings that look like a plugged interface, and scripting
// exports for tests (see esaousb_sim.h).
#include "simulator/esaousb_sim.h"

#include <windows.h>

#include <cstring>

namespace {

struct Input {
  bool scripted_raw = false;
  bool scripted_code = false;
  uint32_t raw = 0;
  uint32_t code = 0;
};

// Defaults: each input carries a catalogue sensor and a fixed mid-scale reading.
constexpr uint32_t kDefaultRaw[8] = {2048, 1024, 3072, 4095, 0, 2457, 1638, 3500};
constexpr uint32_t kDefaultCode[8] = {31, 8, 18, 28, 12, 255, 55, 1};

Input inputs[8];
bool output_set[2];
uint64_t output_bits[2];

SimCall call_log[SIM_LOG_CAPACITY];
uint32_t call_count;

void log_call(int32_t op, int32_t argument, uint64_t volts_bits = 0) {
  call_log[call_count % SIM_LOG_CAPACITY] = {op, argument, volts_bits};
  ++call_count;
}

bool is_input(int32_t channel) { return channel >= 0 && channel < 8; }

}  // namespace

extern "C" {

// StartDll takes its argument in EAX and nothing on the stack.
__attribute__((regparm(1))) void StartDll(int32_t code) { log_call(SIM_OP_START_DLL, code); }

__attribute__((stdcall)) void DRVInitInterface() { log_call(SIM_OP_INIT_INTERFACE, 0); }

// Only the low 16 bits of the channel are meaningful.
__attribute__((stdcall)) uint32_t DRVCodeCanal(int32_t channel) {
  log_call(SIM_OP_CODE_CANAL, channel);
  int32_t input = channel & 0xFFFF;
  if (!is_input(input)) return 0;
  return inputs[input].scripted_code ? inputs[input].code : kDefaultCode[input];
}

__attribute__((stdcall)) uint32_t DRVContenuCanal(int32_t channel) {
  log_call(SIM_OP_CONTENU_CANAL, channel);
  if (!is_input(channel)) return 0;
  return inputs[channel].scripted_raw ? inputs[channel].raw : kDefaultRaw[channel];
}

__attribute__((stdcall)) void DRVMetValeur(int32_t channel, double volts) {
  uint64_t bits;
  std::memcpy(&bits, &volts, sizeof bits);
  log_call(SIM_OP_MET_VALEUR, channel, bits);
  int32_t output = channel & 0xFFFF;
  if (output == 0 || output == 1) {
    output_set[output] = true;
    output_bits[output] = bits;
  }
}

void SimSetRawReading(int32_t channel, uint32_t result) {
  if (!is_input(channel)) return;
  inputs[channel].scripted_raw = true;
  inputs[channel].raw = result;
}

void SimSetSensorCode(int32_t channel, uint32_t result) {
  if (!is_input(channel)) return;
  inputs[channel].scripted_code = true;
  inputs[channel].code = result;
}

void SimReset(void) {
  for (Input& input : inputs) input = Input{};
  output_set[0] = output_set[1] = false;
  SimClearLog();
}

int32_t SimGetOutputBits(int32_t channel, uint64_t* bits) {
  if ((channel != 0 && channel != 1) || !output_set[channel] || bits == nullptr) return 0;
  *bits = output_bits[channel];
  return 1;
}

uint32_t SimCallCount(void) { return call_count; }

int32_t SimGetCall(uint32_t index, SimCall* call) {
  if (call == nullptr || index >= call_count) return 0;
  if (call_count > SIM_LOG_CAPACITY && index < call_count - SIM_LOG_CAPACITY) return 0;
  *call = call_log[index % SIM_LOG_CAPACITY];
  return 1;
}

void SimClearLog(void) { call_count = 0; }

}  // extern "C"
