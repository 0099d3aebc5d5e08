#!/usr/bin/env python3
"""Packs an existing win32 build with scripts/package.sh and checks the ZIP it makes.

  package_test.py ROOT BUILD_DIR OUT_DIR
"""
import subprocess
import sys
import zipfile


def main():
    root, build_dir, out_dir = sys.argv[1:4]
    done = subprocess.run([f"{root}/scripts/package.sh", "--no-build", "--build-dir", build_dir,
                           "--out", out_dir], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"package.sh failed ({done.returncode}):\n{done.stdout}{done.stderr}")
    path = done.stdout.strip().splitlines()[-1]
    with zipfile.ZipFile(path) as archive:
        names = set(archive.namelist())
        top = path.rsplit("/", 1)[-1][:-len(".zip")]
        wanted = ["KELDOR_ESAOUSB_FP.dll", "probe.exe", "USER_GUIDE.md", "CHOICES.md",
                  "include/keldor_esaousb_fp.h", "examples/read_inputs.c",
                  "examples/read_inputs.exe", "simulator/esaousb.dll",
                  "simulator/KELDOR_ESAOUSB_FP.dll", "simulator/probe.exe",
                  "simulator/SCENARIO.md", "simulator/scenario_example.txt"]
        missing = [name for name in wanted if f"{top}/{name}" not in names]
        if missing:
            sys.exit(f"{path} lacks {missing}; it holds {sorted(names)}")
        # The simulator must never sit beside the library at the top, where it could be
        # unpacked over the real driver.
        if f"{top}/esaousb.dll" in names:
            sys.exit(f"{path} has the simulator next to the library at its top")
        with open(f"{build_dir}/bin/KELDOR_ESAOUSB_FP.dll", "rb") as built:
            if archive.read(f"{top}/KELDOR_ESAOUSB_FP.dll") != built.read():
                sys.exit("the packed DLL differs from the built one")
        guide = archive.read(f"{top}/USER_GUIDE.md").decode("utf-8")
        for section in ["## What each form does", "## Returned texts and pointers",
                        "## Choices left open"]:
            if section not in guide:
                sys.exit(f"the user guide lacks {section!r}")
        choices = archive.read(f"{top}/CHOICES.md").decode("utf-8")
        if not choices.startswith("## Choices left open") or "| case |" not in choices:
            sys.exit("CHOICES.md does not carry the README's table of choices")
    print(f"{path}: {len(names)} entries, all expected files present")


if __name__ == "__main__":
    main()
