#!/usr/bin/env python3
"""Static check of a built KELDOR_ESAOUSB_FP.dll against the export table.

Reads the PE through objdump and asserts: machine i386; exactly the table's names exported,
all by name; the five driver operations imported by name from esaousb.dll; no imported DLL
outside the system set (no C++ runtime DLL); a version resource. Prints one line a check
and a closing 'N passed, N failed' line; exits non-zero on any failure."""

import argparse
import re
import subprocess
import sys

DRIVER_IMPORTS = {"StartDll", "DRVInitInterface", "DRVCodeCanal", "DRVContenuCanal", "DRVMetValeur"}
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll", "ntdll.dll"}


def table_names(path, macro="ESAO_EXPORT"):
    """The names of the table's rows; with macro ESAO_ABSENT, the names that must not exist."""
    text = open(path, encoding="utf-8").read()
    return re.findall(r"^%s\((\w+)," % macro, text, re.M)


def parse_pe(objdump, dll):
    out = subprocess.run([objdump, "-p", dll], check=True, capture_output=True, text=True).stdout
    machine = re.search(r"file format (\S+)", out)
    exports, imports, dll_name = [], {}, None
    section = None
    for line in out.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table") or line.startswith("[Name Pointer/Ordinal]"):
            section = "names"
            continue
        match = re.match(r"\s+DLL Name: (\S+)", line)
        if match:
            dll_name = match.group(1)
            imports.setdefault(dll_name, [])
            section = "imports"
            continue
        if section == "names":
            match = re.match(r"\s+\[\s*\d+\] (\S+)$", line)
            if match:
                exports.append(match.group(1))
                continue
            if line.strip() == "":
                section = None
        elif section == "imports":
            match = re.match(r"\s+[0-9a-f]+\s+\d+\s+(\S+)$", line)
            if match:
                imports[dll_name].append(match.group(1))
            elif line.strip() == "":
                section = None
    by_ordinal_only = len(re.findall(r"^\s+\[\s*\d+\] \+base\[", out, re.M)) - len(exports)
    return machine.group(1) if machine else None, exports, imports, by_ordinal_only, out


def has_version_resource(objdump, dll):
    dump = subprocess.run([objdump, "-s", "-j", ".rsrc", dll], capture_output=True, text=True).stdout
    raw = bytearray()
    for line in dump.splitlines():
        match = re.match(r"\s[0-9a-f]+ ((?:[0-9a-f]{2,8} ){1,4})", line)
        if match:
            raw += bytes.fromhex(match.group(1).replace(" ", ""))
    return "VS_VERSION_INFO".encode("utf-16-le") in raw


class Checks:
    """Prints one line a check and, at the end, 'N passed, N failed'."""

    def __init__(self):
        self.results = []

    def __call__(self, name, ok, detail=""):
        self.results.append(bool(ok))
        print(("ok   " if ok else "FAIL ") + name + ("" if ok else ": " + detail))

    def exports_exactly(self, what, expected, exports, unnamed):
        """The exports are the table's names, each once and by name."""
        missing = sorted(set(expected) - set(exports))
        extra = sorted(set(exports) - set(expected))
        self(f"{what} exactly the {len(set(expected))} names of the table",
             not missing and not extra, f"missing {missing}, unexpected {extra}")
        self("every export has a name", unnamed == 0, f"{unnamed} exported by ordinal only")

    def exit_status(self):
        passed = sum(self.results)
        print(f"{passed} passed, {len(self.results) - passed} failed")
        return 0 if passed == len(self.results) else 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--dll", required=True)
    parser.add_argument("--table", required=True)
    args = parser.parse_args()

    expected = table_names(args.table)
    absent = set(table_names(args.table, "ESAO_ABSENT"))
    machine, exports, imports, unnamed, _ = parse_pe(args.objdump, args.dll)
    check = Checks()
    check("machine is i386", machine == "pei-i386", f"format {machine}")
    check("table lists each name once", len(expected) == len(set(expected)),
          f"{len(expected) - len(set(expected))} duplicates")
    check.exports_exactly("the DLL exports", expected, exports, unnamed)
    check("gaps stay gaps", absent and not (absent & set(exports)), f"{sorted(absent & set(exports))}")
    driver = {name.lower(): names for name, names in imports.items()}.get("esaousb.dll", [])
    check("the five driver operations come from esaousb.dll by name", set(driver) == DRIVER_IMPORTS,
          f"imported {sorted(driver)}")
    others = sorted(name for name in imports if name.lower() not in SYSTEM_DLLS | {"esaousb.dll"})
    check("no DLL outside the system set is imported", not others, f"{others}")
    check("a version resource is present", has_version_resource(args.objdump, args.dll))
    return check.exit_status()


if __name__ == "__main__":
    sys.exit(main())
