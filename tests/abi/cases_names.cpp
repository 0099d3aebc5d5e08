// Input names: the label prefixes, the sensor descriptions as the bytes a host receives
// (code page 850: è 0x8A, é 0x82, ° 0xF8), placeholders, and the composed-text areas, one
// per exported function.
#include <limits>

#include "tests/abi/cases.h"

namespace esao::abi {
namespace {

using namespace cases;

constexpr const char* kLabels[8] = {"A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"};

std::string prefix(int32_t input, bool volts) {
  return std::string(kLabels[input]) + (volts ? " (volts)" : " ");
}

// Descriptions, byte for byte. A hex escape is closed by splitting the literal where the
// next letter would be read as a hex digit.
constexpr char kVoltmetre[] = "Voltm\x8Atre +-250mV, +-2,5V, +-25V";  // 8
constexpr char kThermocouple[] =
    "Thermocouple -10..40, 10..110, 0..1000\xF8"
    "C";                                                  // 1
constexpr char kElectrophy[] = "Electrophy (filtr\x82)";  // 3
constexpr char kAngle[] = "Angle +-45\xF8, +-180\xF8";    // 48

struct Sensor {
  const char* why;
  int32_t input;
  uint32_t driver_code;  // the driver's full 32-bit answer
  std::string text;
};

const Sensor kSensors[] = {
    {"code 8, è", 0, 8, kVoltmetre},
    {"code 1, °", 1, 1, kThermocouple},
    {"code 3, é", 2, 3, kElectrophy},
    {"code 48, two °", 3, 48, kAngle},
    {"code 49, é after the first letter", 4, 49, "D\x82placement +-0,25m, +-0,5m, +-0,75m"},
    {"code 30, two spaces kept", 5, 30, "Oxym\x8Atre_liquide  0..20mg/L"},
    {"code 5 is a name, not a placeholder", 6, 5, "C02_qaz 0..10%"},
    {"code 56 is a placeholder", 7, 56, "C56"},
    {"code 0", 6, 0, "Spectro"},
    {"code 255, the last entry", 1, 255, "Directe +-5V"},
    {"code 38, the longest description", 2, 38,
     "Ethanol gaz-liquide, 0..2,5%gaz, 0..0,125%gaz, 0..20g/L, 0..1g/L"},
    {"code 158, one space where 30 has two", 0, 158, "Oxym\x8Atre_liquide 0..20mg/L"},
    {"only the low 16 bits count: 0xABCD0037 is code 55", 3, 0xABCD0037, "Sonom\x8Atre 40..110dB"},
    {"code above 255: 0x0001012C is 300, a placeholder", 7, 0x0001012C, "C300"},
    {"code 65535, the largest placeholder", 0, 0xFFFFFFFF, "C65535"},
};

// The names of inputs 0..2 as the persistence cases script them.
std::vector<ScriptStep> three_sensors() { return sensors({{0, 8}, {1, 1}, {2, 3}}); }
std::string scripted_name(int32_t input, bool volts) {
  const char* texts[] = {kVoltmetre, kThermocouple, kElectrophy};
  return prefix(input, volts) + texts[input];
}

std::vector<Case> name_cases(bool volts) {
  std::vector<Case> list;
  for (const Sensor& sensor : kSensors) {
    list.push_back(
        {.label = std::string(sensor.why) + ", input " + kLabels[sensor.input],
         .arguments = {i32(sensor.input)},
         .script = sensors({{sensor.input, sensor.driver_code}}),
         .expect = {txt(prefix(sensor.input, volts) + sensor.text), {sensor_query(sensor.input)}}});
  }
  for (int32_t channel : {8, -1, 65536, std::numeric_limits<int32_t>::min()}) {
    list.push_back({.label = "channel " + std::to_string(channel) + " is no input",
                    .arguments = {i32(channel)},
                    .script = decoy_inputs(),
                    .expect = {txt(""), {}}});
  }

  // The name stays in the function's own area through calls of every other function (the
  // other family members included), and only the function's next call replaces it.
  const std::string mine = volts ? "nead" : "nea";
  const std::string theirs = volts ? "nea" : "nead";
  std::vector<Step> after = {
      {theirs, {i32(2)}, txt(scripted_name(2, !volts)), Area::kOther},
      {"std" + theirs, {i32(1)}, txt(scripted_name(1, !volts)), Area::kOther},
      {"neadouble", {f64(2.0)}, txt(scripted_name(2, true)), Area::kOther},
      {"stdneadstr", {txt("1")}, txt(scripted_name(1, true)), Area::kOther},
      {"cneadouble", {f64(0.0)}, txt(scripted_name(0, true)), Area::kOther},
      {"ead", {i32(0)}},
      {"titre", {}},
      {"stdeadstr", {txt("2")}},
  };
  for (const std::string& member : {mine, "std" + mine, "c" + mine}) {
    after.push_back({member, {i32(1)}, txt(scripted_name(1, volts)), Area::kOwn});
  }
  list.push_back({.label = "the name persists until the same function is called again",
                  .arguments = {i32(0)},
                  .script = three_sensors(),
                  .expect = {txt(scripted_name(0, volts)), {sensor_query(0)}, after}});
  return list;
}

}  // namespace

std::vector<CaseGroup> input_name_case_groups() {
  return {
      {{"nea", "stdnea", "cnea"}, name_cases(false)},
      {{"nead", "stdnead", "cnead"}, name_cases(true)},
  };
}

}  // namespace esao::abi
