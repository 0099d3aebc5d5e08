/*
 * Checks a table of 256 sensor names, then the functions that turn a channel number into a name
 * through the code the driver reports. The table tests read TITRES_CANAUX directly and compare it
 * with bytes written out by hand. The fixture tests put a code into fake.sensor_codes, call
 * NOMCANAL, nea or nead with a text area owned by the caller, and compare the returned pointer,
 * the text and the recorded driver calls. Recorded calls pile up within a test, so a loop that
 * counts them per round clears the list before calling.
 */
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

// The named sensors, as code page 850 bytes written out by hand, so the catalogue is checked
// against a table that does not go through its own conversion. The stress run's model reads
// the same table.
const std::map<int, std::string> kExpectedNamed = {
#include "tests/support/sensor_texts.inc"
};

// The hand-written table decides first; a code it lacks gives C and the decimal number without
// padding, so 17 gives "C17".
std::string expected_text(int code) {
  const auto named = kExpectedNamed.find(code);
  if (named != kExpectedNamed.end()) return named->second;
  std::string placeholder(1, 'C');
  placeholder += std::to_string(code);
  return placeholder;
}

TEST(SensorCatalogue, EveryEntryMatchesByteForByte) {
  for (int code = 0; code < 256; ++code) {
    // An assertion that ends the test, because building a std::string from a null pointer on the
    // next line would be undefined.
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
  // The map silently drops a row whose code is already there, so the count also catches a
  // duplicate in the list. With 70 names, 186 of the 256 codes are left to the placeholder rule.
  EXPECT_EQ(kExpectedNamed.size(), 70u);
}

TEST(SensorCatalogue, EntriesThatLookAlikeStayApart) {
  EXPECT_STREQ(TITRES_CANAUX[5], "C02_qaz 0..10%");  // a name, not the placeholder "C5"
  // Codes 30 and 158 differ only by one space before the range. In these literals the hex escape
  // ends at the t; a letter from a to f or a digit right after it would be read as part of the
  // escape.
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
  // The cast is needed where char is signed: 0x8A would read as -118 and never equal the expected
  // value.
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

// The upper half of the driver's answer must not matter: 0xABCD0000 | 55 names sensor 55, and
// 0xFFFF0000 leaves 0, "Spectro". From 256 up the table has no entry, so the name must be composed
// instead of indexed.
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

// These comparisons are of addresses, not of text. For a code past the table the result points
// into the caller's area, so it lasts only as long as that area and its content.
TEST_F(SensorNames, NomcanalReturnsTheCatalogueEntryItself) {
  fake.sensor_codes[0] = 18;
  NameText placeholder;
  std::memset(placeholder.text, 'x', sizeof placeholder.text);
  EXPECT_EQ(NOMCANAL(0, placeholder), TITRES_CANAUX[18]);
  EXPECT_EQ(placeholder.text[0], 'x');  // untouched when the catalogue has the code
  fake.sensor_codes[0] = 4000;
  EXPECT_EQ(NOMCANAL(0, placeholder), placeholder.text);
}

// The letter advances every two channels and the digit is the channel modulo 2: channel 5 is C1.
// The points prefix ends in a space, while the volts prefix touches the sensor name.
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
    // One driver call from nea and one from nead, both for the channel under test.
    ASSERT_EQ(fake.calls.size(), 2u);
    for (const auto& call : fake.calls) {
      EXPECT_EQ(call.op, DriverOp::kSensorCode);
      EXPECT_EQ(call.channel, c.channel);
    }
  }
}

// Code 200 lies inside the table and 300 beyond it, yet both must read alike. The two functions
// share one area here, so each text is checked before the next call overwrites it.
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
  // Ten characters of prefix and 64 of sensor name; with the NUL the area must hold at least 75
  // bytes.
  EXPECT_EQ(std::strlen(name), 74u);
  EXPECT_STREQ(name, "B0 (volts)Ethanol gaz-liquide, 0..2,5%gaz, 0..0,125%gaz, 0..20g/L, 0..1g/L");
}

TEST_F(SensorNames, InvalidChannelGivesTheEmptyTextWithoutDriverCall) {
  // -1 and 8 sit just outside the valid 0 to 7; 0x10000 and 0x10003 would pass for channels 0 and
  // 3 if the number were cut to 16 bits.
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

// The sensor may change between two calls, so a name kept from the first call would fail the
// second comparison.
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
  // A copy of the characters, since the pointer itself will show new text once its area is written
  // again.
  const std::string kept = name;
  nead(0, nead_area);
  nead(4, nead_area);
  nea(9, nea_area);  // invalid: the empty text, the area is not written
  NameText other_area;
  nea(4, other_area);
  EXPECT_EQ(std::string(name), kept);
  EXPECT_EQ(std::string(name), "A0 Sonom\x8Atre 40..110dB");
  // Writing to the same area again returns the same address, so the older pointer now reads the
  // new name.
  EXPECT_EQ(nea(4, nea_area), name);
  EXPECT_STREQ(name, "C0 C300");
}

}  // namespace
}  // namespace esao
