#!/usr/bin/env python3
"""The panel drops onto a Windows machine alone: it imports nothing but Windows' own DLLs
(the C++ runtime linked in), and carries a version resource and a manifest.

  check_imports.py OBJDUMP PANEL.EXE
"""
import re
import subprocess
import sys

SYSTEM = {"kernel32.dll", "user32.dll", "gdi32.dll", "comctl32.dll", "comdlg32.dll",
          "gdiplus.dll", "shell32.dll", "version.dll", "msvcrt.dll", "advapi32.dll", "ole32.dll"}


def main():
    objdump, exe = sys.argv[1:3]
    headers = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, check=True).stdout
    imported = {name.lower() for name in re.findall(r"DLL Name: (\S+)", headers)}
    others = sorted(imported - SYSTEM)
    if not imported or others:
        sys.exit(f"{exe} imports {sorted(imported)}; not Windows' own: {others}")
    data = open(exe, "rb").read()
    # The version resource's key and the manifest's dependency, as they are stored.
    if "VS_VERSION_INFO".encode("utf-16-le") not in data:
        sys.exit(f"{exe} has no version resource")
    if b"Microsoft.Windows.Common-Controls" not in data or b"dpiAware" not in data:
        sys.exit(f"{exe} has no manifest asking for common controls 6 and DPI awareness")
    print(f"{exe}: imports {', '.join(sorted(imported))}; version resource and manifest")


if __name__ == "__main__":
    main()
