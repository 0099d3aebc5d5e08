#!/usr/bin/env bash
# Installs from Debian's packages whatever the build and the tests need and is missing.
# Does nothing when everything is there. Run by a user who is not root, it prints the
# install command instead.
set -euo pipefail

packages=(
  cmake ninja-build make g++ clang libclang-rt-14-dev clang-format
  libgtest-dev libbenchmark-dev
  g++-mingw-w64-i686 binutils-mingw-w64-i686
  wine wine32:i386
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
  fp-compiler fp-utils fpc-source llvm lld
  zip python3 util-linux
  xvfb x11-apps
  wixl msitools
)

missing=()
need_i386=0
if ! dpkg --print-foreign-architectures 2>/dev/null | grep -qx i386; then
  need_i386=1
fi
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ "$need_i386" = 0 ] && [ ${#missing[@]} = 0 ]; then
  exit 0
fi

commands=()
[ "$need_i386" = 1 ] && commands+=("dpkg --add-architecture i386")
commands+=("apt-get update")
commands+=("apt-get install -y --no-install-recommends ${missing[*]}")

if [ "$(id -u)" != 0 ]; then
  echo "Some of the packages the build needs are missing: ${missing[*]:-(only the i386 architecture)}" >&2
  echo "Install them as root with:" >&2
  line=""
  for command in "${commands[@]}"; do line+="${line:+ && }sudo $command"; done
  echo "  $line" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
for command in "${commands[@]}"; do
  echo "+ $command" >&2
  $command
done
