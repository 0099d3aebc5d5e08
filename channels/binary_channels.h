// The two fixed binary inputs, the four relays, and the library's identity texts. None of
// these calls the driver.
#pragma once

#include <cstdint>

namespace esao {

// Invalid-channel value of the integer binary operations.
inline constexpr int32_t kInvalidBinary = -777;

inline constexpr int32_t kRelayCount = 4;

// Binary input 0 always reads 0 and input 1 always reads 1; -777 for other channels.
int32_t eb(int32_t channel);
// "EB fictive 0", "EB fictive 1"; the empty text for other channels.
const char* neb(int32_t channel);
// Switches relay 0..3 on for a state of exactly 1, off for any other; returns the state.
// -777 for other channels, nothing changed.
int32_t sb(int32_t channel, int32_t state);
// "relais A" to "relais D"; the empty text for other channels.
const char* nsb(int32_t channel);
// 1 when the relay is on, 0 when off; -777 for other channels, negative ones included.
int32_t rsb(int32_t channel);

// The library's title and description, fixed texts in code page 850.
const char* titre();
const char* detail();

// The empty text that every name operation returns for a channel it does not serve. An
// inline array is one object in the whole program, so every operation returns the same
// pointer; a pointer to a literal would point at a copy per translation unit.
inline constexpr char kEmptyText[] = "";

}  // namespace esao
