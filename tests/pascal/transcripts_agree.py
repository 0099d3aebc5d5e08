#!/usr/bin/env python3
"""Holds the transcripts of conformance runs (every result checked, one line each), or the
simulator's records of their driver calls, to the first one: each must agree with it line
for line, and the first may not be empty.

  transcripts_agree.py REFERENCE OTHER...
"""
import sys


def read(path):
    with open(path, encoding="latin-1") as f:
        return f.read().splitlines()


def main(reference, *others):
    expected = read(reference)
    if not expected:
        print(f"{reference} is empty")
        return 1
    failed = False
    for other in others:
        got = read(other)
        for number, (a, b) in enumerate(zip(expected, got), start=1):
            if a != b:
                print(f"{other} line {number} differs from {reference}:\n  {b}\n  {a}")
                failed = True
                break
        else:
            if len(got) != len(expected):
                print(f"{other} has {len(got)} lines, {reference} {len(expected)}")
                failed = True
            else:
                print(f"{other}: {len(got)} lines, as {reference}")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
