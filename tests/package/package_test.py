#!/usr/bin/env python3
"""Packs an existing win32 build with CPack and checks the ZIP it makes.

  package_test.py CPACK BUILD_DIR OUT_DIR
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import zipfile

# What the kit must hold, relative to its top folder.
WANTED = [
    "KELDOR_ESAOUSB_FP.dll", "probe.exe", "panel.exe", "USER_GUIDE.md", "panel.png", "CHOICES.md",
    "include/keldor_esaousb_fp.h", "include/keldor_esaousb_fp.pas",
    "lib/KELDOR_ESAOUSB_FP.def", "lib/libKELDOR_ESAOUSB_FP.dll.a", "lib/KELDOR_ESAOUSB_FP.lib",
    "lib/KELDOR_ESAOUSB_FP64.def", "lib/libKELDOR_ESAOUSB_FP64.dll.a",
    "lib/KELDOR_ESAOUSB_FP64.lib",
    "examples/read_inputs.c", "examples/read_inputs.exe",
    "examples/pascal_panel.pas", "examples/pascal_panel.exe", "simulator/pascal_panel.exe",
    "simulator/esaousb.dll", "simulator/KELDOR_ESAOUSB_FP.dll", "simulator/probe.exe",
    "simulator/panel.exe",
    "simulator/read_inputs.exe", "simulator/SCENARIO.md", "simulator/scenario_example.txt",
    "simulator/esaousb_sim.h", "simulator/scripting_example.c", "simulator/scripting_example.exe",
    "x64/KELDOR_ESAOUSB_FP64.dll", "x64/KELDOR_ESAOUSB_FP64_SERVER.exe", "x64/KELDOR_ESAOUSB_FP.dll",
    "x64/read_inputs64.exe", "x64/pascal_panel64.exe",
]


def package_table(guide):
    """The files named in the first column of the guide's table of what the package holds."""
    section = re.search(r"(?ms)^## What the package holds\n(.*?)^## ", guide)
    if section is None:
        sys.exit("the user guide has no section 'What the package holds'")
    rows = [line for line in section.group(1).splitlines() if line.startswith("| `")]
    return {name for row in rows for name in re.findall(r"`([^`]+)`", row.split("|")[1])}


def main():
    cpack, build_dir, out_dir = sys.argv[1:4]
    shutil.rmtree(out_dir, ignore_errors=True)
    done = subprocess.run([cpack, "--config", os.path.join(build_dir, "CPackConfig.cmake"),
                           "-B", out_dir], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"cpack failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    zips = glob.glob(os.path.join(out_dir, "*.zip"))
    if len(zips) != 1:
        sys.exit(f"cpack made {zips}, expected one ZIP\n{done.stdout}")
    path = zips[0]
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        top = os.path.basename(path)[:-len(".zip")]
        missing = [name for name in WANTED if f"{top}/{name}" not in names]
        if missing:
            sys.exit(f"{path} lacks {missing}; it holds {sorted(names)}")
        # The simulator must never sit beside the library at the top, nor in x64/ (where the
        # real driver is copied), where it could be unpacked over the real driver.
        for folder in ["", "x64/"]:
            if f"{top}/{folder}esaousb.dll" in names:
                sys.exit(f"{path} has the simulator next to the library in {folder or 'its top'}")
        with open(os.path.join(build_dir, "bin", "KELDOR_ESAOUSB_FP.dll"), "rb") as built:
            if archive.read(f"{top}/KELDOR_ESAOUSB_FP.dll") != built.read():
                sys.exit("the packed DLL differs from the built one")
        guide = archive.read(f"{top}/USER_GUIDE.md").decode("utf-8")
        # The guide's table of what the package holds names every file of it, and no other.
        files = {name[len(top) + 1:] for name in names if not name.endswith("/")}
        listed = package_table(guide)
        if listed != files:
            sys.exit(f"the guide's table 'What the package holds' lists {sorted(listed - files)}, "
                     f"which the ZIP lacks, and lacks {sorted(files - listed)}")
        for section in ["## What each form does", "## Returned texts and pointers",
                        "## Building a host", "## 64-bit hosts", "## Choices left open"]:
            if section not in guide:
                sys.exit(f"the user guide lacks {section!r}")
        choices = archive.read(f"{top}/CHOICES.md").decode("utf-8")
        first_line = choices.splitlines()[0] if choices else ""
        if not first_line.startswith("# ") or "| case |" not in choices:
            sys.exit(f"CHOICES.md does not open with a title and carry the README's table of "
                     f"choices:\n{choices[:300]}")
        if "\n## " in choices:
            sys.exit("CHOICES.md carries more of the README than its table of choices")
    print(f"{path}: {len(names)} entries, all expected files present")


if __name__ == "__main__":
    main()
