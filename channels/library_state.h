// The library's process-wide memories: the last values written to the outputs. All zero
// when the library is loaded; only `sa`, `sad` and `sb` change them.
#pragma once

#include <cstdint>

namespace esao {

// Low 16 bits of the last point value given to `sa` for output 0 and output 1.
inline uint16_t MEMOSA0 = 0;
inline uint16_t MEMOSA1 = 0;
// Last voltage given to `sad` for output 0 and output 1, bit for bit.
inline double MEMOSAD0 = 0.0;
inline double MEMOSAD1 = 0.0;
// Relay states, one per relay 0..3; true is on.
inline bool MEMOSB[4] = {false, false, false, false};

// Back to the state of a freshly loaded library (tests run many "loads" in one process).
inline void reset_library_state() {
  MEMOSA0 = 0;
  MEMOSA1 = 0;
  MEMOSAD0 = 0.0;
  MEMOSAD1 = 0.0;
  for (bool& relay : MEMOSB) relay = false;
}

}  // namespace esao
