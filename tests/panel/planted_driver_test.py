#!/usr/bin/env python3
"""The panel never loads a driver planted in the folder it is started from: with the panel and
the library in one folder, the real driver (the simulator) in a folder on the PATH and a
recognisable esaousb.dll in the current folder, the panel shows the real driver's readings and
the planted one never runs. Driven by panel_ui_driver on a display of its own (Xvfb).

  planted_driver_test.py --bin DIR --wine-run SCRIPT --work DIR --planted DLL --prefix DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wine_runner  # noqa: E402

PLANTED = PREFIX = None

# Control identifiers (panel/resource.h): the driver's line and input A0's points.
DRIVER, INPUT_POINTS = 1003, 1050


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def display_of(test):
    """An Xvfb server of the test's own, on the display number it picks itself."""
    read, write = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[write], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write)
    test.addCleanup(lambda: (server.terminate(), server.wait(timeout=30)))
    with os.fdopen(read, "rb") as pipe:
        number = pipe.readline().strip()
    if not number:
        test.fail("Xvfb did not start")
    return ":" + number.decode()


class PlantedDriver(unittest.TestCase):
    def test_a_driver_planted_in_the_current_folder_is_never_run(self):
        folder = tempfile.mkdtemp(prefix="panel-planted-", dir=wine_runner.WORK)
        self.addCleanup(shutil.rmtree, folder, True)
        places = {name: os.path.join(folder, name) for name in ["install", "current", "on_path"]}
        for place in places.values():
            os.makedirs(place)
        for name in ["panel.exe", "KELDOR_ESAOUSB_FP.dll"]:
            shutil.copy(os.path.join(wine_runner.BIN, name), places["install"])
        shutil.copy(os.path.join(wine_runner.BIN, "esaousb.dll"), places["on_path"])
        with open(os.path.join(places["on_path"], "esaousb_scenario.txt"), "w") as scenario:
            scenario.write("input 0 raw 2052\n")
        shutil.copy(PLANTED, os.path.join(places["current"], "esaousb.dll"))
        script = os.path.join(folder, "script.txt")
        with open(script, "w") as file:
            file.write(f"start\nwait {INPUT_POINTS} 2052 points\ntext {DRIVER}\nclose\nexit\n")
        env = {"ESAO_WINE_DISPLAY": display_of(self), "ESAO_WINEPREFIX": PREFIX,
               "WINEPATH": windows_path(places["on_path"])}
        run = wine_runner.wine(os.path.join(wine_runner.BIN, "panel_ui_driver.exe"),
                               windows_path(os.path.join(places["install"], "panel.exe")),
                               windows_path(script), env=env, cwd=places["current"])
        self.assertFalse(os.path.exists(os.path.join(places["current"], "planted_driver_ran")),
                         run)
        self.assertEqual(run.code, 0, run)
        self.assertNotIn("timeout", run.out, run)
        self.assertRegex(run.out, rf"(?m)^text {DRIVER} Driver \(the simulator\): "
                                  r".*\\on_path\\esaousb\.dll ")


def main():
    def take(args):
        global PLANTED, PREFIX
        PLANTED, PREFIX = args.planted, args.prefix

    wine_runner.run_suite([PlantedDriver], ["--planted", "--prefix"], take)


if __name__ == "__main__":
    main()
