// The sensor catalogue and the names of the analog inputs.
#pragma once

#include <array>
#include <cstdint>

namespace esao {

// One text per sensor code 0..255, in code page 850: the sensor's description, or the
// placeholder "C" and the code in decimal for codes that name no sensor.
extern const std::array<const char*, 256> TITRES_CANAUX;

// Storage for one composed input name: the longest is 74 bytes plus the NUL.
struct NameText {
  char text[80];
};

// The catalogue text of the sensor plugged on an input (asks the driver for the code and
// keeps its low 16 bits). A code above 255 has no entry; it gets the placeholder form "C"
// and the code in decimal, composed into `placeholder`, which is otherwise left alone.
const char* NOMCANAL(uint16_t channel, NameText& placeholder);

// The input's name for raw readings ("A0 " and the sensor text), composed into `area`;
// the empty text for a channel outside 0..7, without a driver call and leaving `area` alone.
const char* nea(int32_t channel, NameText& area);

// The input's name for volts ("A0 (volts)" and the sensor text), composed into `area`;
// the empty text for a channel outside 0..7, without a driver call and leaving `area` alone.
const char* nead(int32_t channel, NameText& area);

}  // namespace esao
