// The interface as it looks with no scenario file, written as a scenario file: the
// simulator reads it like any other, and docs/scenario.md shows this very text (a test holds
// the two together). Sensor codes as a small bench would have them, a mix of slow sines, a
// ramp, constants and noise, and input C1 wired to the green output, so `sad` shows there.
#pragma once

#include <string_view>

namespace esao::sim {

inline constexpr std::string_view kBuiltinScenario =
    R"(input A0 sensor 31  sine 0 4 20         # Directe -5..+5V: a slow full swing
input A1 sensor 8   ramp -2 2 10        # Voltmètre: a saw-tooth
input B0 sensor 18  sine 1.2 0.3 60     # Thermomètre: a slow drift
input B1 sensor 28  constant 1.75       # pHmètre
input C0 sensor 12  noise 3 0.05        # Luxmètre
input C1 sensor 255 follows output 1    # Directe +-5V, wired to the green output
input D0 sensor 55  noise -1 0.5        # Sonomètre
input D1 sensor 1   sine -0.5 0.1 30    # Thermocouple
)";

}  // namespace esao::sim
