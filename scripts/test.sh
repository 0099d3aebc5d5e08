#!/usr/bin/env bash
# Builds everything and runs every test, one CMake workflow (configure, build, test) per
# preset: the native unit tests; in the 32-bit build the unit tests, the ABI suite, the
# stress run and the host tests under Wine, and the 64-bit library (built there too) against
# the 32-bit one in a 64-bit Wine prefix; and a clang build with ASan and UBSan that runs
# the unit tests and short libFuzzer runs of the number-text conversions and of the probe's
# command line. Every workflow runs even when an earlier one fails; the exit status says
# whether all passed.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
export CTEST_OUTPUT_ON_FAILURE=1
failed=()
for preset in native win32 sanitize; do
  echo "== workflow: $preset"
  cmake --workflow --preset "$preset" || failed+=("$preset")
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "== failed: ${failed[*]}" >&2
  exit 1
fi
echo "== all workflows passed"
