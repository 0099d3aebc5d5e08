#!/usr/bin/env bash
# Holds every C and C++ file git tracks against .clang-format: lists each file that differs
# and exits non-zero if any does. `clang-format -i FILE` fixes one.
#   check_format.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
root=$1
clang_format=$2
if ! git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "check_format: $root is not a git checkout; nothing to list the files from" >&2
  exit 1
fi
mapfile -t files < <(git -C "$root" ls-files '*.c' '*.cpp' '*.h' '*.inc')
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
