#!/usr/bin/env python3
"""Holds every text the kit ships (the guides, the README, the header, the Pascal unit, the
examples, the .def files, and any generated text named on the command line) to plain lines:
no control character but the newline. A byte such as a form feed or a carriage return,
written where a path's backslash was meant, shows as a broken or garbled line to the user.

    check_text.py SOURCE_DIR [GENERATED_FILE...]
"""
import pathlib
import sys

# What ships from the source tree, by pattern; each must match at least one file, so that a
# moved file cannot leave the check with nothing to look at.
SHIPPED = [
    "README.md",
    "docs/*.md",
    "docs/*.txt",
    "include/*.h",
    "include/*.pas",
    "include/*.def.in",
    "examples/*.c",
    "examples/*.pas",
    "simulator/esaousb_sim.h",
    "simulator/scripting_example.c",
    "simulator/*.def.in",
    "frame/*.def.in",
    "driver/vendor_operations.h",
    "bridge/*.def.in",
]


def bad_bytes(path):
    """(line, column, byte) of every control character other than the newline."""
    found = []
    line, column = 1, 1
    for byte in path.read_bytes():
        if byte == 0x0A:
            line, column = line + 1, 1
            continue
        if byte < 0x20 or byte == 0x7F:
            found.append((line, column, byte))
        column += 1
    return found


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: check_text.py SOURCE_DIR [GENERATED_FILE...]")
    root = pathlib.Path(sys.argv[1])
    files = []
    problems = []
    for pattern in SHIPPED:
        matched = sorted(root.glob(pattern))
        if not matched:
            problems.append(f"{pattern}: no file matches (a shipped text moved?)")
        files += matched
    for name in sys.argv[2:]:
        path = pathlib.Path(name)
        if not path.is_file():
            problems.append(f"{name}: generated text not found")
        else:
            files.append(path)
    for path in files:
        for line, column, byte in bad_bytes(path):
            problems.append(f"{path}:{line}:{column}: control character 0x{byte:02X}")
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print(f"{len(files)} shipped texts hold no control character but the newline")


if __name__ == "__main__":
    main()
