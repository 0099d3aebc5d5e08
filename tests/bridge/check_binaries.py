#!/usr/bin/env python3
"""Static check of the two halves of the library for 64-bit hosts, read through objdump:
KELDOR_ESAOUSB_FP64.dll is an x86-64 PE exporting by name exactly the names of the export
table, importing only system DLLs, with a version resource; its server is an i386 program
without a console that imports only system DLLs and has a version resource. Prints one line a
check and 'N passed, N failed'; exits non-zero on any failure.

  check_binaries.py --objdump64 X --objdump32 Y --dll D --server S --table T
"""
import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "static"))
from check_dll import SYSTEM_DLLS, Checks, has_version_resource, parse_pe, table_names  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    for name in ("--objdump64", "--objdump32", "--dll", "--server", "--table"):
        parser.add_argument(name, required=True)
    args = parser.parse_args()
    check = Checks()
    expected = table_names(args.table)
    machine, exports, imports, unnamed, _ = parse_pe(args.objdump64, args.dll)
    check("the 64-bit library is x86-64", machine == "pei-x86-64", f"format {machine}")
    check.exports_exactly("it exports", expected, exports, unnamed)
    others = sorted(name for name in imports if name.lower() not in SYSTEM_DLLS)
    check("it imports only system DLLs", not others, f"{others}")
    check("it has a version resource", has_version_resource(args.objdump64, args.dll))

    machine, _, imports, _, dump = parse_pe(args.objdump32, args.server)
    check("the server is i386", machine == "pei-i386", f"format {machine}")
    check("the server has no console", re.search(r"^Subsystem\s+00000002", dump, re.M) is not None,
          "not a Windows GUI subsystem program")
    others = sorted(name for name in imports if name.lower() not in SYSTEM_DLLS)
    check("the server imports only system DLLs", not others, f"{others}")
    check("the server has a version resource", has_version_resource(args.objdump32, args.server))
    return check.exit_status()


if __name__ == "__main__":
    sys.exit(main())
