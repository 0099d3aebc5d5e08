/*
 * Composes the name of an analog input from a fixed label and the text of the sensor code the
 * driver reports for it. The code table is built while compiling, and static assertions hold its
 * codes and the length of the longest name within bounds. At run time nea and nead test the
 * channel, and compose_input_name has NOMCANAL find the sensor text, then writes label and text
 * into the caller's storage.
 */
#include "channels/sensor_catalogue.h"

#include <algorithm>
#include <cstddef>

#include "channels/analog_inputs.h"
#include "channels/binary_channels.h"
#include "channels/cp850.h"
#include "driver/driver.h"

namespace esao {
namespace {

using namespace cp850::literals;

// `code` is used directly as an index into the 256 entries of TITRES_CANAUX.
struct NamedSensor {
  int code;
  const char* text;
};

// The codes that name a sensor; every other code reads as its placeholder.
constexpr NamedSensor kNamedSensors[] = {
    {0, u8"Spectro"_cp850},
    {1, u8"Thermocouple -10..40, 10..110, 0..1000°C"_cp850},
    {2, u8"Hygromètre 0..100%HR"_cp850},
    {3, u8"Electrophy (filtré)"_cp850},
    {4, u8"Ampèremètre +-25mA, +-250mA, +-2,5A, +-10A"_cp850},
    {5, u8"C02_qaz 0..10%"_cp850},
    {6, u8"Ethanol_gaz"_cp850},
    {7, u8"CO2liquide 0..153mg/L"_cp850},
    {8, u8"Voltmètre +-250mV, +-2,5V, +-25V"_cp850},
    {9, u8"Chronociné"_cp850},
    {10, u8"Teslamètre_ 10mT"_cp850},
    {11, u8"Volumètre +-8L/s"_cp850},
    {12, u8"Luxmètre 0..1000 lux"_cp850},
    {13, u8"debit"_cp850},
    {14, u8"Ethanol_liquide 0..1 g/L"_cp850},
    {15, u8"Captec"_cp850},
    {16, u8"Millivoltmètre +-10mV, +-50mV, +-250mV"_cp850},
    {18, u8"Thermomètre -20..480, -10..190, -10..40°C"_cp850},
    {20, u8"Electrophorèse"_cp850},
    {21, u8"Bivoltmètre -5..+5V"_cp850},
    {22, u8"Colorimètre"_cp850},
    {23, u8"Bivoltmètre -10..+10V"_cp850},
    {24, u8"Myographe"_cp850},
    {25, u8"Thermo/photomètre 0..100°C, 0..1000W/m2"_cp850},
    {26, u8"Oxymètre_gaz 0..25%"_cp850},
    {27, u8"Manomètre 0..200kPa, 80..120kPa"_cp850},
    {28, u8"pHmètre 0..14"_cp850},
    {29, u8"Tensio Pression 0..200mmHg, +-2mmHg"_cp850},
    {30, u8"Oxymètre_liquide  0..20mg/L"_cp850},
    {31, u8"Directe -5..+5V"_cp850},
    {32, u8"VoltmètreTRMS+-0,1V, +-1V, +-15V, +-30V"_cp850},
    {33, u8"AmpèremètreTRMS +-10mA, +-100mA, +-500mA, +-1A"_cp850},
    {34, u8"Bivoltmètre +- 20V"_cp850},
    {36, u8"CO2 gaz-liquide, 0..10%gaz, 0..153mg/L"_cp850},
    {38, u8"Ethanol gaz-liquide, 0..2,5%gaz, 0..0,125%gaz, 0..20g/L, 0..1g/L"_cp850},
    {40, u8"Phasemètre1"_cp850},
    {43, u8"Conductimètre_CTM 0..2mS/cm, 0..20mS/cm"_cp850},
    {45, u8"myographe +-2N"_cp850},
    {46, u8"turbidimètre1"_cp850},
    {47, u8"Myographe2 +-0,2N, +-2N"_cp850},
    {48, u8"Angle +-45°, +-180°"_cp850},
    {49, u8"Déplacement +-0,25m, +-0,5m, +-0,75m"_cp850},
    {50, u8"Sonogramme"_cp850},
    {52, u8"Ampèremètre TRMS +-25mA, +-250mA, +-2,5A, +-10A"_cp850},
    {53, u8"Thermomètre Pt1000 -20..+120°C"_cp850},
    {54, u8"Charge +-5 nanocoulomb"_cp850},
    {55, u8"Sonomètre 40..110dB"_cp850},
    {57, u8"Oxymètre SE liquide-gaz 0..20mg/L, 0..25%"_cp850},
    {63, u8"Force +-0.5N,+-5N"_cp850},
    {64, u8"profondeur"_cp850},
    {65, u8"sismo"_cp850},
    {66, u8"sismo"_cp850},
    {128, u8"Spectro"_cp850},
    {129, u8"Thermocouple -10..40, 10..110, 0..1000°C"_cp850},
    {130, u8"Hygromètre 0..100%HR"_cp850},
    {131, u8"Electrophy (filtré)"_cp850},
    {132, u8"Ampèremètre +-25mA, +-250mA, +-2,5A, +-10A"_cp850},
    {136, u8"Voltmètre +-250mV, +-2,5V, +-25V"_cp850},
    {137, u8"Chronociné"_cp850},
    {138, u8"Teslamètre_ 10mT"_cp850},
    {140, u8"Luxmètre 0..1000 lux, 0..10000lux"_cp850},
    {144, u8"Millivoltmètre +-10mV, +-50mV, +-250mV"_cp850},
    {150, u8"Colorimètre"_cp850},
    {153, u8"Thermo/photomètre 0..100°C, 0..1000W/m2"_cp850},
    {154, u8"Oxymètre_gaz 0..25%"_cp850},
    {155, u8"Manomètre 0..200kPa, 80..120kPa"_cp850},
    {156, u8"pHmètre 0..14"_cp850},
    {157, u8"Tensio Pression 0..200mmHg, +-2mmHg"_cp850},
    {158, u8"Oxymètre_liquide 0..20mg/L"_cp850},
    {255, u8"Directe +-5V"_cp850},
};

// Writes "C" and `code` in decimal, without leading zeros, and the NUL; returns the end.
constexpr char* write_placeholder(uint32_t code, char* out) {
  *out++ = 'C';
  // Ten digits are enough for the largest 32-bit value, 4294967295.
  char digits[10];
  int count = 0;
  // The test comes last so that code 0 still yields one digit. Digits come out lowest first: 153
  // is stored as 3, 5, 1, and the next loop reads them backwards to give "C153".
  do {
    digits[count++] = static_cast<char>('0' + code % 10);
    code /= 10;
  } while (code != 0);
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
  return out;
}

// "C0" to "C255"; the named codes do not use theirs.
constexpr auto kPlaceholders = [] {
  // Five bytes hold "C", three digits and the NUL, which "C255" fills exactly.
  std::array<std::array<char, 5>, 256> placeholders{};
  for (uint32_t code = 0; code < placeholders.size(); ++code) {
    write_placeholder(code, placeholders[code].data());
  }
  return placeholders;
}();

// Counts bytes before the NUL, one per character in code page 850, and can run inside the static
// assertions.
constexpr size_t length_of(const char* text) {
  size_t length = 0;
  while (text[length] != '\0') ++length;
  return length;
}

}  // namespace

// The header's extern declaration gives this constant external linkage; constexpr alone would keep
// it private to this file.
constexpr std::array<const char*, 256> TITRES_CANAUX = [] {
  std::array<const char*, 256> texts{};
  // Placeholders go in first and named sensors then replace theirs: 17 has no row and stays "C17",
  // while 18 becomes the thermometer text. The pointers stay valid because both sources have
  // static storage.
  for (size_t code = 0; code < texts.size(); ++code) texts[code] = kPlaceholders[code].data();
  for (const NamedSensor& sensor : kNamedSensors) texts[sensor.code] = sensor.text;
  return texts;
}();

namespace {

// Without this check a repeated code would compile, the later row silently replacing the earlier
// one.
static_assert(
    [] {
      bool seen[256] = {};
      for (const NamedSensor& sensor : kNamedSensors) {
        // The range is tested before `seen` is indexed.
        if (sensor.code < 0 || sensor.code > 255 || seen[sensor.code]) return false;
        seen[sensor.code] = true;
      }
      return true;
    }(),
    "each named sensor code once, within 0..255");

// Input labels A0, A1, B0, B1, C0, C1, D0, D1 as the two name operations prefix them.
constexpr const char* kPointsPrefixes[kInputCount] = {"A0 ", "A1 ", "B0 ", "B1 ",
                                                      "C0 ", "C1 ", "D0 ", "D1 "};
// These labels end without a space, so the sensor text follows the parenthesis directly: code 15
// on input 0 gives "A0 (volts)Captec".
constexpr const char* kVoltsPrefixes[kInputCount] = {"A0 (volts)", "A1 (volts)", "B0 (volts)",
                                                     "B1 (volts)", "C0 (volts)", "C1 (volts)",
                                                     "D0 (volts)", "D1 (volts)"};

// Every composed name fits its area: the longest prefix before the longest sensor text,
// catalogue entries and the placeholders of codes above 255 ("C65535") alike.
static_assert([] {
  size_t longest_prefix = 0;
  for (const char* prefix : kPointsPrefixes)
    longest_prefix = std::max(longest_prefix, length_of(prefix));
  for (const char* prefix : kVoltsPrefixes)
    longest_prefix = std::max(longest_prefix, length_of(prefix));
  size_t longest_text = sizeof "C65535" - 1;
  for (const char* text : TITRES_CANAUX) longest_text = std::max(longest_text, length_of(text));
  // Strictly less, which leaves a byte for the NUL: 10 for a volts label plus 64 for the longest
  // sensor text is 74, below 80.
  return longest_prefix + longest_text < sizeof NameText::text;
}());

// Returns the position after the last byte copied so that calls can be chained; it writes no NUL,
// which is left to the caller.
char* append(const char* text, char* out) {
  while (*text != '\0') *out++ = *text++;
  return out;
}

// Expects a channel already tested. With code 28 on input 2, the points label gives "B0 pHmètre
// 0..14".
const char* compose_input_name(const char* prefix, int32_t channel, NameText& area) {
  // A placeholder above 255 is composed apart first, since `area` is being written.
  NameText placeholder;
  const char* sensor = NOMCANAL(static_cast<uint16_t>(channel), placeholder);
  *append(sensor, append(prefix, area.text)) = '\0';
  return area.text;
}

}  // namespace

// The result points either into static storage or into `placeholder`, so `placeholder` must live
// as long as the result is used.
const char* NOMCANAL(uint16_t channel, NameText& placeholder) {
  // The cast drops the upper half of the driver's result: 0x0001001C becomes 28.
  const uint16_t code = static_cast<uint16_t>(driver.sensor_code(channel));
  if (code < TITRES_CANAUX.size()) return TITRES_CANAUX[code];
  write_placeholder(code, placeholder.text);
  return placeholder.text;
}

const char* nea(int32_t channel, NameText& area) {
  // Tested first because the channel also indexes the label table.
  if (!is_input(channel)) return kEmptyText;
  return compose_input_name(kPointsPrefixes[channel], channel, area);
}

const char* nead(int32_t channel, NameText& area) {
  if (!is_input(channel)) return kEmptyText;
  return compose_input_name(kVoltsPrefixes[channel], channel, area);
}

}  // namespace esao
