// The self-test of the ABI harness: every check fires on a callee that breaks its rule,
// stays quiet on one that keeps it, and arguments land where the conventions put them.
#pragma once

#include "tests/abi/report.h"

namespace esao::abi {

void run_harness_self_test(Report& report);

}  // namespace esao::abi
