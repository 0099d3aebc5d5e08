#!/usr/bin/env bash
# Builds the DLL, the simulator and the probe, and runs the probe on the simulator: the
# panel, then a few seconds of watched inputs with the green output set to 2.5 V (input C1
# of the simulator follows that output).
#   scripts/demo.sh [probe arguments...]   (other arguments: run the probe with those)
#   scripts/demo.sh panel                  the panel on the simulator: on your display, or
#                                          without one under Xvfb, saving a screenshot
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
scripts/setup.sh
cmake --preset win32 >/dev/null
if [ "${1:-}" = "panel" ] && [ $# -eq 1 ]; then
  cmake --build --preset win32 -j "$(nproc)" --target panel panel_ui_driver
  if [ -n "${DISPLAY:-}" ]; then
    ESAO_WINE_DISPLAY=$DISPLAY ESAO_WINEPREFIX=$PWD/build/wineprefix-panel \
      scripts/wine-run build/win32/bin/panel.exe --scenario docs/scenario_example.txt
  else
    echo "No display: the panel runs under Xvfb for a few seconds; its screenshot:"
    scripts/panel-screenshot.sh
  fi
  exit 0
fi
cmake --build --preset win32 -j "$(nproc)" --target probe
probe=build/win32/bin/probe.exe
if [ $# -eq 0 ]; then
  scripts/wine-run "$probe" panel
  echo
  scripts/wine-run "$probe" set-volts 1 2.5 then watch --rate 4 --seconds 3
else
  scripts/wine-run "$probe" "$@"
fi
