/*
 * Turns one driver call into a line of the CSV record, keeping the place of each cell even when
 * the cell is empty.
 */
#include "simulator/record_format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "simulator/esaousb_sim.h"

namespace esao::sim {

std::string_view operation_name(int32_t op) {
  switch (op) {
    case SIM_OP_START_DLL:
      return "StartDll";
    case SIM_OP_INIT_INTERFACE:
      return "DRVInitInterface";
    case SIM_OP_CODE_CANAL:
      return "DRVCodeCanal";
    case SIM_OP_CONTENU_CANAL:
      return "DRVContenuCanal";
    case SIM_OP_MET_VALEUR:
      return "DRVMetValeur";
  }
  return "";
}

std::string shortest(double value) {
  // to_chars can write a NaN with a sign or a payload, so NaNs are caught first and all become one
  // text.
  if (std::isnan(value)) return "nan";
  char text[64];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return ec == std::errc() ? std::string(text, end) : std::string("nan");
}

std::string record_line(double seconds, int32_t op, int32_t argument, uint64_t volts_bits,
                        bool has_result, uint32_t result) {
  // Cells left empty still get their comma, because read_record in replay.cpp refuses a line
  // without exactly five cells.
  std::string line = shortest(seconds);
  line += ',';
  line += operation_name(op);
  line += ',';
  if (op != SIM_OP_INIT_INTERFACE) line += std::to_string(argument);
  line += ',';
  if (op == SIM_OP_MET_VALEUR) {
    double volts;
    std::memcpy(&volts, &volts_bits, sizeof volts);
    line += shortest(volts);
  }
  line += ',';
  if (has_result) line += std::to_string(result);
  line += '\n';
  return line;
}

}  // namespace esao::sim
