#!/usr/bin/env bash
# Holds every C and C++ file of the source tree against .clang-format: lists each file that differs
# and exits non-zero if any does. `clang-format -i FILE` fixes one.
#   check_format.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
root=$1
clang_format=$2
# The files are listed from the tree itself, not from git, so that the check runs the same
# in a checkout and in an unpacked source archive: every C and C++ file below the root,
# leaving out .git and build trees (build/ and any folder that holds a CMakeCache.txt).
mapfile -t files < <(cd "$root" && find . \( -name .git -o -name .cache -o -path ./build -o \
  -exec test -e '{}/CMakeCache.txt' \; \) -prune -o -type f \
  \( -name '*.c' -o -name '*.cpp' -o -name '*.h' -o -name '*.inc' \) -print | sed 's|^\./||' | sort)
if [ ${#files[@]} -eq 0 ]; then
  echo "check_format: no C or C++ file found below $root" >&2
  exit 1
fi
# One run over every file; its complaints start with the file's path.
status=0
report=$(cd "$root" && "$clang_format" --dry-run -Werror "${files[@]}" 2>&1) || status=$?
if [ "$status" != 0 ]; then
  mapfile -t unformatted < <(printf '%s\n' "$report" |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*clang-format-violations.*/\1/p' | sort -u)
  if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted as .clang-format says (fix with clang-format -i):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
  else
    printf 'clang-format failed:\n%s\n' "$report" >&2
  fi
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
