#!/usr/bin/env bash
# Runs the panel on the simulator on a display of its own (Xvfb), with the scenario of
# docs/scenario_example.txt, lets it draw a few seconds of readings and saves the screen as
# a PNG; prints where. docs/panel.png is made by this script.
#   scripts/panel-screenshot.sh [OUT.png] [SECONDS]
# Needs a win32 build (scripts/demo.sh panel makes it).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "${1:-$here/build/win32/panel-screenshots/demo.png}")
seconds=${2:-6}
bin=$here/build/win32/bin
mkdir -p "$(dirname "$out")"
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true' EXIT
winpath() { echo "Z:$(realpath -m "$1" | tr / '\\')"; }
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"
cat >"$work/script.txt" <<SCRIPT
start --scenario $(winpath "$here/docs/scenario_example.txt")
wait 1050 points
sleep $((seconds * 1000))
shot $(winpath "$out")
close
exit
SCRIPT
# Settings of its own: the window at its first size, not at one a test or a user left.
ESAO_PANEL_SETTINGS=$(winpath "$work/panel.ini") \
ESAO_WINE_DISPLAY=$display ESAO_WINEPREFIX=$here/build/wineprefix-panel \
  "$here/scripts/wine-run" "$bin/panel_ui_driver.exe" "$(winpath "$bin/panel.exe")" \
  "$(winpath "$work/script.txt")" >"$work/driver.txt" 2>/dev/null
grep -q "^shot " "$work/driver.txt" || { cat "$work/driver.txt" >&2; exit 1; }
echo "$out"
