#!/usr/bin/env bash
# Builds everything and runs every test: the native unit tests; in the 32-bit build the unit
# tests, the ABI suite, the stress run and the host tests under Wine; and a clang build with
# sanitizers that runs the unit tests and short libFuzzer runs of the number-text conversions.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
jobs=$(nproc)
for preset in native win32 fuzz; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
status=0
for preset in native win32 fuzz; do
  echo "== tests: $preset"
  ctest --preset "$preset" -j "$jobs" || status=1
done
exit $status
