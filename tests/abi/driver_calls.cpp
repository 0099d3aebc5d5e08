/*
 * Turns the simulator's log into plain records, compares them with expected ones and prints them
 * for messages. Order and number of calls both count, since lists are compared position by
 * position.
 */
#include "tests/abi/driver_calls.h"

#include <cinttypes>
#include <cstdio>

namespace esao::abi {

std::vector<DriverCall> driver_calls_of(const std::vector<SimCall>& log) {
  std::vector<DriverCall> calls;
  for (const SimCall& call : log) {
    // Zeroing the volts for other operations lets same_call compare that field for every record.
    calls.push_back({call.op, call.argument, call.op == SIM_OP_MET_VALEUR ? call.volts_bits : 0});
  }
  return calls;
}

bool same_call(const DriverCall& seen, const DriverCall& expected) {
  if (seen.op != expected.op || seen.volts_bits != expected.volts_bits) return false;
  if (seen.op == SIM_OP_CODE_CANAL || seen.op == SIM_OP_MET_VALEUR) {
    // By this rule 65537 matches channel 1, and -1 matches 65535.
    return (seen.argument & 0xFFFF) == (expected.argument & 0xFFFF);
  }
  return seen.argument == expected.argument;
}

bool same_calls(const std::vector<DriverCall>& seen, const std::vector<DriverCall>& expected) {
  // Must come first: the loop indexes both lists with one counter.
  if (seen.size() != expected.size()) return false;
  for (size_t i = 0; i < seen.size(); ++i) {
    if (!same_call(seen[i], expected[i])) return false;
  }
  return true;
}

std::string show_call(const DriverCall& call) {
  // Large enough for the longest form, DRVMetValeur with an 11-character channel and 16 hex
  // digits, at 45 characters.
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

std::string show_calls(const std::vector<DriverCall>& calls) {
  if (calls.empty()) return "no driver call";
  std::string shown;
  // The separator goes before each call except the first, so none trails.
  for (const DriverCall& call : calls) shown += (shown.empty() ? "" : ", ") + show_call(call);
  return shown;
}

}  // namespace esao::abi
