#!/usr/bin/env bash
# The format check against a small tree of its own, outside any git checkout: it must name a
# file that differs from .clang-format and fail, pass the same tree once the file is fixed,
# and leave out build trees (a folder that holds a CMakeCache.txt).
#   check_format_selftest.sh SOURCE_DIR CLANG_FORMAT
set -euo pipefail
source_dir=$1
clang_format=$2
check="$source_dir/tests/style/check_format.sh"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cp "$source_dir/.clang-format" "$tree/"
mkdir -p "$tree/part" "$tree/build-here"
printf 'int f(int x) { return x; }\n' >"$tree/part/good.cpp"
printf 'int  g( int x ){return x;}\n' >"$tree/part/bad.h"
touch "$tree/build-here/CMakeCache.txt"
printf 'int  h( int x ){return x;}\n' >"$tree/build-here/generated.cpp"

fail() {
  echo "check_format_selftest: $*" >&2
  exit 1
}
if output=$("$check" "$tree" "$clang_format" 2>&1); then
  fail "the check passed a tree with a file that is not formatted:"$'\n'"$output"
fi
grep -q 'part/bad.h' <<<"$output" || fail "the check did not name part/bad.h:"$'\n'"$output"
if grep -q 'generated.cpp' <<<"$output"; then
  fail "the check looked into a build tree:"$'\n'"$output"
fi
"$clang_format" -i "$tree/part/bad.h"
output=$("$check" "$tree" "$clang_format" 2>&1) || fail "the check failed a formatted tree:"$'\n'"$output"
grep -q '^2 files formatted' <<<"$output" || fail "the check did not count the two files:"$'\n'"$output"
echo "the format check fails an unformatted file, passes a formatted tree, skips build trees"
