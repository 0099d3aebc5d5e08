#include "channels/sensor_catalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "tests/unit/fake_driver.h"

namespace esao {
namespace {

using testing::DriverOp;
using testing::DriverTest;

// The named sensors, written here as code page 850 bytes (è \x8A, é \x82, ° \xF8) so the
// catalogue is checked against a table that does not go through its own conversion.
// One line per entry, with splits such as "\xF8" "C" that keep the C out of the escape.
// clang-format off
const std::map<int, std::string> kExpectedNamed = {
    {0, "Spectro"},
    {1, "Thermocouple -10..40, 10..110, 0..1000\xF8" "C"},
    {2, "Hygrom\x8Atre 0..100%HR"},
    {3, "Electrophy (filtr\x82)"},
    {4, "Amp\x8Arem\x8Atre +-25mA, +-250mA, +-2,5A, +-10A"},
    {5, "C02_qaz 0..10%"},
    {6, "Ethanol_gaz"},
    {7, "CO2liquide 0..153mg/L"},
    {8, "Voltm\x8Atre +-250mV, +-2,5V, +-25V"},
    {9, "Chronocin\x82"},
    {10, "Teslam\x8Atre_ 10mT"},
    {11, "Volum\x8Atre +-8L/s"},
    {12, "Luxm\x8Atre 0..1000 lux"},
    {13, "debit"},
    {14, "Ethanol_liquide 0..1 g/L"},
    {15, "Captec"},
    {16, "Millivoltm\x8Atre +-10mV, +-50mV, +-250mV"},
    {18, "Thermom\x8Atre -20..480, -10..190, -10..40\xF8" "C"},
    {20, "Electrophor\x8Ase"},
    {21, "Bivoltm\x8Atre -5..+5V"},
    {22, "Colorim\x8Atre"},
    {23, "Bivoltm\x8Atre -10..+10V"},
    {24, "Myographe"},
    {25, "Thermo/photom\x8Atre 0..100\xF8" "C, 0..1000W/m2"},
    {26, "Oxym\x8Atre_gaz 0..25%"},
    {27, "Manom\x8Atre 0..200kPa, 80..120kPa"},
    {28, "pHm\x8Atre 0..14"},
    {29, "Tensio Pression 0..200mmHg, +-2mmHg"},
    {30, "Oxym\x8Atre_liquide  0..20mg/L"},
    {31, "Directe -5..+5V"},
    {32, "Voltm\x8AtreTRMS+-0,1V, +-1V, +-15V, +-30V"},
    {33, "Amp\x8Arem\x8AtreTRMS +-10mA, +-100mA, +-500mA, +-1A"},
    {34, "Bivoltm\x8Atre +- 20V"},
    {36, "CO2 gaz-liquide, 0..10%gaz, 0..153mg/L"},
    {38, "Ethanol gaz-liquide, 0..2,5%gaz, 0..0,125%gaz, 0..20g/L, 0..1g/L"},
    {40, "Phasem\x8Atre1"},
    {43, "Conductim\x8Atre_CTM 0..2mS/cm, 0..20mS/cm"},
    {45, "myographe +-2N"},
    {46, "turbidim\x8Atre1"},
    {47, "Myographe2 +-0,2N, +-2N"},
    {48, "Angle +-45\xF8, +-180\xF8"},
    {49, "D\x82placement +-0,25m, +-0,5m, +-0,75m"},
    {50, "Sonogramme"},
    {52, "Amp\x8Arem\x8Atre TRMS +-25mA, +-250mA, +-2,5A, +-10A"},
    {53, "Thermom\x8Atre Pt1000 -20..+120\xF8" "C"},
    {54, "Charge +-5 nanocoulomb"},
    {55, "Sonom\x8Atre 40..110dB"},
    {57, "Oxym\x8Atre SE liquide-gaz 0..20mg/L, 0..25%"},
    {63, "Force +-0.5N,+-5N"},
    {64, "profondeur"},
    {65, "sismo"},
    {66, "sismo"},
    {128, "Spectro"},
    {129, "Thermocouple -10..40, 10..110, 0..1000\xF8" "C"},
    {130, "Hygrom\x8Atre 0..100%HR"},
    {131, "Electrophy (filtr\x82)"},
    {132, "Amp\x8Arem\x8Atre +-25mA, +-250mA, +-2,5A, +-10A"},
    {136, "Voltm\x8Atre +-250mV, +-2,5V, +-25V"},
    {137, "Chronocin\x82"},
    {138, "Teslam\x8Atre_ 10mT"},
    {140, "Luxm\x8Atre 0..1000 lux, 0..10000lux"},
    {144, "Millivoltm\x8Atre +-10mV, +-50mV, +-250mV"},
    {150, "Colorim\x8Atre"},
    {153, "Thermo/photom\x8Atre 0..100\xF8" "C, 0..1000W/m2"},
    {154, "Oxym\x8Atre_gaz 0..25%"},
    {155, "Manom\x8Atre 0..200kPa, 80..120kPa"},
    {156, "pHm\x8Atre 0..14"},
    {157, "Tensio Pression 0..200mmHg, +-2mmHg"},
    {158, "Oxym\x8Atre_liquide 0..20mg/L"},
    {255, "Directe +-5V"},
};
// clang-format on

std::string expected_text(int code) {
  const auto named = kExpectedNamed.find(code);
  if (named != kExpectedNamed.end()) return named->second;
  std::string placeholder(1, 'C');
  placeholder += std::to_string(code);
  return placeholder;
}

TEST(SensorCatalogue, EveryEntryMatchesByteForByte) {
  for (int code = 0; code < 256; ++code) {
    ASSERT_NE(TITRES_CANAUX[code], nullptr) << code;
    EXPECT_EQ(std::string(TITRES_CANAUX[code]), expected_text(code)) << "code " << code;
  }
}

TEST(SensorCatalogue, UnnamedCodesHaveTheirPlaceholder) {
  // A few of the unnamed codes spelled out, so the placeholder rule itself is pinned.
  const std::pair<int, const char*> cases[] = {
      {17, "C17"},   {19, "C19"},   {35, "C35"},   {56, "C56"},   {58, "C58"},
      {62, "C62"},   {67, "C67"},   {127, "C127"}, {133, "C133"}, {139, "C139"},
      {141, "C141"}, {151, "C151"}, {159, "C159"}, {200, "C200"}, {254, "C254"}};
  for (const auto& [code, text] : cases) EXPECT_STREQ(TITRES_CANAUX[code], text) << code;
  EXPECT_EQ(kExpectedNamed.size(), 70u);
}

TEST(SensorCatalogue, EntriesThatLookAlikeStayApart) {
  EXPECT_STREQ(TITRES_CANAUX[5], "C02_qaz 0..10%");  // a name, not the placeholder "C5"
  EXPECT_STREQ(TITRES_CANAUX[30], "Oxym\x8Atre_liquide  0..20mg/L");
  EXPECT_STREQ(TITRES_CANAUX[158], "Oxym\x8Atre_liquide 0..20mg/L");
  EXPECT_STREQ(TITRES_CANAUX[65], "sismo");
  EXPECT_STREQ(TITRES_CANAUX[66], "sismo");
  EXPECT_STREQ(TITRES_CANAUX[12], "Luxm\x8Atre 0..1000 lux");
  EXPECT_STREQ(TITRES_CANAUX[140], "Luxm\x8Atre 0..1000 lux, 0..10000lux");
  EXPECT_STREQ(TITRES_CANAUX[255], "Directe +-5V");
  EXPECT_STREQ(TITRES_CANAUX[31], "Directe -5..+5V");
}

TEST(SensorCatalogue, AccentsAndDegreeAreSingleCodePage850Bytes) {
  // Thermomètre ... °C: è at 7, ° before the final C.
  const char* thermometer = TITRES_CANAUX[18];
  const size_t length = std::strlen(thermometer);
  EXPECT_EQ(static_cast<unsigned char>(thermometer[7]), 0x8A);
  EXPECT_EQ(static_cast<unsigned char>(thermometer[length - 2]), 0xF8);
  EXPECT_EQ(static_cast<unsigned char>(TITRES_CANAUX[49][1]), 0x82);  // Déplacement
  // No UTF-8 lead byte, and no byte above 0x7F but these three, anywhere.
  for (int code = 0; code < 256; ++code) {
    for (const char* p = TITRES_CANAUX[code]; *p != '\0'; ++p) {
      const unsigned char byte = static_cast<unsigned char>(*p);
      if (byte >= 0x80) {
        EXPECT_TRUE(byte == 0x8A || byte == 0x82 || byte == 0xF8)
            << "code " << code << " byte 0x" << std::hex << int{byte};
      }
    }
  }
}

using SensorNames = DriverTest;

TEST_F(SensorNames, NomcanalAsksTheDriverAndKeepsTheLow16Bits) {
  const struct {
    uint32_t driver_code;
    const char* text;
  } cases[] = {
      {55, "Sonom\x8Atre 40..110dB"},
      {0xABCD0000u | 55, "Sonom\x8Atre 40..110dB"},
      {56, "C56"},
      {0xFFFF0000u, "Spectro"},
      {0x00010000u | 38, "Ethanol gaz-liquide, 0..2,5%gaz, 0..0,125%gaz, 0..20g/L, 0..1g/L"},
      {255, "Directe +-5V"},
      {256, "C256"},
      {300, "C300"},
      {0x7FFF0000u | 1000, "C1000"},
      {65535, "C65535"},
      {0xFFFFFFFFu, "C65535"},
  };
  for (const auto& c : cases) {
    fake.calls.clear();
    fake.sensor_codes[3] = c.driver_code;
    NameText placeholder;
    EXPECT_STREQ(NOMCANAL(3, placeholder), c.text) << std::hex << c.driver_code;
    ASSERT_EQ(fake.calls.size(), 1u);
    EXPECT_EQ(fake.calls[0].op, DriverOp::kSensorCode);
    EXPECT_EQ(fake.calls[0].channel, 3);
  }
}

TEST_F(SensorNames, NomcanalReturnsTheCatalogueEntryItself) {
  fake.sensor_codes[0] = 18;
  NameText placeholder;
  std::memset(placeholder.text, 'x', sizeof placeholder.text);
  EXPECT_EQ(NOMCANAL(0, placeholder), TITRES_CANAUX[18]);
  EXPECT_EQ(placeholder.text[0], 'x');  // untouched when the catalogue has the code
  fake.sensor_codes[0] = 4000;
  EXPECT_EQ(NOMCANAL(0, placeholder), placeholder.text);
}

TEST_F(SensorNames, PrefixesByChannel) {
  const struct {
    int32_t channel;
    const char* points_prefix;
    const char* volts_prefix;
  } cases[] = {{0, "A0 ", "A0 (volts)"}, {1, "A1 ", "A1 (volts)"}, {2, "B0 ", "B0 (volts)"},
               {3, "B1 ", "B1 (volts)"}, {4, "C0 ", "C0 (volts)"}, {5, "C1 ", "C1 (volts)"},
               {6, "D0 ", "D0 (volts)"}, {7, "D1 ", "D1 (volts)"}};
  for (const auto& c : cases) {
    fake.sensor_codes[c.channel] = 8;
    fake.calls.clear();
    NameText points_area, volts_area;
    const std::string sensor = "Voltm\x8Atre +-250mV, +-2,5V, +-25V";
    EXPECT_EQ(nea(c.channel, points_area), points_area.text);
    EXPECT_EQ(std::string(points_area.text), c.points_prefix + sensor);
    EXPECT_EQ(nead(c.channel, volts_area), volts_area.text);
    EXPECT_EQ(std::string(volts_area.text), c.volts_prefix + sensor);
    ASSERT_EQ(fake.calls.size(), 2u);
    for (const auto& call : fake.calls) {
      EXPECT_EQ(call.op, DriverOp::kSensorCode);
      EXPECT_EQ(call.channel, c.channel);
    }
  }
}

TEST_F(SensorNames, CodesWithoutEntryComposeTheirPlaceholder) {
  const struct {
    uint32_t driver_code;
    const char* points_name;
    const char* volts_name;
  } cases[] = {
      {200, "D1 C200", "D1 (volts)C200"},
      {300, "D1 C300", "D1 (volts)C300"},
      {65535, "D1 C65535", "D1 (volts)C65535"},
      {0x12340000u | 256, "D1 C256", "D1 (volts)C256"},
      {0x12340000u | 31, "D1 Directe -5..+5V", "D1 (volts)Directe -5..+5V"},
  };
  for (const auto& c : cases) {
    fake.sensor_codes[7] = c.driver_code;
    NameText area;
    EXPECT_STREQ(nea(7, area), c.points_name) << c.driver_code;
    EXPECT_STREQ(nead(7, area), c.volts_name) << c.driver_code;
  }
}

TEST_F(SensorNames, LongestNameFits) {
  fake.sensor_codes[2] = 38;
  NameText area;
  const char* name = nead(2, area);
  EXPECT_EQ(std::strlen(name), 74u);
  EXPECT_STREQ(name, "B0 (volts)Ethanol gaz-liquide, 0..2,5%gaz, 0..0,125%gaz, 0..20g/L, 0..1g/L");
}

TEST_F(SensorNames, InvalidChannelGivesTheEmptyTextWithoutDriverCall) {
  for (int32_t channel : {-1, 8, 9, -8, INT32_MIN, INT32_MAX, 0x10000, 0x10003}) {
    NameText area;
    std::memcpy(area.text, "previous", sizeof "previous");
    const char* points = nea(channel, area);
    const char* volts = nead(channel, area);
    EXPECT_STREQ(points, "") << channel;
    EXPECT_STREQ(volts, "") << channel;
    EXPECT_STREQ(area.text, "previous") << channel;
  }
  EXPECT_TRUE(fake.calls.empty());
}

TEST_F(SensorNames, SensorCodeIsAskedAtEveryCall) {
  NameText area;
  fake.sensor_codes[1] = 0;
  EXPECT_STREQ(nea(1, area), "A1 Spectro");
  fake.sensor_codes[1] = 28;
  EXPECT_STREQ(nea(1, area), "A1 pHm\x8Atre 0..14");
  EXPECT_EQ(fake.count(DriverOp::kSensorCode), 2u);
}

TEST_F(SensorNames, ComposedNameStaysInItsOwnAreaUntilReplaced) {
  NameText nea_area, nead_area;
  fake.sensor_codes[0] = 55;
  fake.sensor_codes[4] = 300;
  const char* name = nea(0, nea_area);
  const std::string kept = name;
  nead(0, nead_area);
  nead(4, nead_area);
  nea(9, nea_area);  // invalid: the empty text, the area is not written
  NameText other_area;
  nea(4, other_area);
  EXPECT_EQ(std::string(name), kept);
  EXPECT_EQ(std::string(name), "A0 Sonom\x8Atre 40..110dB");
  EXPECT_EQ(nea(4, nea_area), name);
  EXPECT_STREQ(name, "C0 C300");
}

}  // namespace
}  // namespace esao
