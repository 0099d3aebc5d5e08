#!/usr/bin/env python3
"""The user guide lists every exit code of the probe, as probe/command_line.h defines them.

    check_exit_codes.py SOURCE_DIR
"""
import pathlib
import re
import sys


def main():
    root = pathlib.Path(sys.argv[1])
    header = (root / "probe" / "command_line.h").read_text(encoding="utf-8")
    enum = re.search(r"enum ExitCode[^{]*\{(.*?)\};", header, re.S)
    if enum is None:
        sys.exit("probe/command_line.h: no enum ExitCode")
    codes = [int(n) for n in re.findall(r"\bk\w+\s*=\s*(\d+)", enum.group(1))]
    if len(codes) < 2:
        sys.exit(f"probe/command_line.h: the exit codes were not understood: {codes}")
    guide = (root / "docs" / "user_guide.md").read_text(encoding="utf-8")
    # The table right after "Exit status:", up to the first line that is not of it.
    table = re.search(r"(?m)^Exit status:\n\n((?:\|.*\n)+)", guide)
    if table is None:
        sys.exit("docs/user_guide.md: no table after 'Exit status:'")
    listed = {int(n) for n in re.findall(r"(?m)^\| (\d+) \| ", table.group(1))}
    missing = [code for code in codes if code not in listed]
    unknown = sorted(listed - set(codes))
    if missing or unknown:
        sys.exit(f"docs/user_guide.md: the exit status table lacks {missing} and lists {unknown}, "
                 f"which the probe does not have")
    print(f"the guide lists the probe's {len(codes)} exit codes")


if __name__ == "__main__":
    main()
