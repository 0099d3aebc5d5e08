#!/usr/bin/env python3
"""Runs the example hosts as a user runs them from the package: installed into a folder of
their own, started from another folder, with the library given by a path that is neither
the program's folder nor the current one.

  kit_tests.py --build DIR --wine-run SCRIPT --stub DLL --work DIR [unittest arguments]

The kit is installed once, by the test install (cmake --install), before the others run.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wine_runner  # noqa: E402

BUILD = STUB = WORK = None


def kit():
    return os.path.join(WORK, "kit")


def wine(program, *args, cwd, win64=False):
    run = wine_runner.wine(program, *args, env={"ESAOUSB_SIM_TIME": "0"}, cwd=cwd, win64=win64)
    return run.code, run.out, run.err


class KitTests(unittest.TestCase):
    def test_install(self):
        shutil.rmtree(kit(), ignore_errors=True)
        done = subprocess.run(["cmake", "--install", BUILD, "--prefix", kit()],
                              capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for name in ["examples/read_inputs.exe", "examples/pascal_panel.exe",
                     "simulator/KELDOR_ESAOUSB_FP.dll", "simulator/esaousb.dll",
                     "x64/read_inputs64.exe", "x64/pascal_panel64.exe"]:
            self.assertTrue(os.path.isfile(os.path.join(kit(), name)), name)
        # Nothing beside the examples could stand in for the driver.
        self.assertFalse(os.path.exists(os.path.join(kit(), "examples", "esaousb.dll")))
        self.assertFalse(os.path.exists(os.path.join(kit(), "esaousb.dll")))

    def check_example(self, program):
        # From the kit's top folder, the library named relative to it, as the guide shows.
        code, out, err = wine(os.path.join(kit(), "examples", program),
                              "simulator/KELDOR_ESAOUSB_FP.dll", cwd=kit())
        self.assertEqual(code, 0, out + err)
        self.assertIn("all checks passed", out)
        self.assertIn("A0 (volts)", out)
        # From an unrelated folder, the library by its full path.
        elsewhere = tempfile.mkdtemp(dir=WORK)
        self.addCleanup(shutil.rmtree, elsewhere, True)
        code, out, err = wine(os.path.join(kit(), "examples", program),
                              os.path.join(kit(), "simulator", "KELDOR_ESAOUSB_FP.dll"),
                              cwd=elsewhere)
        self.assertEqual(code, 0, out + err)
        self.assertIn("all checks passed", out)

    def test_c_example_elsewhere(self):
        self.check_example("read_inputs.exe")

    def test_pascal_example_elsewhere(self):
        self.check_example("pascal_panel.exe")

    def test_x64_example(self):
        # The x64 folder as installed has everything but the driver: the library answers no
        # call, and the example says what is missing.
        x64 = os.path.join(kit(), "x64")
        code, out, err = wine(os.path.join(x64, "read_inputs64.exe"),
                              os.path.join(x64, "KELDOR_ESAOUSB_FP64.dll"), cwd=kit(),
                              win64=True)
        self.assertEqual(code, 1, out + err)
        self.assertIn("answers no call", err)
        # With the simulator beside it, from an unrelated folder, the library by full path.
        folder = tempfile.mkdtemp(dir=WORK)
        self.addCleanup(shutil.rmtree, folder, True)
        library = os.path.join(folder, "x64")
        shutil.copytree(x64, library)
        shutil.copy(os.path.join(kit(), "simulator", "esaousb.dll"), library)
        elsewhere = os.path.join(folder, "elsewhere")
        os.mkdir(elsewhere)
        code, out, err = wine(os.path.join(x64, "read_inputs64.exe"),
                              os.path.join(library, "KELDOR_ESAOUSB_FP64.dll"), cwd=elsewhere,
                              win64=True)
        self.assertEqual(code, 0, out + err)
        self.assertIn("all checks passed", out)
        self.assertIn("A0 (volts)", out)

    def test_pascal_x64_example(self):
        # The Pascal example built for x86-64, in a copy of the x64 folder with the
        # simulator: by the library's name from its own folder, and by full path from an
        # unrelated folder.
        folder = tempfile.mkdtemp(dir=WORK)
        self.addCleanup(shutil.rmtree, folder, True)
        library = os.path.join(folder, "x64")
        shutil.copytree(os.path.join(kit(), "x64"), library)
        shutil.copy(os.path.join(kit(), "simulator", "esaousb.dll"), library)
        program = os.path.join(library, "pascal_panel64.exe")
        code, out, err = wine(program, cwd=library, win64=True)
        self.assertEqual(code, 0, out + err)
        self.assertIn("pascal_panel: all checks passed", out)
        elsewhere = os.path.join(folder, "elsewhere")
        os.mkdir(elsewhere)
        code, out, err = wine(program, os.path.join(library, "KELDOR_ESAOUSB_FP64.dll"),
                              cwd=elsewhere, win64=True)
        self.assertEqual(code, 0, out + err)
        self.assertIn("pascal_panel: all checks passed", out)
        self.assertIn("A0 (volts)", out)

    def test_pascal_example_no_driver(self):
        # The library at the kit's top has no driver beside it: the loader says so.
        code, out, err = wine(os.path.join(kit(), "examples", "pascal_panel.exe"),
                              "KELDOR_ESAOUSB_FP.dll", cwd=kit())
        self.assertEqual(code, 1, out + err)
        self.assertIn("Windows error 126", err)
        self.assertIn("esaousb.dll", err)

    def test_pascal_example_missing_exports(self):
        # A library that exports two of the functions: every missing one is named.
        folder = tempfile.mkdtemp(dir=WORK)
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copy(STUB, os.path.join(folder, "KELDOR_ESAOUSB_FP.dll"))
        code, out, err = wine(os.path.join(kit(), "examples", "pascal_panel.exe"),
                              os.path.join(folder, "KELDOR_ESAOUSB_FP.dll"), cwd=folder)
        self.assertEqual(code, 1, out + err)
        self.assertIn("does not export:", err)
        missing = err.split("does not export:", 1)[1].split()
        self.assertEqual(len(missing), 109, err)
        for name in ["ea", "sadouble", "psad", "stdeas", "cnsbstr", "titre"]:
            self.assertIn(name, missing)
        for name in ["stdtitre", "stdea"]:
            self.assertNotIn(name, missing)


def main():
    global BUILD, STUB, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--stub", required=True)
    parser.add_argument("--work", required=True)
    options, rest = parser.parse_known_args()
    BUILD, STUB = options.build, options.stub
    wine_runner.configure(os.path.join(BUILD, "bin"), options.wine_run, options.work)
    WORK = wine_runner.WORK
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
