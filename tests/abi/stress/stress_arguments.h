// Random arguments for the stress run, drawn by what the argument stands for: channels valid
// and invalid, near the rounding halves and the 32-bit limits; odd doubles and singles (NaNs
// of both signs and many payloads, signalling ones, infinities, zeros of both signs,
// subnormals, huge values); texts that are numbers, almost numbers, over-long, or null.
#pragma once

#include "tests/abi/abi_call.h"
#include "tests/abi/stress/random.h"
#include "tests/abi/stress/stress_model.h"

namespace esao::stress {

// `channels`: how many channels the export's operation serves (0 .. channels-1), so that
// most channel draws select one and the rest fall just outside, far outside or nowhere.
abi::Value draw_argument(Role role, int32_t channels, Random& random);

}  // namespace esao::stress
