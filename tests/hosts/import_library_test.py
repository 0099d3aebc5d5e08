#!/usr/bin/env python3
"""Lists the MSVC import library of the package (made with llvm-dlltool -k) and checks that
each export of the built DLL has its symbols, decorated as a 32-bit C compiler calls it, and
an import name that leads to the undecorated export. With x64, the library of the 64-bit
DLL, whose names carry no decoration: each symbol is the export's own name.

  import_library_test.py LLVM_READOBJ OBJDUMP LIB DEF DLL [x64]
"""
import re
import subprocess
import sys


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def main():
    readobj, objdump, lib, def_file, dll = sys.argv[1:6]
    x64 = sys.argv[6:] == ["x64"]
    # The DLL's own export table.
    exports = set()
    in_names = False
    for line in run(objdump, "-p", dll).splitlines():
        if "[Ordinal/Name Pointer] Table" in line:
            in_names = True
            continue
        match = re.match(r"\s*\[\s*\d+\]\s+(\S+)$", line)
        if in_names and match:
            exports.add(match.group(1))
        elif in_names and line.strip() == "":
            in_names = False
    if len(exports) != 111:
        sys.exit(f"expected the 111 exports of the DLL, found {len(exports)}")

    # The .def names stdcall exports with their argument bytes, the others plainly.
    entries = [line.strip() for line in open(def_file)
               if line.strip() and not line.startswith(";")]
    entries = entries[entries.index("EXPORTS") + 1:]

    # Each import member: its symbols, and how the import name comes from them.
    members = {}
    for block in run(readobj, lib).split("\nFile: ")[1:]:
        name_type = re.search(r"Name type: (\w+)", block)
        symbols = re.findall(r"Symbol: (\S+)", block)
        if name_type and symbols:
            members[symbols[0]] = (name_type.group(1), symbols)

    problems = []
    imported = set()
    for entry in entries:
        plain, _, removed = entry.partition("@")
        symbol = entry if x64 else "_" + entry
        member = members.get("__imp_" + symbol)
        if member is None:
            problems.append(f"{entry}: no __imp_{symbol}")
            continue
        name_type, symbols = member
        if symbol not in symbols:
            problems.append(f"{entry}: no {symbol}")
        # undecorate drops the underscore and the @bytes, noprefix only the underscore; name
        # is the symbol itself.
        wanted = "name" if x64 else "undecorate" if removed else "noprefix"
        if name_type != wanted:
            problems.append(f"{entry}: import name type {name_type}, expected {wanted}")
        imported.add(plain)
    if imported != exports:
        problems.append(f"imports without export: {sorted(imported - exports)}; "
                        f"exports without import: {sorted(exports - imported)}")
    if problems:
        sys.exit("\n".join(problems))
    print(f"{lib}: {len(entries)} imports, each leading to its export")


if __name__ == "__main__":
    main()
