#!/usr/bin/env bash
# Builds the DLL, the simulator and the probe, and runs the probe on the simulator.
#   scripts/demo.sh [probe arguments...]   (default: the panel, then a few seconds of watching)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$(nproc)" --target probe
if [ $# -eq 0 ]; then
  scripts/wine-run build/win32/bin/probe.exe panel
  scripts/wine-run build/win32/bin/probe.exe watch --rate 4 --seconds 3
else
  scripts/wine-run build/win32/bin/probe.exe "$@"
fi
