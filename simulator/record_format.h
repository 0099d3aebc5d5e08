// The record of driver calls the simulator writes when ESAOUSB_SIM_RECORD names a file: CSV,
// one line per call, in the order of the calls, which a replay signal reads back.
//
//   time_s,call,argument,volts,result
//   0.0123,DRVContenuCanal,0,,2048
//
// time_s: the simulation clock at the call, in seconds, the shortest text that reads back as
// the same double; call: the driver function's name; argument: its integer argument as
// passed (the channel, or StartDll's code; empty for DRVInitInterface); volts: DRVMetValeur's
// voltage, shortest text ("nan" for any NaN; its bits are in the in-memory call log); result:
// the full 32-bit result of DRVCodeCanal and DRVContenuCanal, decimal (empty for the others).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace esao::sim {

inline constexpr std::string_view kRecordHeader = "time_s,call,argument,volts,result";

// The name of a SIM_OP_ operation; "" for others.
std::string_view operation_name(int32_t op);

// One line of the record, with its '\n'.
std::string record_line(double seconds, int32_t op, int32_t argument, uint64_t volts_bits,
                        bool has_result, uint32_t result);

// The shortest text that reads back as the same double ("nan" for NaN).
std::string shortest(double value);

}  // namespace esao::sim
