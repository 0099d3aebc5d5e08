// The driver calls the ABI hosts expect and see, shared by the ABI suite and the stress run:
// the record of one call, the simulator's log read into records, the one rule for holding
// a seen call against an expected one, and how calls are printed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "simulator/esaousb_sim.h"

namespace esao::abi {

// A driver call as the simulator logs it.
struct DriverCall {
  int32_t op;  // SIM_OP_...
  int32_t argument;
  uint64_t volts_bits = 0;  // DRVMetValeur only
};

inline DriverCall contents(int32_t channel) { return {SIM_OP_CONTENU_CANAL, channel}; }
inline DriverCall sensor_query(int32_t channel) { return {SIM_OP_CODE_CANAL, channel}; }
inline DriverCall met_bits(int32_t channel, uint64_t bits) {
  return {SIM_OP_MET_VALEUR, channel, bits};
}

// The simulator's log as records (only DRVMetValeur carries a voltage).
std::vector<DriverCall> driver_calls_of(const std::vector<SimCall>& log);

// The channel slot of DRVCodeCanal and DRVMetValeur means its low 16 bits only, so only
// those are compared; DRVContenuCanal's channel, the operation and the volts are compared
// whole.
bool same_call(const DriverCall& seen, const DriverCall& expected);
bool same_calls(const std::vector<DriverCall>& seen, const std::vector<DriverCall>& expected);

std::string show_call(const DriverCall& call);
// The calls separated by commas, or "no driver call".
std::string show_calls(const std::vector<DriverCall>& calls);

}  // namespace esao::abi
