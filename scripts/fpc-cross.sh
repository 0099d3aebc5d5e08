#!/usr/bin/env bash
# Builds the Free Pascal cross compilers for Windows from Debian's own packages: the x86-64
# compiler of fp-compiler, the sources of fpc-source and fpcmake of fp-utils. For 32-bit
# Windows a compiler (ppc386, target i386-win32) and its run-time library; for 64-bit
# Windows only the run-time library (x86_64-win64), for Debian's own ppcx64 targets win64
# once it has one. Debian ships no Windows units, and no compiler comes from anywhere else.
#
#   scripts/fpc-cross.sh DIR
#
# Leaves DIR/bin/ppc386, DIR/units/i386-win32 and DIR/units/x86_64-win64 (system, objpas,
# sysutils, windows, math, classes, ...); 64-bit programs are built with ppcx64 -Twin64
# -FuDIR/units/x86_64-win64. The result is kept: a second run returns at once, unless the packages or
# this script changed since (DIR/stamp says what was built). Runs that overlap (two presets,
# two test runs) take a lock, so one builds and the others wait for its result.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 DIR" >&2
  exit 2
fi
dest=$1
script=$(readlink -f "${BASH_SOURCE[0]}")

host_compiler=$(command -v ppcx64 || true)
if [ -z "$host_compiler" ]; then
  echo "fpc-cross: ppcx64 is missing; scripts/setup.sh installs fp-compiler" >&2
  exit 1
fi
version=$("$host_compiler" -iV)
source=/usr/share/fpcsrc/$version
# fpc-source lacks the compiler's message file; fp-compiler ships it beside ppcx64.
messages=$(dirname "$(readlink -f "$host_compiler")")/msg/errore.msg
for needed in "$source/compiler/pp.pas" "$source/rtl/win32/Makefile.fpc" \
  "$source/rtl/win64/Makefile.fpc" "$messages"; do
  if [ ! -f "$needed" ]; then
    echo "fpc-cross: $needed is missing; scripts/setup.sh installs fp-compiler, fp-utils and fpc-source" >&2
    exit 1
  fi
done
command -v fpcmake >/dev/null || { echo "fpc-cross: fpcmake is missing (fp-utils)" >&2; exit 1; }

package_version() { dpkg-query -W -f='${Version}' "$1" 2>/dev/null || echo unknown; }
stamp="ppc386 i386-win32 and x86_64-win64 from fpc $version; fpc-source $(package_version "fpc-source-$version");"
stamp+=" fp-compiler $(package_version "fp-compiler-$version"); script $(sha1sum <"$script" | cut -c1-12)"

built() { [ -x "$dest/bin/ppc386" ] && [ -f "$dest/units/x86_64-win64/system.ppu" ] && [ "$(cat "$dest/stamp" 2>/dev/null)" = "$stamp" ]; }
built && exit 0

mkdir -p "$(dirname "$dest")"
exec 9>"$dest.lock"
flock 9
# Another run may have built it while this one waited.
built && exit 0

work=$dest.work
log=$dest.log
rm -rf "$work" "$dest"
mkdir -p "$work"
echo "fpc-cross: building ppc386 and the i386-win32 and x86_64-win64 run-time libraries from $source (log: $log)" >&2
started=$SECONDS
{
  cp -r "$source/compiler" "$source/rtl" "$work/"
  chmod -R u+w "$work"
  mkdir -p "$work/compiler/msg"
  cp "$messages" "$work/compiler/msg/"
  # rtl/win32/Makefile and rtl/win64/Makefile include this file only for the list of the
  # processor's include files their units depend on; fpc-source does not carry it.
  for cpu in i386 x86_64; do
    (cd "$work/rtl/$cpu" && echo "CPUINCNAMES=$(ls -- *.inc | tr '\n' ' ')" >makefile.cpu)
  done
  (cd "$work/compiler" && fpcmake -Tlinux)
  (cd "$work/rtl/win32" && fpcmake -Twin32)
  (cd "$work/rtl/win64" && fpcmake -Twin64)
  make -C "$work/compiler" compiler PPC_TARGET=i386 FPC="$host_compiler"
  make -C "$work/rtl/win32" all CPU_TARGET=i386 OS_TARGET=win32 FPC="$work/compiler/ppc386"
  make -C "$work/rtl/win64" all CPU_TARGET=x86_64 OS_TARGET=win64 FPC="$host_compiler"
} >"$log" 2>&1 || {
  echo "fpc-cross: the build failed; the end of $log:" >&2
  tail -n 30 "$log" >&2
  exit 1
}

mkdir -p "$dest/bin" "$dest/units"
cp "$work/compiler/ppc386" "$dest/bin/"
cp -r "$work/rtl/units/i386-win32" "$work/rtl/units/x86_64-win64" "$dest/units/"
rm -rf "$work"
# Written last: a build cut short leaves no stamp and is done again.
echo "$stamp" >"$dest/stamp"
echo "fpc-cross: done in $((SECONDS - started)) s" >&2
