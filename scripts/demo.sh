#!/usr/bin/env bash
# Builds the DLL, the simulator and the probe, and runs the probe on the simulator: the
# panel, then a few seconds of watched inputs with the green output set to 2.5 V (input C1
# of the simulator follows that output).
#   scripts/demo.sh [probe arguments...]   (other arguments: run the probe with those)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)" --target probe
probe=build/win32/bin/probe.exe
if [ $# -eq 0 ]; then
  scripts/wine-run "$probe" panel
  echo
  scripts/wine-run "$probe" set-volts 1 2.5 then watch --rate 4 --seconds 3
else
  scripts/wine-run "$probe" "$@"
fi
