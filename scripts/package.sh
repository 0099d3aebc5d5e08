#!/usr/bin/env bash
# Builds the 32-bit preset and packs the user's kit into build/package/<name>.zip: the DLL,
# the probe, the host header and example, the simulator with a copy of the DLL and the probe
# to try them without the interface, and the user guide.
#   scripts/package.sh                          build (preset win32), then pack
#   scripts/package.sh --no-build [--build-dir DIR] [--out DIR]
#                                               pack what an existing win32 build holds
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=$root/build/win32
out_dir=$root/build/package
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --no-build) build=0 ;;
    --build-dir) build_dir=$(cd "$2" && pwd); shift ;;
    --out) mkdir -p "$2"; out_dir=$(cd "$2" && pwd); shift ;;
    *) echo "package.sh: unknown argument $1" >&2; exit 2 ;;
  esac
  shift
done

if [ "$build" = 1 ]; then
  "$root/scripts/setup.sh"
  (cd "$root" && cmake --preset win32 >/dev/null &&
     cmake --build --preset win32 -j "$(nproc)" --target probe read_inputs)
fi
if ! command -v zip >/dev/null; then
  echo "package.sh: zip is missing; scripts/setup.sh installs it" >&2
  exit 1
fi

bin=$build_dir/bin
for file in KELDOR_ESAOUSB_FP.dll esaousb.dll probe.exe read_inputs.exe; do
  if [ ! -f "$bin/$file" ]; then
    echo "package.sh: $bin/$file is missing; build the win32 preset first" >&2
    exit 1
  fi
done

version=$(sed -n 's/^project([^)]*VERSION \([0-9][0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
name=keldor_esaousb_fp-${version:-0}-win32
stage=$out_dir/$name
rm -rf "$stage" "$out_dir/$name.zip"
mkdir -p "$stage/include" "$stage/examples" "$stage/simulator"

# For the measurement machine: the library beside the interface maker's driver.
cp "$bin/KELDOR_ESAOUSB_FP.dll" "$bin/probe.exe" "$stage/"
cp "$root/docs/user_guide.md" "$stage/USER_GUIDE.md"
# The choices table is kept once, in the README; the package carries that section.
awk '/^## /{keep = ($0 ~ /^## Choices left open/)} keep' "$root/README.md" > "$stage/CHOICES.md"
# For host programmers.
cp "$root/include/keldor_esaousb_fp.h" "$stage/include/"
cp "$root/examples/read_inputs.c" "$bin/read_inputs.exe" "$stage/examples/"
# To try everything without the interface. The simulator keeps to its own folder, so that
# it never lands on top of the real driver.
cp "$bin/esaousb.dll" "$bin/KELDOR_ESAOUSB_FP.dll" "$bin/probe.exe" "$bin/read_inputs.exe" \
  "$stage/simulator/"
cp "$root/docs/scenario.md" "$stage/simulator/SCENARIO.md"
cp "$root/docs/scenario_example.txt" "$stage/simulator/scenario_example.txt"

(cd "$out_dir" && zip -q -X -r "$name.zip" "$name")
echo "$out_dir/$name.zip"
