#!/bin/sh
# Runs a test built with ThreadSanitizer: "$@". The sanitizer of clang 14 cannot start where
# the kernel spreads mappings wider than it knows (vm.mmap_rnd_bits above 28); there the test
# runs again without address randomisation, and is skipped (status 77) where that is not
# allowed either.
out=$("$@" 2>&1)
status=$?
case $out in
  *"unexpected memory mapping"*) ;;
  *) printf '%s\n' "$out"; exit $status ;;
esac
out=$(setarch "$(uname -m)" -R "$@" 2>&1)
status=$?
case $out in
  *"unexpected memory mapping"* | *"setarch:"*) printf '%s\n' "$out"; exit 77 ;;
esac
printf '%s\n' "$out"
exit $status
