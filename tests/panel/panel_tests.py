#!/usr/bin/env python3
"""Runs the panel under Wine on the simulator, each test on a display of its own (Xvfb), and
drives it through window messages with panel_ui_driver: finds its controls, reads and sets
them, takes screenshots (saved under --shots for people to look at).

  panel_tests.py --bin DIR --wine-run SCRIPT --stub DLL --work DIR --shots DIR --prefix DIR
"""
import fcntl
import glob
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wine_runner  # noqa: E402
from wine_runner import LABELS, ScenarioFiles, field, probe, volts_of_points, wine  # noqa: E402

STUB = SHOTS = PREFIX = SINGLE_PRECISION = None

# Control identifiers (panel/resource.h).
TITLE, DETAIL, LIBRARY, DRIVER, SCENARIO, INPUTS_HEADING = 1000, 1001, 1002, 1003, 1004, 1005
INPUT_SHOW, INPUT_NAME, INPUT_VOLTS, INPUT_POINTS, BINARY = 1010, 1030, 1040, 1050, 1060
OUTPUT_SLIDER, OUTPUT_VOLTS, OUTPUT_SET, OUTPUT_POINTS = 1072, 1074, 1076, 1078
OUTPUT_BACK, OUTPUT_WARNING, RELAY, RELAY_BACK, RELAY_NOTE = 1080, 1082, 1090, 1094, 1098
RATE, WINDOW, FIT, PAUSE, RECORD, OPEN, SAVE, LIVE, STATUS, CHART, POINTER = (
    1101, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112)
RATE_WARNING = 1113
MENU_LIBRARY = 304  # the File menu's "Choose the library..." (IDM_LIBRARY)
# The tools of an experiment: each row's value in its unit, the Units menu (an item per
# input) and the dialog of an input's unit.
INPUT_VALUE, MENU_UNIT = 1120, 500
UNITS_QUANTITY, UNITS_UNIT, UNITS_A, UNITS_B, UNITS_NOW, UNITS_PROBLEM, UNITS_VOLTS = (
    1203, 1205, 1208, 1210, 1211, 1212, 1213)
DIALOG_OK = 1
CURSOR_READOUT = 1130  # a child of the chart
# A record's own columns, after the inputs' and their units' (panel/timed_record.h).
LOG_COLUMNS = ["timestamp", "output0_V", "output1_V", "relay0", "relay1", "relay2", "relay3",
               "event"]
X_TIME, X_INPUT, X_OUTPUT = 520, 521, 529  # the Chart menu's X axis: time, an input, an output
COPY_DATA, COPY_PICTURE, MENU_SAVE, MENU_PAUSE, EXIT, ABOUT = 540, 541, 303, 300, 550, 551
# Triggers and alarms: the Triggers menu's items, the triggered record's dialog and an
# input's alarm dialog; the colour of a row beyond its alarm level.
MENU_TRIGGER, MENU_ALARM = 950, 960  # MENU_ALARM + input
TRIGGER_INPUT, TRIGGER_LEVEL, TRIGGER_UNIT, TRIGGER_RISING, TRIGGER_FALLING = (
    1502, 1504, 1505, 1506, 1507)
TRIGGER_BEFORE, TRIGGER_FILE, TRIGGER_PROBLEM, TRIGGER_DISARM = 1509, 1511, 1513, 1514
ALARM_LEVEL, ALARM_ABOVE, ALARM_BELOW, ALARM_PROBLEM, ALARM_NONE = 1523, 1525, 1526, 1527, 1528
ALARM_COLOUR = "ffb0b0"
# An output sweep: the Outputs menu's items and the sweep's dialog.
MENU_SWEEP, MENU_SWEEP_STOP, DIALOG_CANCEL = 800, 801, 2
SWEEP_OUTPUT, SWEEP_SHAPE, SWEEP_FROM, SWEEP_TO, SWEEP_STEP, SWEEP_DWELL, SWEEP_FILE = (
    1402, 1404, 1406, 1408, 1410, 1412, 1414)
SWEEP_PLAN, SWEEP_PROBLEM, SWEEP_PROGRESS, SWEEP_WARNING, SWEEP_START, SWEEP_STOP = (
    1416, 1417, 1418, 1419, 1420, 1421)


def watched(volts):
    """Volts of a record as the panel reads them back: the converter's points (rounded half
    away from zero, not saturated) as the library converts them."""
    return volts_of_points(max(0, math.floor((volts + 5.0) * (4095.0 / 10.0) + 0.5)))


def signed(value, decimals):
    """As the panel writes a value: its sign and decimals, "+0.00" for a value that rounds to
    zero."""
    text = f"{value:+.{decimals}f}"
    return "+" + text[1:] if text[0] == "-" and set(text[1:]) <= set("0.") else text


def readout(text):
    """The cursors' readout: (time 1, time 2, difference), and each row's cells by its label."""
    lines = text.split("\\n")
    # Decimal points, or commas where the user's locale writes them.
    times = re.fullmatch(r"\S+ 1 ?: (-?\d+[.,]\d{3}) s +\S+ 2 ?: (-?\d+[.,]\d{3}) s +2 - 1 ?: "
                         r"([-+]\d+[.,]\d{3}) s", lines[0])
    assert times, lines[0]
    rows = {}
    for line in lines[2:]:
        cells = line.split("\t")
        rows[cells[0]] = cells[1:]
    return tuple(float(t.replace(",", ".")) for t in times.groups()), lines[1], rows


def read_settings(path):
    """The panel's settings file as text (UTF-16, or ANSI as an older panel wrote it)."""
    with open(path, "rb") as file:
        data = file.read()
    return data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("latin-1")


def set_unit(input, quantity, unit, a, b="0"):
    """The driver's commands that set an input's unit through the Units menu's dialog."""
    return [f"menu {MENU_UNIT + input}", f"fill {UNITS_QUANTITY} {quantity}",
            f"fill {UNITS_UNIT} {unit}", f"fill {UNITS_A} {a}", f"fill {UNITS_B} {b}",
            f"press {DIALOG_OK}", f"dialog-gone {UNITS_PROBLEM}"]


def arm_trigger(input, level, direction, before, path, shot=None):
    """The driver's commands that arm a triggered record through the Triggers menu."""
    return [f"menu {MENU_TRIGGER}", f"fill {TRIGGER_INPUT} {input}",
            f"fill {TRIGGER_LEVEL} {level}",
            f"press {TRIGGER_RISING if direction == 'rising' else TRIGGER_FALLING}",
            f"fill {TRIGGER_BEFORE} {before}", f"fill {TRIGGER_FILE} {windows_path(path)}",
            *([f"shot {windows_path(os.path.join(SHOTS, shot))}"] if shot else []),
            f"press {DIALOG_OK}", f"dialog-gone {TRIGGER_PROBLEM}"]


def set_output_1(volts):
    """Output 1 set to `volts` (C1 follows it), until C1's row reads it."""
    return [f"set {OUTPUT_VOLTS + 1} {volts}", f"click {OUTPUT_SET + 1}",
            f"wait {INPUT_POINTS + 5} {math.floor((float(str(volts).replace(',', '.')) + 5) * 409.5 + 0.5)} points"]


def record_rows(path, separator):
    """A record's rows as cells, and its header's cells."""
    with open(path, encoding="utf-8") as file:
        rows = [line.split(separator) for line in file.read().splitlines()]
    return rows[0], rows[1:]


def straight_line_at(x, xs, ys):
    """The straight line through the points (xs, ys) at x."""
    for (x0, y0), (x1, y1) in zip(zip(xs, ys), zip(xs[1:], ys[1:])):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    raise ValueError(f"{x} outside {xs}")


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class Display:
    """An Xvfb server of the test's own; the server picks a free display number itself
    (-displayfd), so tests run in parallel never race for one."""

    def __init__(self, test, size="1280x1024"):
        self.size = size
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{size}x24", "-nolisten", "tcp"],
            pass_fds=[write], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        test.addCleanup(self.stop)
        if not number.strip():
            test.fail("Xvfb did not start")
        self.name = ":" + number.decode().strip()

    def stop(self):
        self.server.terminate()
        self.server.wait(timeout=30)


class Session:
    """What the driver printed for one script."""

    def __init__(self, run):
        self.run = run
        self.lines = run.out.splitlines()

    def texts(self, control):
        prefix = f"text {control} "
        return [line[len(prefix):] for line in self.lines if line.startswith(prefix)]

    def text(self, control):
        found = self.texts(control)
        return found[-1] if found else None

    def starting_with(self, word):
        return [line[len(word) + 1:] for line in self.lines if line.startswith(word + " ")]

    def extents(self):
        """Each "extent" line: (left, top, right, bottom), or None for no pixel."""
        return [None if e == "none" else tuple(int(n) for n in e.split())
                for e in self.starting_with("extent")]

    def clocks(self):
        return [float(c) for c in self.starting_with("clock")]

    def __repr__(self):
        return repr(self.run)


class PanelTests(unittest.TestCase):
    maxDiff = None

    def drive(self, script, env=None, shot=None, prefix=None, settings=None, screen="1280x1024"):
        """Runs the driver on `script` (a list of commands) on a new display of the size
        `screen`, in the panel's Wine prefix or in `prefix`. The panel keeps its settings in
        `settings` (a path), by default in a file of this run's own, so that no test sees what
        another left; settings="profile" leaves them in the user's profile, as a user's panel
        does."""
        display = Display(self, screen)
        files = ScenarioFiles(self)
        if settings is None:
            settings = files.path("panel.ini")
        lines = list(script)
        if shot:
            lines.insert(len(lines) - 2 if lines[-1] == "exit" else len(lines),
                         "shot " + windows_path(os.path.join(SHOTS, shot)))
        path = files.write("\n".join(lines) + "\n", "script.txt")
        # A server started for this run puts its desktop on a screen of this size (wine-run).
        environment = {"ESAO_WINE_DISPLAY": display.name, "ESAO_WINE_DISPLAY_SIZE": display.size,
                       "ESAO_WINEPREFIX": prefix or PREFIX}
        if settings != "profile":
            environment["ESAO_PANEL_SETTINGS"] = windows_path(settings)
        environment.update(env or {})
        # The clipboard is the Wine prefix's, one for every test that runs in it at once (two
        # runs of the tests side by side too): a script that reads it holds it meanwhile.
        lock = None
        if any(line.split()[:1] in (["clipboard"], ["clipboard-picture"]) for line in lines):
            lock = open((prefix or PREFIX) + ".clipboard.lock", "w")
            fcntl.flock(lock, fcntl.LOCK_EX)
        try:
            run = wine(os.path.join(wine_runner.BIN, "panel_ui_driver.exe"),
                       windows_path(os.path.join(wine_runner.BIN, "panel.exe")),
                       windows_path(path), env=environment)
        finally:
            if lock:
                lock.close()
        self.assertEqual(run.code, 0, run)
        session = Session(run)
        self.assertNotIn("timeout", run.out, run)
        self.assertNotIn("missing accelerator", run.out, run)
        return session

    def scenario(self, text, **more):
        files = ScenarioFiles(self)
        env = files.env(text)
        env.update(more)
        return env

    # ---- what it shows ------------------------------------------------------------------

    def test_rows_of_a_constant_scenario(self):
        raws = [0, 52, 2048, 4095, 777, 100, 2052, 3000]
        sensors = [18, 31, 8, 55, 12, 255, 1, 0]
        env = self.scenario("\n".join(f"input {i} sensor {code} raw {raw}"
                                      for i, (code, raw) in enumerate(zip(sensors, raws))))
        names = []
        chain = []
        for i in range(8):
            chain += (["then"] if chain else []) + ["read", str(i)]
        reads = probe(*chain, env=env)
        self.assertEqual(reads.code, 0, reads)
        names = re.findall(r"(?m)^  name \(nea\) +(.*)$", reads.out)
        self.assertEqual(len(names), 8, reads)
        script = ["start"]
        script += [f"wait {INPUT_POINTS + i} {raw} points" for i, raw in enumerate(raws)]
        script += [f"text {c}" for c in [TITLE, DETAIL, LIBRARY, DRIVER, SCENARIO, BINARY,
                                         BINARY + 1]]
        script += [f"text {INPUT_NAME + i}" for i in range(8)]
        script += [f"text {INPUT_VOLTS + i}" for i in range(8)]
        script += ["tabs", "close", "exit"]
        session = self.drive(script, env=env, shot="constant_scenario.png")
        for i, (code, raw) in enumerate(zip(sensors, raws)):
            with self.subTest(input=LABELS[i]):
                # The library's code page 850 names, as the right characters.
                self.assertEqual(session.text(INPUT_NAME + i), f"code {code}: {names[i]}")
                self.assertEqual(session.text(INPUT_VOLTS + i), f"{volts_of_points(raw):+.4f} V")
        self.assertIn("Thermomètre", session.text(INPUT_NAME))
        self.assertIn("°C", session.text(INPUT_NAME))
        self.assertIn("Sonomètre", session.text(INPUT_NAME + 3))
        self.assertEqual(session.text(TITLE), "Jeulin ESAO4-USB ou Visio")
        self.assertRegex(session.text(DETAIL), r"^Console d'acquisition Jeulin ESAO4-USB")
        self.assertRegex(session.text(LIBRARY), r"^Library: .*KELDOR_ESAOUSB_FP\.dll \(version \d")
        # The file's version number; what the file is, in the panel's own words.
        self.assertRegex(session.text(DRIVER), r"^Driver \(the simulator\): .*esaousb\.dll "
                                               r"\(version \d+\.\d+\.\d+\.\d+\)$")
        self.assertRegex(session.text(SCENARIO), r"^Scenario: .*scenario\.txt$")
        self.assertEqual(session.text(BINARY), "EB fictive 0: 0")
        self.assertEqual(session.text(BINARY + 1), "EB fictive 1: 1")
        # The keyboard reaches every control that takes input, in the table's order, and
        # each has a name.
        tabs = [line.split(" ", 2) for line in session.starting_with("tab")]
        ids = [int(t[0]) for t in tabs]
        expected = [INPUT_SHOW + i for i in range(8)]
        for o in range(2):
            expected += [OUTPUT_SLIDER + o, OUTPUT_VOLTS + o, OUTPUT_SET + o]
        expected += [RELAY + r for r in range(4)]
        expected += [RATE, WINDOW, FIT, PAUSE, RECORD, OPEN, SAVE, LIVE, CHART]
        self.assertEqual(ids, expected, session)
        for t in tabs:
            self.assertEqual(len(t), 3, f"control {t[0]} has no accessible name")
            self.assertNotEqual(t[2].strip(), "", t)

    def test_outputs_and_relays(self):
        files = ScenarioFiles(self)
        log = files.path("simulator.log")
        env = self.scenario("input A0 constant 0", ESAOUSB_SIM_LOG=log)
        session = self.drive([
            "start",
            f"wait {INPUT_POINTS} points",
            f"set {OUTPUT_VOLTS + 1} 2.5",
            f"click {OUTPUT_SET + 1}",
            f"wait {OUTPUT_BACK + 1} read back: 2.5 V",
            f"slider {OUTPUT_SLIDER} 2048",
            f"wait {OUTPUT_BACK} 2048 points",
            f"text {OUTPUT_WARNING}",
            f"click {RELAY + 2}",
            f"wait {RELAY_BACK + 2} recorded: on",
            f"text {RELAY_BACK + 1}",
            f"text {RELAY_NOTE}",
            # Outside the span: said before the library is asked, and the read-back shown.
            f"set {OUTPUT_VOLTS} 12",
            f"click {OUTPUT_SET}",
            f"wait {OUTPUT_BACK} read back: 12 V",
            f"text {OUTPUT_WARNING}",
            "close", "exit"], env=env, shot="outputs_and_relays.png", settings="profile")
        self.assertEqual(session.texts(OUTPUT_WARNING)[0], "")
        self.assertEqual(session.text(OUTPUT_WARNING),
                         "Warning: 12 V is outside the output's span, 0..10 V")
        self.assertEqual(session.text(RELAY_BACK + 1), "recorded: off")
        self.assertIn("no driver call takes relays", session.text(RELAY_NOTE))
        with open(log, encoding="utf-8", errors="replace") as file:
            text = file.read()
        self.assertIn("DRVMetValeur(output 1, 2.5 V)", text)
        self.assertIn("DRVMetValeur(output 0, 12 V)", text)
        self.assertRegex(text, r"DRVMetValeur\(output 0, 5\.0\d* V\)")  # 2048 points
        self.assertEqual(session.starting_with("exit"), ["0"])
        # Its settings go to the user's own profile, and nowhere near the library.
        settings = glob.glob(os.path.join(PREFIX, "drive_c", "users", "*", "AppData", "Roaming",
                                          "KELDOR_ESAOUSB_FP", "panel.ini"))
        self.assertEqual(len(settings), 1, settings)
        with open(settings[0], "rb") as file:
            data = file.read()
        # WritePrivateProfileString writes ANSI, or UTF-16 to a file that already is.
        text = data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("latin-1")
        self.assertIn("rate=10", text)
        self.assertEqual([f for f in os.listdir(wine_runner.BIN) if f.endswith(".ini")], [])

    def test_the_volts_box_of_each_output(self):
        # What is typed, in turn, on each output: the warning when it lies outside the
        # output's span (said before the library is asked, which sets it all the same), gone
        # again at the next value inside; a decimal comma as a French user types it. The
        # read-back of each value comes after the warning is written, so it is there to read.
        steps = {
            0: [("12", "12", True), ("10", "10", False), ("-0,5", "-0.5", True),
                ("0", "0", False), ("2,5", "2.5", False), ("10,25", "10.25", True),
                ("7,75", "7.75", False)],
            1: [("5,5", "5.5", True), ("-5", "-5", False), ("-6", "-6", True),
                ("5", "5", False), ("-2,5", "-2.5", False), ("-5,001", "-5.001", True),
                ("0", "0", False)],
        }
        spans = {0: "0..10 V", 1: "-5..5 V"}
        script = ["start", f"wait {INPUT_POINTS} points"]
        for output, typed in steps.items():
            for text, volts, _ in typed:
                script += [f"set {OUTPUT_VOLTS + output} {text}", f"click {OUTPUT_SET + output}",
                           f"wait {OUTPUT_BACK + output} read back: {volts} V",
                           f"text {OUTPUT_WARNING + output}",
                           f"position {OUTPUT_SLIDER + output}"]
        # What is no number says so, an empty box too; the next value clears it.
        for text in ["abc", "", "2,5,1"]:
            script += [f"set {OUTPUT_VOLTS} {text}", f"click {OUTPUT_SET}",
                       f'wait {OUTPUT_WARNING} "{text}" is not a number']
        script += [f"set {OUTPUT_VOLTS} 1", f"click {OUTPUT_SET}",
                   f"wait {OUTPUT_BACK} read back: 1 V", f"text {OUTPUT_WARNING}"]
        session = self.drive(script + ["close", "exit"],
                             env=self.scenario("input A0 constant 0"))
        not_numbers = session.texts(OUTPUT_WARNING)[-4:]
        self.assertEqual(not_numbers, [f'Warning: "{t}" is not a number of volts'
                                       for t in ["abc", "", "2,5,1"]] + [""], session)
        warnings = session.texts(OUTPUT_WARNING)[:-4] + session.texts(OUTPUT_WARNING + 1)
        expected = [f"Warning: {text} V is outside the output's span, {spans[output]}"
                    if outside else "" for output, typed in steps.items()
                    for text, _, outside in typed]
        self.assertEqual(warnings, expected, session)
        # The slider shows the points read back, held to its 0..4095.
        backs = session.texts(OUTPUT_BACK)[:-1] + session.texts(OUTPUT_BACK + 1)
        points = [int(re.search(r", (-?\d+) points", b).group(1)) for b in backs]
        self.assertIn(0, points)
        positions = [int(n) for n in session.starting_with("position")]
        self.assertEqual(positions, [min(max(n, 0), 4095) for n in points], session)

    def test_the_slider_and_the_volts_box_follow_each_other(self):
        # Each control says where the output stands as the library holds it: set from the
        # slider, the volts box shows the volts sent; set in volts (Enter in the box), the
        # slider and the points are the converter's points nearest them, not the points the
        # slider set before; output 1 at 0 points is at -5 V.
        script = ["start", f"wait {INPUT_POINTS} points",
                  f"slider {OUTPUT_SLIDER} 3183", f"wait {OUTPUT_BACK} 3183 points",
                  f"text {OUTPUT_VOLTS}",
                  f"set {OUTPUT_VOLTS} 1,5", f"enter {OUTPUT_VOLTS}",
                  f"wait {OUTPUT_BACK} read back: 1.5 V", f"position {OUTPUT_SLIDER}",
                  f"text {OUTPUT_POINTS}", f"text {OUTPUT_VOLTS}",
                  f"slider {OUTPUT_SLIDER + 1} 4095", f"wait {OUTPUT_BACK + 1} 4095 points",
                  f"slider {OUTPUT_SLIDER + 1} 0", f"wait {OUTPUT_BACK + 1} , 0 points",
                  f"text {OUTPUT_VOLTS + 1}",
                  # A reading after the sets shows the same.
                  f"wait-change {INPUT_POINTS + 6}", f"wait-change {INPUT_POINTS + 6}",
                  f"text {OUTPUT_BACK}", f"text {OUTPUT_BACK + 1}"]
        # Enter anywhere else does what it always did: in the rate's open list, it closes it.
        script += [f"drop {RATE}", f"enter {RATE}", f"closed {RATE}"]
        session = self.drive(script + ["close", "exit"],
                             env=self.scenario("input D0 noise 1 0.5"))
        volts_boxes = session.texts(OUTPUT_VOLTS)
        self.assertEqual(float(volts_boxes[0]), 31830 / 4095, session)
        self.assertEqual(session.texts(OUTPUT_BACK)[0],
                         f"read back: {volts_boxes[0]} V, 3183 points")
        self.assertEqual(session.texts(OUTPUT_BACK)[1], "read back: 1.5 V, 614 points", session)
        self.assertEqual(session.starting_with("position"), ["614"], session)
        self.assertEqual(session.text(OUTPUT_POINTS), "614 points")
        self.assertEqual(volts_boxes[1], "1,5")  # as typed
        self.assertEqual(session.text(OUTPUT_VOLTS + 1), "-5", session)
        self.assertEqual(session.texts(OUTPUT_BACK + 1)[-2:],
                         ["read back: -5 V, 0 points"] * 2, session)
        self.assertEqual(session.text(OUTPUT_BACK), "read back: 1.5 V, 614 points", session)

    def test_a_value_set_during_the_first_reading_stays_in_its_box(self):
        # A slow driver (the first reading takes 4.8 s): a value set before it is done keeps
        # its box and its warning when that reading comes.
        session = self.drive([
            "start", f"set {OUTPUT_VOLTS} 12", f"click {OUTPUT_SET}",
            f"wait {OUTPUT_BACK} read back: 12 V", f"wait {INPUT_POINTS + 7} points",
            f"text {OUTPUT_VOLTS}", f"text {OUTPUT_WARNING}", f"position {OUTPUT_SLIDER}",
            "close", "exit"], env=self.scenario("latency 300\ninput A0 raw 7"))
        self.assertEqual(session.text(OUTPUT_VOLTS), "12", session)
        self.assertEqual(session.text(OUTPUT_WARNING),
                         "Warning: 12 V is outside the output's span, 0..10 V")
        self.assertEqual(session.starting_with("position"), ["4095"])

    def test_a_read_back_that_differs_from_the_volts_set_is_said(self):
        # A library that keeps the outputs' volts in single precision: 0.1 V reads back
        # otherwise, said beside the output; 0.5 V reads back as set, and the warning goes.
        session = self.drive([
            f"start --dll {windows_path(SINGLE_PRECISION)}", f"wait {INPUT_POINTS} 1000 points",
            f"set {OUTPUT_VOLTS + 1} 0,1", f"click {OUTPUT_SET + 1}",
            f"wait {OUTPUT_WARNING + 1} differs", f"text {OUTPUT_BACK + 1}",
            f"set {OUTPUT_VOLTS + 1} 0,5", f"click {OUTPUT_SET + 1}",
            f"wait {OUTPUT_BACK + 1} read back: 0.5 V", f"text {OUTPUT_WARNING + 1}",
            "close", "exit"])
        self.assertEqual(session.texts(OUTPUT_WARNING + 1), [
            "Warning: the library's read-back differs from the 0.1 V asked", ""], session)
        self.assertEqual(session.texts(OUTPUT_BACK + 1)[0],
                         "read back: 0.10000000149011612 V, 2088 points")

    def test_a_rate_the_interface_cannot_keep_is_said(self):
        # 10 readings a second of a driver whose reading takes 3.2 s: said beside the rate,
        # as the probe's watch says it, once; another rate chosen clears it, and is watched
        # anew (2 a second: the second reading 2.7 s late).
        env = self.scenario("latency 200\ninput A0 raw 7")
        session = self.drive([
            "start", f"text {RATE_WARNING}", f"size {RATE_WARNING}",
            f"wait {RATE_WARNING} cannot keep", f"size {RATE_WARNING}",
            f"select {RATE} 1", f"text {RATE_WARNING}", f"size {RATE_WARNING}",
            f"wait {RATE_WARNING} cannot keep", "close", "exit"], env=env)
        first, *said, cleared, again = session.texts(RATE_WARNING)
        # Empty, it takes no room (the buttons come right under the rate); said, its lines.
        heights = [int(s.split()[1]) for s in session.starting_with("size")]
        self.assertEqual(heights[0], 0, session)
        self.assertGreater(heights[1], 10)
        self.assertEqual(heights[2], 0)
        self.assertEqual(first, "")
        self.assertEqual(cleared, "")
        for text, rate in [(said[0], 10), (again, 2)]:
            found = re.fullmatch(rf"Warning: the interface cannot keep {rate} readings a second: "
                                 r"reading 2 came (\d+\.\d) s after its time; the readings go on "
                                 r"as fast as the library gives them", text)
            self.assertIsNotNone(found, session)
            self.assertGreaterEqual(float(found.group(1)), 2.5)

    def test_warnings_alone_are_red_and_sliders_keep_their_names(self):
        # An output's warning and the rate's in red; every other text, the rows, the
        # read-backs, the status, in the window's own colour. A slider's own text (its name
        # for a screen reader) is not touched when the library's names come.
        env = self.scenario("latency 100\ninput A0 raw 7")
        statics = ([TITLE, LIBRARY, STATUS, OUTPUT_WARNING + 1, RELAY_NOTE]
                   + [INPUT_NAME + i for i in (0, 7)] + [INPUT_VOLTS + i for i in (0, 7)]
                   + [INPUT_POINTS + i for i in (0, 7)] + [BINARY, BINARY + 1]
                   + [OUTPUT_POINTS, OUTPUT_POINTS + 1, OUTPUT_BACK, OUTPUT_BACK + 1]
                   + [RELAY_BACK + r for r in range(4)])
        session = self.drive([
            "start", f"wait {INPUT_POINTS + 7} points", f"wait {RELAY_BACK + 3} recorded",
            f"set {OUTPUT_VOLTS} 12", f"click {OUTPUT_SET}",
            f"wait {OUTPUT_WARNING} outside", f"wait {RATE_WARNING} cannot keep",
            *[f"extent {c} warning" for c in [OUTPUT_WARNING, RATE_WARNING] + statics],
            f"text {OUTPUT_SLIDER}", f"text {OUTPUT_SLIDER + 1}", "close", "exit"], env=env,
            shot="warnings.png")
        extents = session.extents()
        self.assertIsNotNone(extents[0], session)
        self.assertIsNotNone(extents[1], session)
        self.assertEqual(extents[2:], [None] * len(statics), session)
        self.assertEqual(session.text(OUTPUT_SLIDER), "Output points 0")
        self.assertEqual(session.text(OUTPUT_SLIDER + 1), "Output points 1")

    def test_slider_keys_move_by_a_point_and_a_page(self):
        # Arrows a point, Page Up/Down 256 points, Home and End the ends; held at 0..4095;
        # the output follows each key let go, and a set from the slider takes away the
        # warning of what was typed in the volts box before.
        steps = [("pagedown", 256), ("right", 257), ("end", 4095), ("pagedown", 4095),
                 ("right", 4095), ("pageup", 3839), ("left", 3838), ("home", 0),
                 ("pageup", 0), ("left", 0), ("pagedown", 256)]
        script = ["start", f"wait {INPUT_POINTS} points", f"set {OUTPUT_VOLTS + 1} abc",
                  f"click {OUTPUT_SET + 1}", f"wait {OUTPUT_WARNING + 1} not a number"]
        for key, points in steps:
            script += [f"key {OUTPUT_SLIDER + 1} {key}", f"position {OUTPUT_SLIDER + 1}",
                       f"wait {OUTPUT_BACK + 1} , {points} points", f"text {OUTPUT_WARNING + 1}"]
        session = self.drive(script + ["close", "exit"], env=self.scenario("input A0 raw 7"))
        self.assertEqual([int(n) for n in session.starting_with("position")],
                         [points for _, points in steps], session)
        warnings = session.texts(OUTPUT_WARNING + 1)
        self.assertIn("not a number", warnings[0])
        self.assertEqual(warnings[1:], [""] * len(steps), session)
        back = re.fullmatch(r"read back: (\S+) V, 256 points", session.text(OUTPUT_BACK + 1))
        self.assertAlmostEqual(float(back.group(1)), 2560 / 4095 - 5, delta=1e-12)

    def test_the_pointer_outside_the_plot_says_nothing_new(self):
        # On the held chart: the pointer's text is that of the last place inside the plot
        # while the pointer is left, right, above or below it.
        session = self.drive([
            "start", f"wait {INPUT_POINTS} points", f"click {PAUSE}", f"wait {PAUSE} &Go on",
            f"move {CHART} 500 500", f"text {POINTER}",
            *[f"move {CHART} {x} {y}\ntext {POINTER}"
              for x, y in [(3, 500), (999, 500), (500, 2), (500, 999)]],
            f"move {CHART} 600 500", f"text {POINTER}", "close", "exit"],
            env=self.scenario("input A0 raw 7"))
        texts = session.texts(POINTER)
        self.assertRegex(texts[0], r"^\d+\.\d\d s, [-+]\d+\.\d{3} V$")
        self.assertEqual(texts[1:5], [texts[0]] * 4, session)
        self.assertNotEqual(texts[5], texts[0])

    def test_closing_while_recording_asks(self):
        # No keeps the record and the window going; yes stops the record, its rows whole,
        # and closes.
        files = ScenarioFiles(self)
        record = files.path("asked.csv")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} points", f"click {RECORD}",
            f"dialog {windows_path(record)}", f"wait-lines {windows_path(record)} 2",
            "close", "box no", f"text {RECORD}", f"wait-lines {windows_path(record)} 5",
            "close", "box yes", "exit"], env=self.scenario("input A0 raw 7"))
        question = (f"A record is being made to {windows_path(record)}.\\n\\n"
                    "Stop recording and close the panel?")
        self.assertEqual(session.starting_with("messagebox"), [question] * 2, session)
        self.assertEqual(session.text(RECORD), "Stop &recording")
        self.assertEqual(session.starting_with("exit"), ["0"])
        with open(record, encoding="utf-8") as file:
            text = file.read()
        rows = [line.split(",") for line in text.splitlines()]
        self.assertTrue(text.endswith("\n"))
        self.assertGreaterEqual(len(rows), 5)
        self.assertEqual({len(row) for row in rows}, {len(rows[0])}, text)

    def test_a_row_shows_one_reading(self):
        # A noisy input, read slowly: each row's volts are those of the points it shows, as
        # the library converts them (volts and points from one reading of the driver).
        env = self.scenario("latency 100\ninput D0 noise 1 0.5")
        script = ["start", f"wait {INPUT_POINTS + 6} points"]
        for _ in range(3):
            script += [f"wait-change {INPUT_POINTS + 6}", f"text {INPUT_VOLTS + 6}"]
        session = self.drive(script + ["close", "exit"], env=env)
        points = [int(t.split()[0]) for t in session.texts(INPUT_POINTS + 6)[1:]]
        self.assertEqual(session.texts(INPUT_VOLTS + 6),
                         [f"{volts_of_points(n):+.4f} V" for n in points], session)

    def test_a_slow_driver_never_freezes_the_window(self):
        env = self.scenario("latency 500\ninput A0 sensor 31 raw 1000")
        session = self.drive([
            "start", "ping 20",
            # The names come at once, the relays' recorded states with the first reading.
            f"wait {RELAY + 3} relais D", *[f"text {RELAY_BACK + r}" for r in range(4)],
            # The first reading has begun: eight inputs of three calls of half a second each.
            # An output set now goes before the next input's calls, not after the reading.
            "clock", f"set {OUTPUT_VOLTS + 1} 1", f"click {OUTPUT_SET + 1}",
            "ping 20",
            f"wait {OUTPUT_BACK + 1} read back: 1 V", "clock",
            # A relay's recorded state as its set answers, on and off, well before the
            # reading (which would show it too) is done.
            f"click {RELAY + 1}", f"wait {RELAY_BACK + 1} recorded:",
            f"click {RELAY + 1}", f"wait-not {RELAY_BACK + 1} recorded: on",
            f"wait {INPUT_POINTS} 1000 points",
            "ping 10",
            "close", "exit"], env=env, shot="latency_500.png")
        pings = [float(p) for p in session.starting_with("ping")]
        self.assertEqual(len(pings), 3, session)
        # A window that waited on a driver call would answer half a second late at least;
        # half of that tells the two apart on a busy machine too.
        for worst in pings:
            self.assertLess(worst, 250.0, session)
        self.assertEqual([session.texts(RELAY_BACK + r)[0] for r in range(4)], [""] * 4)
        self.assertEqual(session.texts(RELAY_BACK + 1)[1:], ["recorded: on", "recorded: off"])
        # The output: one input's calls and its own, 2 s; after the whole reading, 11 s.
        before, after = session.clocks()
        self.assertLess(after - before, 6000, session)

    def test_the_live_chart_ends_at_the_newest_reading(self):
        # Past its window (10 s), the live chart shows the last 10 s, the newest reading in
        # its last column (how far back the readings go depends on how soon the library
        # loaded: the history's own test holds it to the window).
        # The readings first: on a busy machine the library may load after the chart's first
        # 10 s have gone.
        session = self.drive([
            "start", f"wait {INPUT_POINTS} 1000 points", f"wait-not {CHART} to 10.000 s",
            f"extent-shown {CHART} 0",
            f"extent-shown {CHART} axis", "close", "exit"], env=self.scenario("input A0 raw 1000"))
        found = re.fullmatch(r"Strip chart, (\d+\.\d+) s to (\d+\.\d+) s",
                             session.text(CHART))
        self.assertIsNotNone(found, session)
        shown_from, shown_to = float(found.group(1)), float(found.group(2))
        self.assertGreater(shown_to, 10.0)
        self.assertAlmostEqual(shown_to - shown_from, 10.0, delta=0.0015)
        trace, axes = session.extents()
        self.assertIsNotNone(trace, session)
        self.assertGreaterEqual(trace[2], axes[2] - 1, session)
        # At A0's volts on the -5..+5 V axis, one row of pixels.
        share = (volts_of_points(1000) + 5) / 10
        self.assertAlmostEqual(trace[1], axes[3] - share * (axes[3] - axes[1]), delta=2)
        self.assertEqual(trace[1], trace[3], session)

    def test_an_unplugged_interface_and_a_refused_scenario(self):
        # Unplugged readings are no volts: nothing drawn, on the fixed axis or a fitted one,
        # which keeps the converter's span (the pointer's volts at the middle).
        unplugged = self.drive([
            "start", f"wait {INPUT_VOLTS} no answer", f"text {INPUT_NAME}", f"text {INPUT_POINTS}",
            f"colours {CHART}", f"tick {FIT}", f"colours {CHART}", f"move {CHART} 500 500",
            f"text {POINTER}", "close", "exit"], env=self.scenario("unplug"),
            shot="unplugged.png")
        self.assertEqual(unplugged.text(INPUT_NAME), "the interface does not answer (unplugged?)")
        self.assertEqual(unplugged.text(INPUT_POINTS), "65535 points")
        for counts in unplugged.starting_with("colours"):
            self.assertEqual(counts, " ".join(["0"] * 8), unplugged)
        pointer = re.fullmatch(r"-?\d+\.\d+ s, ([-+]\d+\.\d+) V", unplugged.text(POINTER))
        self.assertIsNotNone(pointer, unplugged)
        self.assertLess(abs(float(pointer.group(1))), 5.0, unplugged)
        refused = self.drive([
            "start", f"wait {SCENARIO} NOT applied", "close", "exit"],
            env=self.scenario("input A0 sine 1 2 3\ninput Q9 constant 1\n"),
            shot="refused_scenario.png")
        self.assertRegex(refused.text(SCENARIO), r"line 2")

    def test_libraries_it_cannot_use(self):
        files = ScenarioFiles(self)
        missing = files.path("nothing_here.dll")
        simulator = os.path.join(wine_runner.BIN, "esaousb.dll")
        cases = [
            (missing, 3, ["nothing_here.dll", "there is no file"]),
            (simulator, 4, ["esaousb.dll", "is not KELDOR_ESAOUSB_FP.dll"]),
            (STUB, 4, ["KELDOR_ESAOUSB_FP.dll", "does not export stdead",
                       "Windows error 127"]),
        ]
        for dll, code, words in cases:
            with self.subTest(dll=dll):
                session = self.drive([f"start --dll {dll}", "exit"])
                boxes = session.starting_with("messagebox")
                self.assertEqual(len(boxes), 1, session)
                for word in words + [f"Exit code {code}."]:
                    self.assertIn(word, boxes[0])
                self.assertEqual(session.starting_with("exit"), [str(code)])

    def test_the_command_line_and_what_it_cannot_read(self):
        # --help shows the usage, every option with what it takes, as the guide lists them.
        shown = self.drive(["start --help", "exit"])
        self.assertEqual(shown.starting_with("exit"), ["0"], shown)
        (usage,) = shown.starting_with("messagebox")
        lines = usage.split("\\n")
        synopsis = re.findall(r"\[(--[a-z]+)(?: ([^\]]+))?\]", lines[0])
        described = [re.match(r"(--[a-z]+)(?: (\S+))?: ", line).groups("")
                     for line in lines[2:]]
        self.assertEqual(synopsis, described, usage)
        self.assertEqual([option for option, _ in described],
                         ["--dll", "--scenario", "--rate", "--separator", "--open", "--help"])
        guide = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                             "user_guide.md")
        with open(guide, encoding="utf-8") as file:
            table = re.search(r"(?ms)^### The panel's command line$(.*?)^#", file.read())
        self.assertIsNotNone(table, "docs/user_guide.md: no section on the panel's command line")
        listed = re.findall(r"(?m)^\| `(--[a-z]+)(?: ([^`]+))?` \|", table.group(1))
        self.assertEqual(listed, described, "the guide's table of the panel's options")
        # What it cannot read: the option, what it takes, then the usage; exit 2, as the
        # probe's.
        rates = "1, 2, 5, 10, 20, 50 or 100"
        for arguments, said in [
                ("--rate 500", f"--rate takes a number of readings a second, {rates}; not '500'."),
                ("--rate 0", f"--rate takes a number of readings a second, {rates}; not '0'."),
                ("--rate 7", f"--rate takes a number of readings a second, {rates}; not '7'."),
                ("--rate 5x", f"--rate takes a number of readings a second, {rates}; not '5x'."),
                ("--separator x", "--separator takes , ; or tab; not 'x'."),
                ("--colour", "--colour is not an option of the panel."),
                ("--open", "--open needs a value."), ("--rate", "--rate needs a value.")]:
            with self.subTest(arguments=arguments):
                session = self.drive([f"start {arguments}", "exit"])
                self.assertEqual(session.starting_with("messagebox"),
                                 [f"panel: {said}\\n\\n{usage}"], session)
                self.assertEqual(session.starting_with("exit"), ["2"])

    def test_the_start_up_message_is_on_the_screen(self):
        # What a person sees: the box's pixels as the X display shows them (xwd), not its
        # text read through window messages: text on the box, not one colour.
        display = Display(self)
        files = ScenarioFiles(self)
        looked = files.path("looked")
        script = files.write("\n".join([
            f"start-quiet --dll {windows_path(files.path('nothing_here.dll'))}", "box-up",
            f"wait-file {windows_path(looked)}", "box", "exit"]) + "\n", "script.txt")
        screen = files.path("screen.xwd")
        env = {"ESAO_WINE_DISPLAY": display.name, "ESAO_WINEPREFIX": PREFIX}
        with wine_runner.OutputFile() as out, wine_runner.OutputFile() as err:
            driver = wine_runner.start(
                os.path.join(wine_runner.BIN, "panel_ui_driver.exe"),
                windows_path(os.path.join(wine_runner.BIN, "panel.exe")), windows_path(script),
                stdout=out.writer, stderr=err.writer, env=env)
            try:
                box = None
                deadline = time.monotonic() + 90
                while box is None and time.monotonic() < deadline and driver.poll() is None:
                    found = re.search(r"(?m)^box-up (-?\d+) (-?\d+) (-?\d+) (-?\d+)\r?$",
                                      out.read().decode("utf-8", "replace"))
                    if found:
                        box = [int(n) for n in found.groups()]
                    else:
                        time.sleep(0.1)
                self.assertIsNotNone(box, out.read())
                # As a person looks: again and again for 10 s, until the box shows something.
                deadline = time.monotonic() + 10
                while True:
                    subprocess.run(["xwd", "-root", "-silent", "-display", display.name, "-out",
                                    screen], check=True, timeout=60)
                    width, height, pixels = xwd_pixels(screen, box)
                    if len(set(pixels)) > 20 or time.monotonic() > deadline:
                        break
                    time.sleep(0.5)
            finally:
                open(looked, "w").close()
                driver.wait(timeout=120)
            said = out.read().decode("utf-8", "replace")
        write_png(os.path.join(SHOTS, "start_up_message.png"), width, height, pixels)
        colours = set(pixels)
        dark = sum(1 for r, g, b in pixels if r + g + b < 3 * 128)
        black = sum(1 for p in pixels if p == (0, 0, 0))
        # A box never painted is black (the X window's own background).
        self.assertLess(black, len(pixels) // 4, (box, black, len(pixels)))
        self.assertGreater(len(colours), 20, (box, len(colours)))
        self.assertGreater(dark, 100, box)
        self.assertIn("there is no file", said)
        self.assertIn("exit 3", said)

    def test_a_library_chosen_from_the_menu(self):
        # The menu's library file, loaded as at start-up: a file that is not ours and one
        # that lacks exports are refused with the same message, and the panel goes on with
        # the library it had; a copy of ours in another folder is taken.
        files = ScenarioFiles(self)
        env = files.env("input A0 raw 1234")
        simulator = os.path.join(wine_runner.BIN, "esaousb.dll")
        copy = files.path("copy")
        os.makedirs(copy)
        for name in ("KELDOR_ESAOUSB_FP.dll", "esaousb.dll"):
            shutil.copy(os.path.join(wine_runner.BIN, name), copy)
        own = windows_path(os.path.join(wine_runner.BIN, "KELDOR_ESAOUSB_FP.dll"))
        # The menu's item chosen: the command it sends the window. Typed keys (Alt+F, then L)
        # need the panel in front, which a loaded machine does not always give in time.
        choose = [f"menu {MENU_LIBRARY}"]
        loaded = [f"wait {LIBRARY} Library: ", f"wait-not {INPUT_NAME} waiting",
                  f"wait {INPUT_POINTS} 1234 points"]
        # Before the copy loads, A0 changes: the chart then draws what the copy reads from its
        # own start, and nothing of the readings before it (whose times ran from another
        # start), on the fixed axis a constant's one row of pixels.
        scenario = windows_path(env["ESAOUSB_SIM_SCENARIO"])
        session = self.drive(
            ["start", f"wait {INPUT_POINTS} 1234 points", f"text {LIBRARY}"]
            + choose + [f"dialog {windows_path(simulator)}", "box"] + loaded
            + choose + [f"dialog {windows_path(STUB)}", "box"] + loaded
            + [f"write {scenario} input A0 raw 3000\\n"]
            + choose + [f"dialog {windows_path(os.path.join(copy, 'KELDOR_ESAOUSB_FP.dll'))}",
                        f"wait {LIBRARY} \\copy\\KELDOR_ESAOUSB_FP.dll"]
            + loaded[1:2] + [f"wait {INPUT_POINTS} 3000 points", f"text {DRIVER}",
                             f"extent-shown {CHART} 0", "close", "exit"], env=env,
            shot="library_chosen.png")
        boxes = session.starting_with("messagebox")
        self.assertEqual(len(boxes), 2, session)
        for box, words in zip(boxes, [["esaousb.dll", "is not KELDOR_ESAOUSB_FP.dll"],
                                      ["KELDOR_ESAOUSB_FP.dll", "does not export stdead",
                                       "Windows error 127"]]):
            for word in words + ["The panel cannot use the library",
                                 f"It goes on with {own}."]:
                self.assertIn(word, box)
        libraries = session.texts(LIBRARY)
        self.assertIn(own, libraries[0])
        # Back on its own library after each refusal, then on the copy.
        self.assertEqual(libraries[1], libraries[0])
        self.assertEqual(libraries[2], libraries[0])
        self.assertIn("\\copy\\KELDOR_ESAOUSB_FP.dll", libraries[3])
        # With the driver beside the copy.
        self.assertIn("\\copy\\esaousb.dll", session.text(DRIVER))
        (trace,) = session.extents()
        self.assertIsNotNone(trace, session)
        self.assertLessEqual(trace[3] - trace[1], 1, session)
        self.assertEqual(session.starting_with("exit"), ["0"])

    def test_controls_show_what_a_library_loaded_again_holds(self):
        # A library refused from the menu: the panel loads its own again, whose outputs are
        # at 0 and relays off; the sliders, volts boxes and relay ticks then say so too.
        session = self.drive([
            "start", f"wait {INPUT_POINTS} points", f"slider {OUTPUT_SLIDER} 2048",
            f"wait {OUTPUT_BACK} 2048 points", f"text {OUTPUT_VOLTS}",
            f"set {OUTPUT_VOLTS + 1} 2,5",
            f"click {OUTPUT_SET + 1}", f"wait {OUTPUT_BACK + 1} read back: 2.5 V",
            f"click {RELAY + 2}", f"wait {RELAY_BACK + 2} recorded: on",
            f"menu {MENU_LIBRARY}", f"dialog {windows_path(STUB)}", "box",
            f"wait {RELAY_BACK + 2} recorded: off", f"position {OUTPUT_SLIDER}",
            f"position {OUTPUT_SLIDER + 1}", f"checked {RELAY + 2}", f"text {OUTPUT_VOLTS}",
            f"text {OUTPUT_VOLTS + 1}", f"text {OUTPUT_POINTS}", "close", "exit"],
            env=self.scenario("input A0 raw 1"))
        self.assertEqual(session.starting_with("position"), ["0", "0"], session)
        self.assertEqual(session.starting_with("checked"), ["0"])
        # The boxes: the volts the slider sent (output 0), typed (output 1), then nothing.
        self.assertEqual(session.texts(OUTPUT_VOLTS), [repr(20480 / 4095), ""], session)
        self.assertEqual(session.text(OUTPUT_VOLTS + 1), "")
        self.assertEqual(session.text(OUTPUT_POINTS), "0 points")

    def test_french_texts_under_a_french_locale(self):
        files = ScenarioFiles(self)
        env = files.env("input A0 sensor 18 raw 2048\ninput A1 raw 100",
                        LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        record = files.path("enregistrement.csv")
        # The separator as a French spreadsheet wants it (the default follows the user's
        # locale settings, which under Wine the tests running at once share).
        session = self.drive([
            "start --separator ;", f"wait {INPUT_POINTS} 2048 points",
            f"text {INPUTS_HEADING}", f"text {RELAY_BACK}", f"text {PAUSE}", f"text {DRIVER}",
            f"text {INPUT_NAME}",
            f"click {RECORD}", f"dialog {windows_path(record)}", f"wait-lines {windows_path(record)} 2",
            f"click {RECORD}", f"wait {RECORD} &Enregistrer", "close", "exit"],
            env=env, shot="french.png")
        # A record for a spreadsheet set to a decimal comma: semicolons and decimal commas,
        # as probe watch --csv --separator ';' writes.
        with open(record, encoding="utf-8") as file:
            lines = file.read().splitlines()
        self.assertEqual(lines[0], ";".join(["time_s"] + [f"{label}_V" for label in LABELS]
                                            + LOG_COLUMNS))
        cells = lines[1].split(";")
        self.assertRegex(cells[0], r"^\d+,\d{3}$")
        watched = probe("watch", "--csv", "--separator", ";", "--count", "1", env=env)
        self.assertEqual(watched.code, 0, watched)
        # The scripted inputs (the others move, or carry noise of their own in each process).
        self.assertEqual(cells[1:3], watched.out.splitlines()[1].split(";")[1:3])
        self.assertIn(",", cells[1])
        self.assertEqual(session.text(INPUTS_HEADING), "Entrées analogiques (cocher pour tracer)")
        self.assertEqual(session.text(RELAY_BACK), "mémorisé : arrêt")
        self.assertEqual(session.text(PAUSE), "&Pause")
        self.assertRegex(session.text(DRIVER), r"^Pilote \(le simulateur\) : ")
        self.assertRegex(session.text(INPUT_NAME), r"^code 18 : A0 Thermomètre")

    def test_a_record_in_the_users_locale_from_its_own_start(self):
        # No separator named: the record follows the user's decimal sign (commas and
        # semicolons in French, points and commas in English), and its times count from the
        # moment recording began, 2 s after the panel's start. The locale lives in the Wine
        # prefix's registry, which every panel in the prefix rewrites as it starts, so the two
        # run one after the other in a prefix of this test's own.
        files = ScenarioFiles(self)
        prefix = PREFIX + "-locale"
        # The settings a panel leaves: this prefix's own, so made by this test's panels alone.
        settings = os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming",
                                "KELDOR_ESAOUSB_FP", "panel.ini")
        for old in glob.glob(settings):
            os.remove(old)
        for lang, separator, decimal in [("en_US.UTF-8", ",", "."), ("fr_FR.UTF-8", ";", ",")]:
            with self.subTest(lang=lang):
                env = files.env("input A0 raw 2048", LANG=lang, LC_ALL=lang)
                record = files.path(f"record_{lang}.csv")
                # In English at the slowest rate offered, one reading a second.
                slow = separator == ","
                session = self.drive([
                    "start", f"wait {INPUT_POINTS} 2048 points",
                    *([f"select {RATE} 0"] if slow else []), "sleep 2000",
                    f"click {RECORD}", f"dialog {windows_path(record)}",
                    f"wait-lines {windows_path(record)} 4", "close", "exit"],
                    env=env, prefix=prefix, settings="profile")
                self.assertEqual(session.starting_with("exit"), ["0"])
                with open(record, encoding="utf-8") as file:
                    rows = [line.split(separator) for line in file.read().splitlines()]
                self.assertEqual(rows[0], ["time_s"] + [f"{label}_V" for label in LABELS]
                                 + LOG_COLUMNS)
                self.assertIn(decimal, rows[1][1])
                self.assertAlmostEqual(float(rows[1][1].replace(",", ".")),
                                       volts_of_points(2048), places=12)
                seconds = [float(row[0].replace(",", ".")) for row in rows[1:]]
                self.assertRegex(rows[1][0], rf"^\d+{re.escape(decimal)}\d{{3}}$")
                self.assertEqual(seconds, sorted(seconds))
                self.assertGreaterEqual(seconds[0], 0)
                self.assertLess(seconds[0], 2.0, rows[:3])
                gaps = sorted(b - a for a, b in zip(seconds, seconds[1:]))
                # Readings come late on a busy machine, never early: at 1 a second, no two
                # of three come a tenth of a second apart as at 10 a second.
                if slow:
                    self.assertGreater(gaps[-1], 0.5, rows)
        # The window's place and size, and the rate: each key once, a number.
        (path,) = glob.glob(settings)
        with open(path, "rb") as file:
            data = file.read()
        text = data.decode("utf-16") if data[:2] == b"\xff\xfe" else data.decode("latin-1")
        for key in ("left", "top", "width", "height", "rate"):
            self.assertEqual(len(re.findall(rf"(?m)^{key}=-?\d+\r?$", text)), 1, (key, text))
        self.assertIn("rate=10", text)

    def test_shortcuts_zoom_pan_pointer_and_a_saved_png(self):
        # One run of the panel, a person's session: the shortcuts (chosen from the panel's
        # accelerator table as a typed Ctrl+key is), then a record opened, looked at with the wheel, a drag and the mouse
        # pointer, and its view saved as a PNG.
        files = ScenarioFiles(self)
        env = files.env("input A0 raw 3000")
        record = files.write("time_s;A0_V;C1_V\n0,000;-4,5;3\n1,500;4,5;-3\n3,250;0;0\n",
                             "watch.csv")
        made = files.path("made.csv")
        png = files.path("view.png")
        opened = "Strip chart, -0.065 s to 3.315 s"  # the whole record, 2 % room each end
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 3000 points",
            "accel ctrl+p", f"wait {PAUSE} &Go on", "accel ctrl+p", f"wait {PAUSE} &Pause",
            "accel ctrl+r", f"dialog {windows_path(made)}", f"wait {STATUS} Recording to",
            f"wait-lines {windows_path(made)} 2", "accel ctrl+r", f"wait {RECORD} &Record",
            "accel ctrl+o", f"dialog {windows_path(record)}", f"wait {STATUS} Opened",
            f"wait {CHART} {opened}", f"size {CHART}",
            # The pointer at a quarter, half and three quarters of the width, then high and
            # low at the middle (places in thousandths of the chart's size).
            f"move {CHART} 250 500", f"text {POINTER}", f"move {CHART} 500 500", f"text {POINTER}",
            f"move {CHART} 750 500", f"text {POINTER}", f"move {CHART} 500 250", f"text {POINTER}",
            f"move {CHART} 500 750", f"text {POINTER}",
            # The wheel away from the user zooms in around the pointer; a drag to the left
            # shows later times.
            f"wheel {CHART} 120 500 500", f"wait-change {CHART}",
            f"drag {CHART} 500 250 500", f"wait-change {CHART}",
            # The pointer on each trace as drawn: the panel says the trace's value there.
            f"point-at {CHART} 0 250", f"text {POINTER}", f"point-at {CHART} 5 600",
            f"text {POINTER}",
            "accel ctrl+s", f"dialog {windows_path(png)}", f"wait {STATUS} Saved",
            f"png-colours {windows_path(png)}", "close", "exit"], env=env,
            shot="zoomed_and_panned.png")
        self.assertEqual(session.starting_with("exit"), ["0"])
        with open(made, encoding="utf-8") as file:
            self.assertEqual(file.readline().strip(), ",".join(
                ["time_s"] + [f"{label}_V" for label in LABELS] + LOG_COLUMNS))
        width, height = (int(n) for n in session.starting_with("size")[0].split())

        def span(text):
            found = re.fullmatch(r"Strip chart, (-?\d+\.\d+) s to (-?\d+\.\d+) s", text)
            self.assertIsNotNone(found, text)
            return float(found.group(1)), float(found.group(2))

        shown = [span(t) for t in session.texts(CHART)]
        self.assertEqual(shown[0], (-0.065, 3.315))
        zoomed, panned = shown[1], shown[2]
        # The wheel: a fifth less time, around the pointer's time (the middle of the width).
        pointer = [re.fullmatch(r"(-?\d+\.\d+) s, ([-+]\d+\.\d+) V", t)
                   for t in session.texts(POINTER)]
        self.assertTrue(all(pointer), session.texts(POINTER))
        times = [float(m.group(1)) for m in pointer]
        volts = [float(m.group(2)) for m in pointer]
        self.assertAlmostEqual(zoomed[1] - zoomed[0], 0.8 * 3.38, delta=0.003)
        self.assertGreater(zoomed[0], -0.065)
        self.assertLess(zoomed[1], 3.315)
        middle = times[1]
        share = (middle + 0.065) / 3.38
        self.assertAlmostEqual((middle - zoomed[0]) / (zoomed[1] - zoomed[0]), share, delta=0.01)
        # The drag: the same span, later by the quarter width dragged.
        self.assertAlmostEqual(panned[1] - panned[0], zoomed[1] - zoomed[0], delta=0.003)
        self.assertGreater(panned[0], zoomed[0] + 0.1 * (zoomed[1] - zoomed[0]))
        # The pointer: times across the width evenly spaced inside what is shown, and the
        # volts high at the top, low at the bottom, on the -5..+5 V axis.
        self.assertTrue(-0.065 < times[0] < times[1] < times[2] < 3.315, times)
        self.assertAlmostEqual(times[1] - times[0], times[2] - times[1], delta=0.025)
        self.assertEqual(times[3], times[4])
        self.assertTrue(5 > volts[3] > 0 > volts[4] > -5, volts)
        # On a trace, the volts said are the record's value at the time said (the record's
        # straight lines between its rows; a pixel is about 0.02 V, 0.005 s).
        self.assertEqual(len(session.starting_with("point-at")), 2, session)
        self.assertNotIn("none", session.starting_with("point-at"))
        for (t, v), values in zip(
                [(times[k], volts[k]) for k in (5, 6)], [(-4.5, 4.5, 0), (3, -3, 0)]):
            expected = float(straight_line_at(t, (0, 1.5, 3.25), values))
            self.assertAlmostEqual(v, expected, delta=0.15, msg=f"at {t} s")
        # The PNG: the chart's width, and its height with a line of legend under it for each
        # shown trace; each shown trace in its colour and no other.
        with open(png, "rb") as file:
            head = file.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        png_width, png_height = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
        self.assertEqual(png_width, width)
        self.assertGreater(png_height, height + 20)
        self.assertLess(png_height, height + 120)
        counts = [int(n) for n in session.starting_with("png-colours")[0].split()]
        self.assertEqual(counts[:2], [png_width, png_height])
        for i, n in enumerate(counts[2:]):
            if i in (0, 5):
                self.assertGreater(n, 20, f"{LABELS[i]}: {counts}")
            else:
                self.assertEqual(n, 0, f"{LABELS[i]}: {counts}")

    def test_a_pause_keeps_the_readings(self):
        # A0 steps from 1000 to 3000 points while the chart is paused: back on the live
        # chart, the step is drawn where it came, not as a slope across the pause, as if
        # nothing had been read meanwhile.
        files = ScenarioFiles(self)
        env = files.env("input A0 raw 1000")
        scenario = windows_path(env["ESAOUSB_SIM_SCENARIO"])
        png = files.path("after_the_pause.png")
        session = self.drive([
            # A0 alone on the chart, which no other trace covers.
            "start", *[f"click {INPUT_SHOW + i}" for i in range(1, 8)],
            f"wait {INPUT_POINTS} 1000 points", f"command {PAUSE}", "sleep 1000",
            f"write {scenario} input A0 raw 3000\\n", f"wait {INPUT_POINTS} 3000 points",
            # Go on, and the chart as it then is, saved (drawn anew, as a PNG).
            "sleep 1500", f"command {PAUSE}", f"text {PAUSE}", "accel ctrl+s",
            f"dialog {windows_path(png)}", f"wait {STATUS} Saved", f"text {CHART}",
            f"png-profile 0 {windows_path(png)}", f"size {CHART}", "close", "exit"], env=env,
            shot="pause_keeps_the_readings.png")
        self.assertEqual(session.text(PAUSE), "&Pause")
        self.assertEqual(session.text(CHART), "Strip chart, 0.000 s to 10.000 s", session)
        rows = [int(y) for y in session.starting_with("png-profile")[0].split()]
        # The chart's part of the PNG, above its legend (whose swatch has A0's colour too).
        chart_height = int(session.starting_with("size")[0].split()[1])
        drawn = [y for y in rows if 0 <= y < chart_height]
        self.assertGreater(len(drawn), 50, session)
        low, high = max(drawn), min(drawn)  # rows count from the top
        between = [y for y in drawn if high + 2 < y < low - 2]
        # Readings 0.1 s apart are some five columns apart on a 10 s chart, joined by a
        # straight line: the step takes one such gap (two on a busy machine); the pause of
        # 2.5 s at least, over a hundred columns.
        self.assertLessEqual(len(between), 15, rows)

    def test_keys_on_the_live_and_the_held_chart(self):
        # The arrows pan by a tenth and zoom by a fifth around the middle of what is shown:
        # on a live chart, of the live view (20 s here), which they hold first. Pause and
        # Live let go of a held view. The driver answers slowly, so that no reading moves the
        # live view meanwhile: it stays at 0..20 s.
        def shown(span):
            return f"Strip chart, {span[0]:.3f} s to {span[1]:.3f} s"

        steps = [
            ("key up", (2, 18)), ("key down", (0, 20)), ("key right", (2, 22)),
            ("key left", (0, 20)), ("key up", (2, 18)), ("command pause", (0, 20)),
            ("key down", (-2.5, 22.5)), ("key left", (-5, 20)), ("command live", (0, 20)),
            ("key left", (-2, 18)), ("key right", (0, 20)), ("command live", (0, 20)),
            ("key right", (2, 22)),
        ]
        # The default rate (a rate the list lacks is refused on the command line); the chart
        # is drawn once at its first window before another is chosen.
        script = ["start", f"text {RATE}", f"extent {CHART} 0", f"text {CHART}",
                  f"select {WINDOW} 1", f"extent {CHART} 0", f"text {CHART}"]
        for step, _ in steps:
            kind, what = step.split()
            script += ([f"key {CHART} {what}"] if kind == "key" else
                       [f"command {PAUSE if what == 'pause' else LIVE}", f"extent {CHART} 0"])
            script += [f"text {CHART}", f"text {PAUSE}"]
        # The wheel holds a live chart too, and zooms by a fifth.
        script += [f"command {LIVE}", f"wheel {CHART} 120 500 500",
                   f"extent {CHART} 0", f"text {CHART}", f"text {PAUSE}"]
        session = self.drive(script + ["close", "exit"],
                             env=self.scenario("latency 500\ninput A0 raw 1000"))
        self.assertEqual(session.text(RATE), "10/s")
        self.assertEqual(session.texts(CHART)[:-1],
                         [shown((0, 10)), shown((0, 20))] + [shown(span) for _, span in steps],
                         session)
        wheeled = re.fullmatch(r"Strip chart, (-?\d+\.\d+) s to (-?\d+\.\d+) s",
                               session.texts(CHART)[-1])
        self.assertAlmostEqual(float(wheeled.group(2)) - float(wheeled.group(1)), 16, delta=0.002)
        self.assertEqual(session.texts(PAUSE)[-1], "&Go on")
        held = [not step.startswith("command") for step, _ in steps]
        self.assertEqual(session.texts(PAUSE)[:-1],
                         ["&Go on" if h else "&Pause" for h in held], session)

    # ---- the tools of an experiment ---------------------------------------------------------

    def test_units_in_the_rows_the_chart_the_record_and_the_settings(self):
        # A thermometer on A0 (°C = 100 × volts - 50.5) and a pH meter on A1, typed in the
        # Units menu's dialog: each row's value in its unit, an axis per unit on the chart
        # (the first one's unit under the pointer), the record's unit columns after the
        # volts; kept in the settings, and back to volts with the dialog's Volts.
        files = ScenarioFiles(self)
        env = files.env("input A0 sensor 18 raw 3000\ninput A1 raw 1000")
        settings, record = files.path("panel.ini"), files.path("units.csv")
        v0, v1 = volts_of_points(3000), volts_of_points(1000)
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 3000 points",
            # What cannot be a scale is said in the dialog, which stays.
            f"menu {MENU_UNIT}", f"fill {UNITS_QUANTITY} temperature", f"fill {UNITS_UNIT} °C",
            f"fill {UNITS_A} abc", f"press {DIALOG_OK}", f"dtext {UNITS_PROBLEM}",
            f"fill {UNITS_A} 0", f"press {DIALOG_OK}", f"dtext {UNITS_PROBLEM}",
            f"fill {UNITS_A} 100", f"fill {UNITS_UNIT} deg_C", f"press {DIALOG_OK}",
            f"dtext {UNITS_PROBLEM}", f"fill {UNITS_UNIT} °C", f"fill {UNITS_B} -50,5",
            f"dtext {UNITS_NOW}", f"press {DIALOG_OK}", f"dialog-gone {UNITS_PROBLEM}",
            f"wait {INPUT_VALUE} °C", f"text {STATUS}",
            *set_unit(1, "pH", "pH", "2.8"), f"wait {INPUT_VALUE + 1} pH",
            f"text {INPUT_VALUE + 2}", f"extent-shown {CHART} 1", f"extent-shown {CHART} axis",
            f"move {CHART} 500 500", f"text {POINTER}",
            f"click {RECORD}", f"dialog {windows_path(record)}",
            f"wait-lines {windows_path(record)} 3", f"click {RECORD}", f"wait {RECORD} &Record",
            "close", "exit"], env=env, settings=settings, shot="units.png")
        self.assertEqual(session.starting_with("dtext"), [
            f'{UNITS_PROBLEM} a "abc" is not a number',
            f"{UNITS_PROBLEM} a = 0 would turn every reading into b",
            f"{UNITS_PROBLEM} Unit may not hold a comma, a semicolon, a quote or a line end "
            "(nor _ in a unit)",
            f"{UNITS_NOW} Now: {v0:+.4f} V gives {100 * v0 - 50.5:+.2f} °C"])
        self.assertEqual(session.text(STATUS), "A0: temperature in °C = 100 × volts - 50.5")
        self.assertEqual(session.text(INPUT_VALUE), f"{100 * v0 - 50.5:+.2f} °C")
        self.assertEqual(session.text(INPUT_VALUE + 1), f"{2.8 * v1:+.4f} pH")
        self.assertEqual(session.text(INPUT_VALUE + 2), "")  # B0 in volts
        # A1 alone on the pH axis, drawn in its colour right of the plot; the pointer in the
        # first axis' unit, A0's.
        a1, axes = session.extents()
        self.assertGreater(a1[2], axes[2], session)
        self.assertRegex(session.text(POINTER), r"^\d+\.\d+ s, [-+]\d+\.\d+ °C$")
        with open(record, encoding="utf-8") as file:
            rows = [line.split(",") for line in file.read().splitlines()]
        self.assertEqual(rows[0], ["time_s"] + [f"{label}_V" for label in LABELS]
                         + ["A0_temperature_°C", "A1_pH_pH"] + LOG_COLUMNS)
        for row in rows[1:]:
            self.assertEqual(float(row[9]), 100 * float(row[1]) - 50.5, row)
            self.assertEqual(float(row[10]), 2.8 * float(row[2]), row)
        text = read_settings(settings)
        self.assertIn("A0_unit=°C", text)
        self.assertIn("A0_b=-50.5", text)
        # Kept: a new panel shows them at once; the dialog's Volts puts A0 back in volts.
        again = self.drive([
            "start", f"wait {INPUT_VALUE} °C", f"wait {INPUT_VALUE + 1} pH",
            f"menu {MENU_UNIT}", f"press {UNITS_VOLTS}", f"dialog-gone {UNITS_PROBLEM}",
            f"wait-not {INPUT_VALUE} °C", f"text {STATUS}", "close", "exit"],
            env=env, settings=settings)
        self.assertEqual(again.text(INPUT_VALUE), "")
        self.assertEqual(again.text(STATUS), "A0: in volts")
        text = read_settings(settings)
        self.assertNotIn("A0_unit", text)
        self.assertIn("A1_unit=pH", text)

    def test_units_with_an_unplugged_and_a_slow_interface(self):
        # Unplugged (in French, the settings an older panel wrote in ANSI): the row has no
        # value and the record's unit cell says so, as its volts cannot. Slow (half a
        # second a driver call): the dialog shows no reading before the first one comes,
        # and sets the unit without waiting on the driver.
        files = ScenarioFiles(self)
        settings, record = files.path("old.ini"), files.path("unplugged.csv")
        with open(settings, "wb") as file:
            file.write("[units]\r\nA0_quantity=température\r\nA0_unit=°C\r\nA0_a=100\r\n"
                       "A0_b=0\r\n".encode("cp1252"))
        french = dict(LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        unplugged = self.drive([
            "start --separator ;", f"wait {INPUT_VOLTS} pas de réponse",
            f"text {INPUT_VALUE}", f"click {RECORD}", f"dialog {windows_path(record)}",
            f"wait-lines {windows_path(record)} 2", f"click {RECORD}",
            f"wait {RECORD} &Enregistrer",
            f"menu {MENU_UNIT}", f"fill {UNITS_A} 1,5,5", f"press {DIALOG_OK}",
            f"dtext {UNITS_PROBLEM}", f"dtext {UNITS_NOW}",
            "shot " + windows_path(os.path.join(SHOTS, "units_dialog_french.png")),
            "press 2", f"dialog-gone {UNITS_PROBLEM}", "close", "exit"],
            env=self.scenario("unplug", **french), settings=settings)
        self.assertEqual(unplugged.text(INPUT_VALUE), "")
        self.assertEqual(unplugged.starting_with("dtext"), [
            f"{UNITS_PROBLEM} a « 1,5,5 » n'est pas un nombre", f"{UNITS_NOW} "])
        with open(record, encoding="utf-8") as file:
            rows = [line.split(";") for line in file.read().splitlines()]
        unit = -1 - len(LOG_COLUMNS)
        self.assertEqual(rows[0][unit], "A0_température_°C")
        self.assertEqual(rows[1][unit], "unplugged")
        self.assertIn("A0_unit=°C", read_settings(settings))
        slow = self.drive([
            "start", *set_unit(2, "pH", "pH", "2.8")[:-2], f"dtext {UNITS_NOW}", "ping 10",
            f"press {DIALOG_OK}", f"dialog-gone {UNITS_PROBLEM}", "ping 10",
            f"text {STATUS}"],  # not closed: a slow driver's reading would hold it seconds
            env=self.scenario("latency 500\ninput B0 raw 1000"))
        self.assertEqual(slow.starting_with("dtext"), [f"{UNITS_NOW} "])
        for worst in slow.starting_with("ping"):
            self.assertLess(float(worst), 250.0, slow)
        self.assertEqual(slow.text(STATUS), "B0: pH in pH = 2.8 × volts")

    def test_cursors_read_the_readings_between_them(self):
        # A record opened: the cursors stand in the middle third, each on a reading; dragged
        # by their lines (cursor 2 before cursor 1), each shows the record's values at its
        # time, their difference, and min, max, mean and RMS of the readings between.
        files = ScenarioFiles(self)
        times = [round(i * 0.05, 3) for i in range(41)]
        a0 = [round(3 * math.sin(3 * t), 4) for t in times]
        record = files.write("time_s,A0_V,B1_V\n" + "".join(
            f"{t:.3f},{v},1.5\n" for t, v in zip(times, a0)), "sine.csv")
        session = self.drive([
            f"start --open {windows_path(record)}", f"wait {STATUS} Opened",
            # (The readout is written as the chart is drawn: the extent's capture has it
            # drawn first.)
            "accel ctrl+k", f"wait {CURSOR_READOUT} Cursor 1", f"text {STATUS}",
            f"grab {CHART} cursor1 250 500", f"grab {CHART} cursor2 120 500",
            f"extent-shown {CHART} cursor1", f"text {CURSOR_READOUT}",
            # A drag elsewhere pans, and leaves the cursors where they stand.
            f"drag {CHART} 700 650 500", f"wait-change {CHART}", f"text {CURSOR_READOUT}",
            "close", "exit"], shot="cursors.png")
        self.assertEqual(len(session.starting_with("grab")), 2, session)
        self.assertNotIn("none", session.starting_with("grab"))
        self.assertIn("Drag a cursor's line", session.text(STATUS))
        first, moved, panned = [readout(t) for t in session.texts(CURSOR_READOUT)]
        # In the middle third of -0.05..2.05 s, on readings.
        self.assertEqual(first[0], (0.65, 1.35, 0.7))
        self.assertEqual(first[1], "\tat 1\tat 2\t2 - 1\tmin\tmax\tmean\tRMS")
        self.assertEqual(panned, moved)
        (t1, t2, difference), _, rows = moved
        self.assertIn(t1, times)
        self.assertIn(t2, times)
        self.assertLess(t2, t1)
        self.assertAlmostEqual(difference, t2 - t1, places=9)
        for label, values in [("A0 V", a0), ("B1 V", [1.5] * len(times))]:
            with self.subTest(label=label):
                volts = [watched(v) for v in values]
                at1, at2 = volts[times.index(t1)], volts[times.index(t2)]
                between = [v for t, v in zip(times, volts) if t2 <= t <= t1]
                expected = [at1, at2, at2 - at1, min(between), max(between),
                            sum(between) / len(between),
                            math.sqrt(sum(v * v for v in between) / len(between))]
                self.assertEqual(rows[label], [signed(v, 4) for v in expected])
        self.assertEqual(set(rows), {"A0 V", "B1 V"})

    def test_cursors_on_the_live_chart_unplugged_and_slow(self):
        # Live, the cursors hold the chart (as a zoom does). Unplugged (in French): every
        # value is none. Slow: they show before the first reading, the window answering.
        unplugged = self.drive([
            "start", f"wait {INPUT_VOLTS} pas de réponse", f"text {PAUSE}", "accel ctrl+k",
            f"wait {PAUSE} &Reprendre", f"wait {CURSOR_READOUT} Curseur 1", "close", "exit"],
            env=self.scenario("unplug", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8"),
            shot="cursors_unplugged_french.png")
        self.assertEqual(unplugged.texts(PAUSE), ["&Pause", "&Reprendre"])
        _, header, rows = readout(unplugged.text(CURSOR_READOUT))
        # The times with the French decimal comma.
        self.assertRegex(unplugged.text(CURSOR_READOUT), r"^Curseur 1 : \d+,\d{3} s")
        self.assertEqual(header, "\tà 1\tà 2\t2 - 1\tmin\tmax\tmoyenne\tRMS")
        self.assertEqual(list(rows), [f"{label} V" for label in LABELS])
        for cells in rows.values():
            self.assertEqual(cells, ["-"] * 7)
        slow = self.drive(["start", "accel ctrl+k", "ping 10", f"wait {CURSOR_READOUT} Cursor 1"],
                          env=self.scenario("latency 500"))
        (t1, t2, _), _, rows = readout(slow.text(CURSOR_READOUT))
        self.assertLess(t1, t2)
        self.assertEqual(list(rows), [f"{label} V" for label in LABELS])
        self.assertLess(float(slow.starting_with("ping")[0]), 250.0, slow)

    def test_units_and_cursors_write_the_french_decimal_comma(self):
        # In French, a thermometer on A0 (°C = 100 × volts - 50,5): the dialog's reading now,
        # the row's value and the cursors' readout on the held live chart all write their
        # numbers with the decimal comma, as the user's spreadsheet reads them when pasted.
        v0 = volts_of_points(3000)
        celsius = 100 * v0 - 50.5
        session = self.drive([
            "start", f"wait {INPUT_POINTS} 3000 points",
            f"menu {MENU_UNIT}", f"fill {UNITS_QUANTITY} température", f"fill {UNITS_UNIT} °C",
            f"fill {UNITS_A} 100", f"fill {UNITS_B} -50,5", f"dtext {UNITS_NOW}",
            f"press {DIALOG_OK}", f"dialog-gone {UNITS_PROBLEM}", f"wait {INPUT_VALUE} °C",
            f"text {INPUT_VALUE}", "accel ctrl+k", f"wait {CURSOR_READOUT} A0 °C",
            f"text {CURSOR_READOUT}", "close", "exit"],
            env=self.scenario("input A0 raw 3000", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8"))
        comma = lambda text: text.replace(".", ",")  # noqa: E731
        self.assertEqual(session.starting_with("dtext"), [
            f"{UNITS_NOW} Maintenant : {comma(signed(v0, 4))} V donne "
            f"{comma(signed(celsius, 2))} °C"])
        self.assertEqual(session.text(INPUT_VALUE), f"{comma(signed(celsius, 2))} °C")
        _, _, rows = readout(session.text(CURSOR_READOUT))
        value = comma(signed(celsius, 2))
        self.assertEqual(rows["A0 °C"], [value, value, "+0,00", value, value, value,
                                         comma(signed(abs(celsius), 2))])
        for label, cells in rows.items():
            with self.subTest(label=label):
                self.assertNotIn(".", "".join(cells))
                self.assertRegex("\t".join(cells), r",\d")

    def test_an_input_against_an_output_live(self):
        # C1 wired to output 1, the output set in steps from -3 to +3 V: against the output,
        # C1's readings lie on the diagonal of the -5..+5 V axes, from (-3, -3) to (3, 3).
        # (The chart's name follows what it draws once it has drawn it.)
        script = ["start", f"wait {INPUT_POINTS} points", f"command {X_OUTPUT + 1}",
                  f"wait {CHART} XY chart"]
        for volts in [-3, -1, 1, 3]:
            script += [f"set {OUTPUT_VOLTS + 1} {volts}", f"click {OUTPUT_SET + 1}",
                       f"wait {OUTPUT_BACK + 1} read back: {volts} V",
                       f"wait {INPUT_POINTS + 5} {round((volts + 5) * 409.5)} points"]
        script += [f"extent-shown {CHART} 5", f"extent-shown {CHART} axis", f"move {CHART} 500 500",
                   f"text {POINTER}", f"shot {windows_path(os.path.join(SHOTS, 'xy_live.png'))}",
                   f"command {X_TIME}", f"wait {CHART} Strip chart", "close", "exit"]
        session = self.drive(script, env=self.scenario("input C1 follows output 1"))
        self.assertEqual(session.texts(CHART)[0],
                         "XY chart against output 1 (V), readings from 0.000 s to 10.000 s")
        self.assertRegex(session.texts(CHART)[1], r"^Strip chart, ")
        trace, axes = session.extents()
        width, height = axes[2] - axes[0], axes[3] - axes[1]
        # -3 V at a fifth of each axis from its low end, +3 V a fifth from its high end (a
        # dot is 3 pixels; a reading caught between the output's set and its read-back lies
        # inside the same corners).
        self.assertAlmostEqual(trace[0], axes[0] + width / 5, delta=3)
        self.assertAlmostEqual(trace[2], axes[0] + width * 4 / 5, delta=3)
        self.assertAlmostEqual(trace[1], axes[1] + height / 5, delta=3)
        self.assertAlmostEqual(trace[3], axes[1] + height * 4 / 5, delta=3)
        self.assertRegex(session.text(POINTER), r"^[-+]\d\.\d{3} V, [-+]\d\.\d{3} V$")

    def test_an_input_against_another_from_a_record(self):
        # A record of A0 rising from -4 to 4 V and B1 = A0 squared / 4: B1 against A0 is a
        # parabola over A0's span and B1's, A0 itself not drawn. A channel the record has
        # no readings of is said, and nothing is drawn.
        files = ScenarioFiles(self)
        a0 = [-4 + 0.1 * i for i in range(81)]
        record = files.write("time_s,A0_V,B1_V\n" + "".join(
            f"{i * 0.1:.3f},{v:.4f},{v * v / 4:.4f}\n" for i, v in enumerate(a0)), "curve.csv")
        session = self.drive([
            f"start --open {windows_path(record)}", f"wait {STATUS} Opened",
            f"command {X_INPUT}", f"wait {CHART} XY chart", f"extent-shown {CHART} 3",
            f"extent-shown {CHART} axis",
            f"colours {CHART}", f"shot {windows_path(os.path.join(SHOTS, 'xy_record.png'))}",
            f"command {X_INPUT + 7}", f"text {STATUS}", f"wait {CHART} against D1",
            f"colours {CHART} none",
            f"command {X_OUTPUT}", f"text {STATUS}", "close", "exit"])
        self.assertRegex(session.texts(CHART)[0],
                         r"^XY chart against A0 \(V\), readings from -0\.\d+ s to 8\.\d+ s$")
        parabola, axes = session.extents()
        width, height = axes[2] - axes[0], axes[3] - axes[1]
        self.assertAlmostEqual(parabola[0], axes[0] + width / 10, delta=3)
        self.assertAlmostEqual(parabola[2], axes[0] + width * 9 / 10, delta=3)
        self.assertAlmostEqual(parabola[1], axes[1] + height * (5 - 4) / 10, delta=3)  # 4 V
        self.assertAlmostEqual(parabola[3], axes[1] + height / 2, delta=3)  # 0 V
        counts = [[int(n) for n in c.split()] for c in session.starting_with("colours")]
        self.assertEqual(counts[0][0], 0, counts)  # A0 against itself: not drawn
        self.assertGreater(counts[0][3], 100, counts)
        self.assertEqual(counts[1], [0] * 8, counts)
        self.assertEqual(session.texts(STATUS)[1:], [
            "The record has no readings of D1: nothing to draw against it",
            "The record has no readings of output 0: nothing to draw against it"])

    def test_xy_with_an_unplugged_and_a_slow_interface(self):
        # Unplugged (in French, the driver slow): against A0 nothing is drawn, and the window
        # answers while the driver takes its time.
        session = self.drive([
            "start", f"command {X_INPUT}", "ping 10", f"wait {INPUT_VOLTS} pas de réponse",
            f"colours {CHART}", f"wait {CHART} Graphique XY"],
            env=self.scenario("latency 200\nunplug", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8"),
            shot="xy_unplugged_french.png")
        self.assertLess(float(session.starting_with("ping")[0]), 150.0, session)
        self.assertEqual(session.starting_with("colours"), [" ".join(["0"] * 8)])
        self.assertRegex(session.text(CHART), r"^Graphique XY en fonction de A0 \(V\), ")

    def test_sharing_the_view_as_a_table_a_picture_and_a_png(self):
        # A0 (a thermometer in °C) and B1 shown, held: the view's readings on the clipboard
        # for a spreadsheet (the volts, then the unit's column, as a record has them), and
        # the chart as a picture, on the clipboard and saved as a PNG, with a legend under
        # it: a swatch in each shown trace's colour, a line each.
        files = ScenarioFiles(self)
        env = files.env("input A0 sensor 18 raw 3000\ninput B1 raw 1000")
        png = files.path("legend.png")
        v0, v1 = volts_of_points(3000), volts_of_points(1000)
        script = ["start --separator ,", f"wait {INPUT_POINTS} 3000 points"]
        script += [f"click {INPUT_SHOW + i}" for i in (1, 2, 4, 5, 6, 7)]
        # Held once the live chart has gone past its first window: readings that come later
        # lie outside what it holds, so every picture of it is the same.
        script += [*set_unit(0, "temperature", "°C", "100", "-50.5"),
                   f"wait {INPUT_VALUE} °C", f"wait-not {CHART} to 10.000 s",
                   f"command {MENU_PAUSE}",
                   f"wait {PAUSE} &Go on", f"colours {CHART}", f"text {CHART}", f"size {CHART}",
                   "accel ctrl+c", f"wait {STATUS} Copied", "clipboard",
                   "accel ctrl+shift+c", f"wait {STATUS} picture", "clipboard-picture",
                   f"menu {MENU_SAVE}", f"dialog {windows_path(png)}", f"wait {STATUS} Saved",
                   f"png-colours {windows_path(png)}",
                   f"shot {windows_path(os.path.join(SHOTS, 'sharing.png'))}", "close", "exit"]
        session = self.drive(script, env=env)
        copied = session.starting_with("clipboard")[0].split("\\n")
        self.assertEqual(copied[0].split("\t"),
                         ["time_s", "A0_V", "B1_V", "A0_temperature_°C"])
        rows = [line.split("\t") for line in copied[1:] if line]
        status = re.fullmatch(r"Copied (\d+) readings of 2 inputs, tab-separated, for a "
                              r"spreadsheet", [t for t in session.texts(STATUS) if "Copied" in t][0])
        self.assertIsNotNone(status, session.texts(STATUS))
        self.assertEqual(len(rows), int(status.group(1)))
        self.assertGreater(len(rows), 1)
        found = re.fullmatch(r"Strip chart, (-?\d+\.\d+) s to (-?\d+\.\d+) s",
                             session.text(CHART))
        shown_from, shown_to = float(found.group(1)), float(found.group(2))
        for row in rows:
            self.assertRegex(row[0], r"^\d+\.\d{3}$")
            self.assertTrue(shown_from - 0.001 <= float(row[0]) <= shown_to + 0.001, row)
            # The library's own volts (the helper's conversion may differ in the last bit).
            self.assertAlmostEqual(float(row[1]), v0, places=12)
            self.assertAlmostEqual(float(row[2]), v1, places=12)
            self.assertEqual(float(row[3]), 100 * float(row[1]) - 50.5, row)
        width, height = (int(n) for n in session.starting_with("size")[0].split())
        chart = [int(n) for n in session.starting_with("colours")[0].split()]
        picture = [int(n) for n in session.starting_with("clipboard-picture")[0].split()]
        saved = [int(n) for n in session.starting_with("png-colours")[0].split()]
        self.assertEqual(picture, saved)
        self.assertEqual(picture[0], width)
        # Two legend lines under the chart, each with its trace's swatch.
        self.assertGreater(picture[1], height + 20)
        self.assertLess(picture[1], height + 120)
        for i in range(8):
            swatch = picture[2 + i] - chart[i]
            if i in (0, 3):
                self.assertGreater(swatch, 25, (LABELS[i], chart, picture))
                self.assertLess(swatch, 400, (LABELS[i], chart, picture))
            else:
                self.assertEqual(picture[2 + i], 0, (LABELS[i], chart, picture))

    def test_sharing_unplugged_readings_in_french(self):
        # The readings an unplugged interface gave are copied as such, with decimal commas
        # for a French spreadsheet; the picture has the legend's swatches and no trace.
        session = self.drive([
            "start", f"wait {INPUT_VOLTS} pas de réponse", f"command {MENU_PAUSE}",
            f"wait {PAUSE} &Reprendre", f"command {COPY_DATA}", f"wait {STATUS} Copié",
            "clipboard", f"command {COPY_PICTURE}", f"wait {STATUS} image", "clipboard-picture",
            "close", "exit"],
            env=self.scenario("unplug", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8"))
        copied = session.starting_with("clipboard")[0].split("\\n")
        self.assertEqual(copied[0], "time_s\t" + "\t".join(f"{l}_V" for l in LABELS))
        rows = [line.split("\t") for line in copied[1:] if line]
        self.assertGreater(len(rows), 0)
        for row in rows:
            self.assertRegex(row[0], r"^\d+,\d{3}$")
            self.assertEqual(row[1:], ["unplugged"] * 8)
        picture = [int(n) for n in session.starting_with("clipboard-picture")[0].split()]
        for n in picture[2:]:
            self.assertGreater(n, 25, picture)  # its swatch
            self.assertLess(n, 400, picture)

    def test_about_exit_and_the_settings_kept(self):
        # Help > About names the panel's version and the library and driver in use; File >
        # Exit closes the panel as its close box does, and what the chart shows is kept:
        # the inputs ticked, the window's length, the axes fitted, the units.
        files = ScenarioFiles(self)
        settings = files.path("kept.ini")
        first = self.drive([
            "start", f"wait {INPUT_POINTS} points", f"menu {ABOUT}", "box",
            f"click {INPUT_SHOW + 1}", f"click {INPUT_SHOW + 6}", f"select {WINDOW} 3",
            f"tick {FIT}", *set_unit(2, "pH", "pH", "2.8"), f"command {EXIT}", "exit"],
            env=self.scenario("input A0 raw 100"), settings=settings)
        (about,) = first.starting_with("messagebox")
        self.assertRegex(about, r"^ESAO4-USB panel, version \d+\.\d+\.\d+\.\d+")
        self.assertRegex(about, r"\\nLibrary: .*KELDOR_ESAOUSB_FP\.dll \(version \d")
        self.assertRegex(about, r"\\nDriver \(the simulator\): .*esaousb\.dll \(version \d")
        self.assertEqual(first.starting_with("exit"), ["0"])
        again = self.drive([
            "start", f"wait {INPUT_POINTS} points", *[f"checked {INPUT_SHOW + i}" for i in range(8)],
            f"text {WINDOW}", f"checked {FIT}", f"wait {INPUT_VALUE + 2} pH", f"menu {ABOUT}",
            "box", "close", "exit"],
            env=self.scenario("input A0 raw 100", LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8"),
            settings=settings)
        ticks = again.starting_with("checked")
        self.assertEqual(ticks, ["1", "0", "1", "1", "1", "1", "0", "1", "1"])
        self.assertEqual(again.text(WINDOW), "1 min")
        (about,) = again.starting_with("messagebox")
        self.assertRegex(about, r"^Panneau ESAO4-USB, version \d")
        self.assertRegex(about, r"\\nBibliothèque : .*KELDOR_ESAOUSB_FP\.dll")

    # ---- triggers and alarms ----------------------------------------------------------------

    def test_a_triggered_record_holds_the_seconds_before_its_crossing(self):
        # C1 follows output 1: at 0 V, a trigger armed to rise through 1 V keeping 3 s from
        # before; the output set to 2.5 V crosses it. The record begins with the readings of
        # the 3 s before the crossing (once the panel has read for 10 s, more than the 3 s),
        # the crossing's row marked in its event column, and goes on until stopped.
        files = ScenarioFiles(self)
        record = files.path("triggered.csv")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS + 5} 2048 points",
            f"wait-not {CHART} to 10.000 s",
            *arm_trigger("C1", "1", "rising", "3", record, shot="trigger_dialog.png"),
            f"wait {STATUS} Trigger armed", f"text {STATUS}", *set_output_1(2.5),
            f"wait {STATUS} Triggered", f"text {STATUS}", f"text {RECORD}", *set_output_1(3),
            f"click {RECORD}", f"wait {RECORD} &Record", "close", "exit"],
            env=self.scenario("input C1 follows output 1"))
        armed = [s for s in session.texts(STATUS) if s.startswith("Trigger armed")][-1]
        triggered = session.texts(STATUS)[-1]
        self.assertEqual(armed, "Trigger armed: C1 rising through +1.0000 V, 3 s before, to "
                         + windows_path(record))
        found = re.fullmatch(r"Triggered at (\d+\.\d{3}) s, C1 rising through \+1\.0000 V: "
                             r"recording to (.*), from (\d+\.\d{3}) s before", triggered)
        self.assertIsNotNone(found, triggered)
        self.assertEqual(found.group(2), windows_path(record))
        self.assertEqual(session.texts(RECORD)[0], "Stop &recording")
        header, rows = record_rows(record, ",")
        self.assertEqual(header[:9], ["time_s"] + [f"{label}_V" for label in LABELS])
        self.assertEqual(header[-1], "event")
        c1 = header.index("C1_V")
        marked = [i for i, row in enumerate(rows) if row[-1]]
        self.assertEqual(len(marked), 1, rows)
        (at,) = marked
        self.assertEqual(rows[at][-1], "trigger C1")
        # Before the crossing, C1 at 0 V; at it, 2.5 V; after it, on to 3 V.
        self.assertTrue(all(abs(float(row[c1]) - watched(0)) < 1e-9 for row in rows[:at]), rows)
        self.assertAlmostEqual(float(rows[at][c1]), watched(2.5), places=9)
        self.assertAlmostEqual(float(rows[-1][c1]), watched(3), places=9)
        times = [float(row[0]) for row in rows]
        self.assertEqual(times, sorted(times))
        self.assertEqual(rows[0][0], "0.000")
        # The rows kept from before have the output's read-back and the local time of then.
        output, stamp = header.index("output1_V"), header.index("timestamp")
        self.assertEqual({float(row[output]) for row in rows[:at]}, {0.0}, rows)
        self.assertEqual(float(rows[at][output]), 2.5)
        stamps = [row[stamp] for row in rows]
        self.assertEqual(stamps, sorted(stamps))
        self.assertEqual(len(set(stamps)), len(stamps), stamps)
        # The crossing's time in the file is the seconds before it the status line gave:
        # at most 3 s after the first row, and no reading more than a gap or two short.
        crossing = times[at]
        self.assertAlmostEqual(crossing, float(found.group(3)), delta=0.0011)
        self.assertLessEqual(crossing, 3.0005)
        self.assertGreater(at, 5, rows)
        gap = max(b - a for a, b in zip(times[:at + 1], times[1:at + 1]))
        self.assertGreaterEqual(crossing, 3.0 - max(2 * gap, 1.0), rows[:at + 1])

    def test_a_falling_trigger_in_an_inputs_unit_in_french(self):
        # C1 in °C (10 × volts) at 30 °C, a trigger to fall through "10,0" °C with 1,5 s
        # before; a level that is no number is said in the dialog. The output set to -1 V
        # (-10 °C) crosses it: the record in French (semicolons, decimal commas) begins with
        # C1 at 3 V and marks the crossing.
        files = ScenarioFiles(self)
        record = files.path("descendant.csv")
        french = dict(LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        session = self.drive([
            "start --separator ;", f"wait {INPUT_POINTS + 5} points", *set_output_1(3),
            *set_unit(5, "température", "°C", "10"), f"wait {INPUT_VALUE + 5} °C",
            f"menu {MENU_TRIGGER}", f"fill {TRIGGER_INPUT} c1", f"fill {TRIGGER_LEVEL} dix",
            f"press {TRIGGER_FALLING}", f"fill {TRIGGER_BEFORE} 1,5",
            f"fill {TRIGGER_FILE} {windows_path(record)}", f"press {DIALOG_OK}",
            f"dtext {TRIGGER_PROBLEM}", f"dtext {TRIGGER_UNIT}",
            "shot " + windows_path(os.path.join(SHOTS, "trigger_dialog_french.png")),
            f"fill {TRIGGER_LEVEL} 10,0", f"press {DIALOG_OK}", f"dialog-gone {TRIGGER_PROBLEM}",
            f"wait {STATUS} Déclencheur armé", f"text {STATUS}", *set_output_1(-1),
            f"wait {STATUS} Déclenché", f"text {STATUS}", f"click {RECORD}",
            f"wait {RECORD} &Enregistrer", "close", "exit"],
            env=self.scenario("input C1 follows output 1", **french))
        self.assertEqual(session.starting_with("dtext"), [
            f"{TRIGGER_PROBLEM} Le niveau « dix » n'est pas un nombre de °C",
            f"{TRIGGER_UNIT} °C"])
        armed = [s for s in session.texts(STATUS) if s.startswith("Déclencheur armé")][-1]
        triggered = session.texts(STATUS)[-1]
        self.assertRegex(armed, r"^Déclencheur armé : C1 descendant à \+10,0+ °C, 1,5 s avant, "
                         r"vers ")
        self.assertRegex(triggered, r"^Déclenché à \d+,\d{3} s, C1 descendant à \+10,0+ °C : "
                         r"enregistrement vers .*, depuis \d+,\d{3} s avant$")
        header, rows = record_rows(record, ";")
        self.assertIn("C1_température_°C", header)
        self.assertEqual(header[-1], "event")
        c1 = header.index("C1_V")
        (at,) = [i for i, row in enumerate(rows) if row[-1]]
        self.assertEqual(rows[at][-1], "trigger C1")
        volts = [float(row[c1].replace(",", ".")) for row in rows]
        self.assertGreater(at, 0, rows)
        self.assertAlmostEqual(volts[at - 1], watched(3), places=9)
        self.assertAlmostEqual(volts[at], watched(-1), places=9)
        times = [float(row[0].replace(",", ".")) for row in rows]
        self.assertEqual(rows[0][0], "0,000")
        self.assertLessEqual(times[at], 1.5005)

    def test_an_alarm_colours_its_row_logs_its_crossings_and_is_kept(self):
        # C1 follows output 1, with an alarm above 2 V: at 3 V its row is coloured (A1's is
        # not) and the status line and the record say so; back at 0 V the colour goes and
        # the clearing is logged. A new panel keeps the level; "No alarm" takes it away.
        files = ScenarioFiles(self)
        settings, record = files.path("levels.ini"), files.path("alarm.csv")
        env = self.scenario("input C1 follows output 1")
        row = [f"pixels {INPUT_VOLTS + 5} {ALARM_COLOUR}", f"pixels {INPUT_NAME + 5} {ALARM_COLOUR}",
               f"pixels {INPUT_VOLTS + 4} {ALARM_COLOUR}"]
        first = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS + 5} 2048 points",
            f"menu {MENU_ALARM + 5}", f"fill {ALARM_LEVEL} 2", f"press {ALARM_ABOVE}",
            f"press {DIALOG_OK}", f"dialog-gone {ALARM_PROBLEM}", f"text {STATUS}", *row,
            f"click {RECORD}", f"dialog {windows_path(record)}", f"wait {STATUS} Recording to",
            *set_output_1(3), f"wait {STATUS} Alarm:", f"text {STATUS}", *row,
            *set_output_1(0), f"wait {STATUS} Alarm cleared", f"text {STATUS}", *row,
            f"click {RECORD}", f"wait {RECORD} &Record", "close", "exit"],
            env=env, settings=settings)
        status = first.texts(STATUS)
        self.assertEqual(status[0], "C1: alarm above +2.0000 V")
        raised = [s for s in status if s.startswith("Alarm:")][-1]
        cleared = [s for s in status if s.startswith("Alarm cleared")][-1]
        self.assertRegex(raised, rf"^Alarm: C1 reads \{watched(3):+.4f} V at \d+\.\d{{3}} s, "
                         r"past its level \+2\.0000 V$")
        self.assertRegex(cleared, rf"^Alarm cleared: C1 reads \{watched(0):+.4f} V at "
                         r"\d+\.\d{3} s, back within its level \+2\.0000 V$")
        pixels = [int(n) for n in first.starting_with("pixels")]
        self.assertEqual(pixels[0:3], [0, 0, 0], first)
        self.assertGreater(pixels[3], 100, first)
        self.assertGreater(pixels[4], 100, first)
        self.assertEqual(pixels[5:], [0, 0, 0, 0], first)
        header, rows = record_rows(record, ",")
        self.assertEqual(header[-1], "event")
        c1 = header.index("C1_V")
        events = [(row[-1], round(float(row[c1]), 9)) for row in rows if row[-1]]
        self.assertEqual(events, [("alarm C1", round(watched(3), 9)),
                                  ("clear C1", round(watched(0), 9))], rows)
        self.assertIn("C1_alarm=2", read_settings(settings))
        shot = windows_path(os.path.join(SHOTS, "alarmed_row.png"))
        again = self.drive([
            "start", f"wait {INPUT_POINTS + 5} 2048 points", *set_output_1(3),
            f"wait {STATUS} Alarm:", f"pixels {INPUT_VOLTS + 5} {ALARM_COLOUR}", f"shot {shot}",
            f"menu {MENU_ALARM + 5}", f"dtext {ALARM_LEVEL}", f"press {ALARM_NONE}",
            f"dialog-gone {ALARM_PROBLEM}", f"text {STATUS}",
            f"pixels {INPUT_VOLTS + 5} {ALARM_COLOUR}", "close", "exit"],
            env=env, settings=settings)
        before, after = (int(n) for n in again.starting_with("pixels"))
        self.assertGreater(before, 100, again)
        self.assertEqual(after, 0, again)
        self.assertEqual(again.starting_with("dtext"), [f"{ALARM_LEVEL} 2"])
        self.assertEqual(again.text(STATUS), "C1: no alarm")
        self.assertNotIn("C1_alarm", read_settings(settings))

    def test_a_trigger_disarmed_an_alarm_below_and_the_dialogs_kept(self):
        # A trigger disarmed never records; an alarm below 100 V colours A0's row at once
        # (its reading is past it already) and a new panel keeps it; a dialog cancelled
        # changes nothing. The trigger's dialog offers again what it was last given.
        files = ScenarioFiles(self)
        settings, record = files.path("kept.ini"), files.path("never.csv")
        env = self.scenario("input C1 follows output 1")
        first = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS + 5} 2048 points",
            *arm_trigger("C1", "1", "rising", "600", record), f"wait {STATUS} Trigger armed",
            f"menu {MENU_TRIGGER}", f"press {TRIGGER_DISARM}", f"dialog-gone {TRIGGER_PROBLEM}",
            f"text {STATUS}", *set_output_1(2.5),
            f"menu {MENU_ALARM}", f"fill {ALARM_LEVEL} 100", f"press {ALARM_BELOW}",
            f"press {DIALOG_OK}", f"dialog-gone {ALARM_PROBLEM}", f"text {STATUS}",
            f"pixels-shown {INPUT_VOLTS} {ALARM_COLOUR}",
            f"menu {MENU_ALARM + 1}", f"fill {ALARM_LEVEL} 1", f"press {DIALOG_CANCEL}",
            f"dialog-gone {ALARM_PROBLEM}", f"text {STATUS}", "close", "exit"],
            env=env, settings=settings)
        self.assertEqual(first.texts(STATUS)[-3:], ["Trigger disarmed"]
                         + ["A0: alarm below +100.0000 V"] * 2)
        self.assertGreater(int(first.starting_with("pixels")[0]), 100, first)
        self.assertFalse(os.path.exists(record))
        text = read_settings(settings)
        self.assertIn("A0_side=below", text)
        self.assertNotIn("A1_alarm", text)
        dialog = [f"dtext {box}" for box in (TRIGGER_INPUT, TRIGGER_LEVEL, TRIGGER_BEFORE,
                                               TRIGGER_FILE)]
        again = self.drive([
            "start", f"wait {INPUT_POINTS} points", f"pixels-shown {INPUT_VOLTS} {ALARM_COLOUR}",
            f"menu {MENU_TRIGGER}", *dialog, f"fill {TRIGGER_BEFORE} 0", f"press {DIALOG_OK}",
            f"dialog-gone {TRIGGER_PROBLEM}", f"wait {STATUS} Trigger armed", "close", "exit"],
            env=env, settings=settings)
        self.assertGreater(int(again.starting_with("pixels")[0]), 100, again)
        self.assertEqual(again.starting_with("dtext"), [
            f"{TRIGGER_INPUT} C1", f"{TRIGGER_LEVEL} 1", f"{TRIGGER_BEFORE} 600",
            f"{TRIGGER_FILE} {windows_path(record)}"])
        last = self.drive([
            "start", f"wait {INPUT_POINTS} points", f"menu {MENU_TRIGGER}",
            f"dtext {TRIGGER_BEFORE}", f"press {DIALOG_CANCEL}", f"dialog-gone {TRIGGER_PROBLEM}",
            "close", "exit"], env=env, settings=settings)
        self.assertEqual(last.starting_with("dtext"), [f"{TRIGGER_BEFORE} 0"])

    def test_an_unplugged_interface_never_triggers(self):
        # A0 at 0 V under a trigger rising through 1 V: unplugged (65535 points, which as
        # volts would be +155 V) it does not trigger, nor once it answers again already at
        # 2.5 V (what it did meanwhile is not known); back at 0 V and up to 2.5 V it does.
        files = ScenarioFiles(self)
        env = files.env("input A0 constant 0")
        scenario = windows_path(env["ESAOUSB_SIM_SCENARIO"])
        record = files.path("never.csv")
        up = math.floor(7.5 * 409.5 + 0.5)
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 2048 points",
            *arm_trigger("A0", "1", "rising", "0", record), f"wait {STATUS} Trigger armed",
            f"write {scenario} input A0 constant 0\\nunplug\\n",
            f"wait {INPUT_VOLTS} no answer",
            f"write {scenario} input A0 constant 2.5\\n", f"wait {INPUT_POINTS} {up} points",
            f"text {STATUS}",
            f"write {scenario} input A0 constant 0\\n", f"wait {INPUT_POINTS} 2048 points",
            f"text {STATUS}", f"write {scenario} input A0 constant 2.5\\n",
            f"wait {STATUS} Triggered", "close", "exit"], env=env)
        self.assertRegex(session.texts(STATUS)[-3], r"^Trigger armed: A0", session)
        self.assertRegex(session.texts(STATUS)[-2], r"^Trigger armed: A0", session)
        header, rows = record_rows(record, ",")
        a0 = header.index("A0_V")
        # No second before: the record begins at the crossing.
        self.assertEqual(rows[0][-1], "trigger A0", rows)
        self.assertAlmostEqual(float(rows[0][a0]), watched(2.5), places=9)
        self.assertEqual(rows[0][0], "0.000")

    def test_a_library_loaded_again_crosses_nothing_from_the_one_before(self):
        # C1 follows output 1, at -3 V under a trigger rising through -1 V and an alarm above
        # it. Another library chosen (a copy from another folder), then a refused one (the
        # copy loaded again): each load starts with its outputs at 0, C1 at 0 V. Neither
        # change is a crossing: the trigger stays armed, no alarm is logged, and the row is
        # coloured as the new reading has it. Readings of the new library still cross.
        files = ScenarioFiles(self)
        env = files.env("input C1 follows output 1")
        record = files.path("crossed.csv")
        copy = files.path("copy")
        os.makedirs(copy)
        for name in ("KELDOR_ESAOUSB_FP.dll", "esaousb.dll"):
            shutil.copy(os.path.join(wine_runner.BIN, name), copy)
        at_0 = [f"wait-not {INPUT_NAME} waiting", f"wait {INPUT_POINTS + 5} 2048 points"]
        seen = [f"text {STATUS}", f"text {RECORD}", f"pixels {INPUT_VOLTS + 5} {ALARM_COLOUR}"]
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS + 5} 2048 points", *set_output_1(-3),
            f"menu {MENU_ALARM + 5}", f"fill {ALARM_LEVEL} -1", f"press {ALARM_ABOVE}",
            f"press {DIALOG_OK}", f"dialog-gone {ALARM_PROBLEM}",
            *arm_trigger("C1", "-1", "rising", "0", record), f"wait {STATUS} Trigger armed",
            *seen, f"menu {MENU_LIBRARY}",
            f"dialog {windows_path(os.path.join(copy, 'KELDOR_ESAOUSB_FP.dll'))}",
            f"wait {LIBRARY} \\copy\\KELDOR_ESAOUSB_FP.dll", *at_0, *seen,
            *set_output_1(-3), f"wait {STATUS} Alarm cleared", f"menu {MENU_LIBRARY}",
            f"dialog {windows_path(STUB)}", "box", f"wait {LIBRARY} Library: ", *at_0,
            *seen, *set_output_1(-3), *set_output_1(0), f"wait {STATUS} Triggered",
            f"click {RECORD}", f"wait {RECORD} &Record", "close", "exit"], env=env)
        status, buttons = session.texts(STATUS), session.texts(RECORD)
        armed = "Trigger armed: C1 rising through -1.0000 V, 0 s before, to " + windows_path(record)
        # Each wait's text, then each `seen` one: armed until the copy's own crossing, which
        # the refused choice and the library loaded again leave as it was.
        self.assertEqual(status[:3], [armed] * 3, session)
        self.assertRegex(status[3], r"^Alarm cleared: C1 reads -3\.0000 V at ", session)
        self.assertEqual(status[4], status[3], session)
        self.assertRegex(status[5], r"^Triggered at ", session)
        self.assertEqual(buttons[:3], ["&Record..."] * 3, session)
        pixels = [int(n) for n in session.starting_with("pixels")]
        self.assertEqual(pixels[0], 0, session)
        self.assertGreater(pixels[1], 100, session)
        self.assertGreater(pixels[2], 100, session)
        # The crossing that fired is one of the last library's readings: -3 V, then 0 V.
        header, rows = record_rows(record, ",")
        self.assertEqual(rows[0][-1], "trigger C1 + alarm C1", rows)
        self.assertAlmostEqual(float(rows[0][header.index("C1_V")]), watched(0), places=9)

    # ---- records ----------------------------------------------------------------------------

    def test_a_record_made_replays_to_the_same_readings(self):
        raws = [100, 2048, 4095, 0, 1234, 3000, 17, 4000]
        files = ScenarioFiles(self)
        env = files.env("\n".join(f"input {i} raw {raw}" for i, raw in enumerate(raws)))
        record = files.path("made.csv")
        # The separator named: the default follows the user's locale settings, which under
        # Wine the tests running at once share.
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 100 points",
            f"click {RECORD}", f"dialog {windows_path(record)}",
            f"wait {STATUS} Recording to", f"wait-lines {windows_path(record)} 4",
            f"click {RECORD}", f"wait {RECORD} &Record", "close", "exit"], env=env)
        self.assertEqual(session.starting_with("exit"), ["0"])
        with open(record, encoding="utf-8") as file:
            rows = [line.split(",") for line in file.read().splitlines()]
        # The probe's watch --csv, cell for cell: its header, and its volts' texts.
        watched = probe("watch", "--csv", "--count", "1", env=env)
        self.assertEqual(watched.code, 0, watched)
        expected = [line.split(",") for line in watched.out.splitlines()]
        self.assertEqual(rows[0], expected[0] + LOG_COLUMNS)
        self.assertGreaterEqual(len(rows), 4)
        times = []
        for row in rows[1:]:
            self.assertEqual(row[1:9], expected[1][1:])
            self.assertRegex(row[0], r"^\d+\.\d{3}$")
            times.append(float(row[0]))
        self.assertEqual(times, sorted(times))
        # The simulator plays the record back: each input reads as it did.
        replay = files.env("\n".join(f"input {i} replay made.csv {LABELS[i]}" for i in range(8)),
                           "replay.txt")
        chain = []
        for i in range(8):
            chain += (["then"] if chain else []) + ["read", str(i)]
        reads = probe(*chain, env=replay)
        self.assertEqual(reads.code, 0, reads)
        self.assertEqual(wine_runner.points_read(reads.out), raws)

    def test_a_record_at_100_a_second_holds_every_reading_in_turn(self):
        # At 100 readings a second the readings reach the window several at a time; each
        # goes into the record, in the order taken. The simulator writes down every driver
        # call (ESAOUSB_SIM_RECORD) and its clock moves a step at each one (ESAOUSB_SIM_TICK),
        # so a ramp on A0 gives each reading points of its own (a few points a reading): the
        # record's A0 column is a run of what the driver gave, none left out, none out of turn.
        files = ScenarioFiles(self)
        calls = files.path("calls.csv")
        env = self.scenario("input A0 ramp -5 5 100", ESAOUSB_SIM_TICK="0.01",
                            ESAOUSB_SIM_RECORD=windows_path(calls))
        record = files.path("fast.csv")
        self.drive([
            "start --rate 100 --separator ,", f"wait {INPUT_POINTS} points",
            f"click {RECORD}", f"dialog {windows_path(record)}",
            f"wait-lines {windows_path(record)} 150", f"click {RECORD}",
            f"wait {RECORD} &Record", "close", "exit"], env=env)
        with open(record, encoding="utf-8") as file:
            rows = [line.split(",") for line in file.read().splitlines()]
        self.assertGreaterEqual(len(rows), 150)
        recorded = [round((float(row[1]) + 5) * 409.5) for row in rows[1:]]
        with open(calls, encoding="utf-8") as file:
            given = [int(line.split(",")[4]) for line in file.read().splitlines()[1:]
                     if line.split(",")[1:3] == ["DRVContenuCanal", "0"]]
        runs = [k for k in range(len(given) - len(recorded) + 1)
                if given[k:k + len(recorded)] == recorded]
        self.assertTrue(runs, (recorded[:8], given[:8]))

    def test_a_record_of_an_unplugged_interface_replays_unplugged(self):
        # Unplugged, every cell of the record says so; the record opens with nothing drawn,
        # not even on an axis fitted to the data. Replayed, the input does not answer, as a
        # live unplugged one: the panel says so and records it so again, and the probe
        # warns; the input beside it answers.
        files = ScenarioFiles(self)
        made, again = files.path("made.csv"), files.path("again.csv")
        recorded = self.drive([
            "start --separator ,", f"wait {INPUT_VOLTS} no answer",
            f"click {RECORD}", f"dialog {windows_path(made)}",
            f"wait-lines {windows_path(made)} 3", f"click {RECORD}", f"wait {RECORD} &Record",
            f"click {OPEN}", f"dialog {windows_path(made)}", f"wait {STATUS} Opened",
            f"tick {FIT}", f"colours {CHART}", "close", "exit"],
            env=files.env("unplug", "unplugged.txt"))
        self.assertEqual(recorded.starting_with("colours"), [" ".join(["0"] * 8)], recorded)
        with open(made, encoding="utf-8") as file:
            rows = [line.split(",") for line in file.read().splitlines()]
        self.assertEqual(rows[0], ["time_s"] + [f"{label}_V" for label in LABELS]
                         + LOG_COLUMNS)
        for row in rows[1:]:
            self.assertEqual(row[1:9], ["unplugged"] * 8, rows)
        replay = files.env("input A0 replay made.csv\ninput A1 sensor 31 raw 1000\n",
                           "replay.txt")
        replayed = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS + 1} 1000 points",
            f"wait {INPUT_VOLTS} no answer", f"text {INPUT_NAME}", f"text {INPUT_VOLTS + 1}",
            f"click {RECORD}", f"dialog {windows_path(again)}",
            f"wait-lines {windows_path(again)} 2", f"click {RECORD}", f"wait {RECORD} &Record",
            "close", "exit"], env=replay)
        self.assertEqual(replayed.text(INPUT_NAME), "the interface does not answer (unplugged?)")
        self.assertEqual(replayed.text(INPUT_VOLTS + 1), f"{volts_of_points(1000):+.4f} V")
        with open(again, encoding="utf-8") as file:
            rows = [line.split(",") for line in file.read().splitlines()]
        for row in rows[1:]:
            self.assertEqual(row[1], "unplugged", rows)
            self.assertAlmostEqual(float(row[2]), volts_of_points(1000), places=12)
        read = probe("read", "A0", env=replay)
        self.assertEqual(read.code, 0, read)
        self.assertIn("input 0 (A0) reads 65535 points, beyond the 12-bit converter's "
                      "0..4095 points: the interface may be unplugged", read.err)

    def test_a_record_holds_the_ticked_inputs(self):
        # Two inputs unticked: the record has the other six; none ticked: all eight.
        files = ScenarioFiles(self)
        some, none = files.path("some.csv"), files.path("none.csv")
        script = ["start --separator ,", f"wait {INPUT_POINTS} points",
                  f"click {INPUT_SHOW + 1}", f"click {INPUT_SHOW + 6}"]
        for path, unticked in [(some, [1, 6]), (none, [0, 2, 3, 4, 5, 7])]:
            script += [f"click {INPUT_SHOW + i}" for i in unticked if path == none]
            script += [f"click {RECORD}", f"dialog {windows_path(path)}",
                       f"wait-lines {windows_path(path)} 2", f"click {RECORD}",
                       f"wait {RECORD} &Record"]
        session = self.drive(script + ["close", "exit"], env=self.scenario("input A0 raw 1"))
        self.assertEqual(session.starting_with("exit"), ["0"])
        for path, labels in [(some, [l for i, l in enumerate(LABELS) if i not in (1, 6)]),
                             (none, LABELS)]:
            with open(path, encoding="utf-8") as file:
                rows = [line.split(",") for line in file.read().splitlines()]
            self.assertEqual(rows[0], ["time_s"] + [f"{label}_V" for label in labels]
                             + LOG_COLUMNS)
            self.assertEqual(len(rows[1]), len(rows[0]))

    def test_a_recording_that_cannot_be_written(self):
        # A full disk (a file that takes no byte): the recording stops, and the status line
        # says so and why, as the message does.
        files = ScenarioFiles(self)
        full = files.path("full.csv")
        os.symlink("/dev/full", full)
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} points", f"click {RECORD}",
            f"dialog {windows_path(full)}", "box", f"wait {STATUS} Recording stopped",
            f"text {RECORD}", "close", "exit"], env=self.scenario("input A0 raw 1"))
        (box,) = session.starting_with("messagebox")
        # The driver writes the box's line breaks as \n; the status line's are made so too,
        # not the box's turned back, which would also break a path with a folder "\n...".
        self.assertEqual(session.text(STATUS).replace("\n", "\\n"), box)
        self.assertTrue(box.startswith(f"Recording stopped: cannot write {windows_path(full)}: "
                                       "Windows error 112: "), box)
        self.assertEqual(session.text(RECORD), "&Record...")

    def test_large_records_open_off_the_windows_thread(self):
        # A record past 64 MiB, whose readings change after that byte, opens whole while the
        # window goes on answering; a file past the largest the panel reads whole that is no
        # record (a sparse file of 300 MiB, zeros) is refused with its reason.
        files = ScenarioFiles(self)
        big, huge = files.path("big.csv"), files.path("huge.csv")
        rows = 5_300_000
        with open(big, "w", encoding="ascii") as file:
            file.write("time_s,A0_points\n")
            file.write("".join(f"{i / 100:.2f},{1000 if i < rows // 2 else 3000}\n"
                               for i in range(rows)))
        self.assertGreater(os.path.getsize(big), 64 << 20)
        with open(huge, "wb") as file:
            file.truncate(300 << 20)
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} points",
            # The file dialog itself holds the window a moment as it closes: the pings
            # begin once the panel says it is reading the file.
            f"click {OPEN}", f"dialog {windows_path(big)}", f"wait-kept {STATUS} Opening",
            "ping 10",
            f"wait {STATUS} Opened", f"colours {CHART}",
            f"click {OPEN}", f"dialog {windows_path(huge)}", "box", "close", "exit"],
            env=self.scenario("input A0 raw 1"))
        (ping,) = session.starting_with("ping")
        self.assertLess(float(ping), 250.0, session)
        self.assertEqual(session.text(STATUS),
                         f"Opened {windows_path(big)}: 0.000 s to {(rows - 1) / 100:.3f} s")
        # (A file dialog going away may show as a box without a text.)
        self.assertEqual([box for box in session.starting_with("messagebox") if box], [
            f"Cannot open {windows_path(huge)}:\\nits first 1 MB hold no line end: it is no "
            "record"])

    def test_a_record_of_hundreds_of_megabytes_keeps_its_peaks(self):
        # A record as the panel writes it (8 inputs in volts, 100 rows a second) of about
        # 300 MB, thirty times the rows the panel keeps whole: it opens with its whole span,
        # the status line says how far the reading has come, and the one reading of A0 at
        # +4.9 V and the one at -4.9 V among readings near 0 V still show in the chart.
        files = ScenarioFiles(self)
        path = files.path("days.csv")
        rows = 2_000_000
        high, low = 1_234_567, 1_700_001
        near = [repr(volts_of_points(p)) for p in range(2040, 2056)]
        rest = ",".join(repr(volts_of_points(100 * i + 500)) for i in range(7))
        with open(path, "w", encoding="ascii") as file:
            file.write("time_s," + ",".join(f"{label}_V" for label in LABELS) + "\n")
            for start in range(0, rows, 100_000):
                block = [f"{i / 100:.3f},{near[i & 15]},{rest}\n" for i in range(start, start + 100_000)]
                if start <= high < start + 100_000:
                    block[high - start] = f"{high / 100:.3f},{volts_of_points(4054)!r},{rest}\n"
                if start <= low < start + 100_000:
                    block[low - start] = f"{low / 100:.3f},{volts_of_points(41)!r},{rest}\n"
                file.write("".join(block))
        self.assertGreater(os.path.getsize(path), 250 << 20)
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} points",
            f"click {OPEN}", f"dialog {windows_path(path)}", f"wait-kept {STATUS} %",
            f"wait {STATUS} Opened", f"extent-shown {CHART} 0", f"extent-shown {CHART} axis",
            "close", "exit"], env=self.scenario("input A0 raw 1"))
        self.assertTrue(any(re.fullmatch(r"Opening .*days\.csv\.\.\. \d+ % \(Esc stops\)", t)
                            for t in session.texts(STATUS)), session)
        self.assertEqual(session.text(STATUS),
                         f"Opened {windows_path(path)}: 0.000 s to {(rows - 1) / 100:.3f} s")
        trace, axes = session.extents()
        self.assertIsNotNone(trace, session)
        # From +4.9 V to -4.9 V on the -5..+5 V axis: nearly the axis' height.
        height = axes[3] - axes[1]
        self.assertGreater(trace[3] - trace[1], 0.9 * height, session)

    def test_zoomed_into_a_large_record_every_reading_shows(self):
        # A record past 64 MiB and far past the rows the panel keeps whole (A0 at 4 V one row
        # in 50, else 0 V): zoomed in until three views hold few enough rows, the part
        # around the view is read again whole, and the cursors' statistics are those of
        # every row between them, not of the few readings each bucket keeps.
        files = ScenarioFiles(self)
        path = files.path("pulses.csv")
        rows = 6_300_000
        with open(path, "w", encoding="ascii") as file:
            file.write("time_s,A0_V\n")
            for start in range(0, rows, 100_000):
                file.write("".join(f"{i / 100:.2f},{4 if i % 50 == 0 else 0}\n"
                                   for i in range(start, start + 100_000)))
        self.assertGreater(os.path.getsize(path), 64 << 20)
        session = self.drive(
            [f"start --open {windows_path(path)}", f"wait {STATUS} Opened"]
            + [f"key {CHART} up"] * 26
            + [f"wait {STATUS} Every reading", f"text {CHART}", "accel ctrl+k",
               f"wait {CURSOR_READOUT} Cursor 1", f"text {CURSOR_READOUT}", "close", "exit"])
        found = re.fullmatch(r"Every reading from (\d+\.\d{3}) s to (\d+\.\d{3}) s",
                             session.texts(STATUS)[1])
        self.assertIsNotNone(found, session)
        shown = re.fullmatch(r"Strip chart, (\d+\.\d+) s to (\d+\.\d+) s", session.text(CHART))
        self.assertIsNotNone(shown, session)
        # The part read holds the view, and is about three views long.
        part = [float(t) for t in found.groups()]
        view = [float(t) for t in shown.groups()]
        self.assertLessEqual(part[0], view[0])
        self.assertGreaterEqual(part[1], view[1])
        (t1, t2, _), _, cells = readout(session.text(CURSOR_READOUT))
        between = [watched(4 if i % 50 == 0 else 0)
                   for i in range(round(t1 * 100), round(t2 * 100) + 1)]
        self.assertGreater(len(between), 1000)
        expected = [min(between), max(between), sum(between) / len(between),
                    math.sqrt(sum(v * v for v in between) / len(between))]
        self.assertEqual(cells["A0 V"][3:], [signed(v, 4) for v in expected])

    def test_live_after_a_record_keeps_the_inputs_ticked(self):
        files = ScenarioFiles(self)
        record = files.write("time_s;A0_V;C1_V\n0,000;-4,5;3\n1,500;4,5;-3\n", "watch.csv")
        script = ["start", f"wait {INPUT_POINTS} points", f"click {INPUT_SHOW + 1}",
                  f"click {INPUT_SHOW + 7}", f"click {OPEN}", f"dialog {windows_path(record)}",
                  f"wait {STATUS} Opened"]
        script += [f"checked {INPUT_SHOW + i}" for i in range(8)]
        script += [f"command {LIVE}"] + [f"checked {INPUT_SHOW + i}" for i in range(8)]
        session = self.drive(script + ["close", "exit"], env=self.scenario("input A0 raw 1"))
        ticks = [c == "1" for c in session.starting_with("checked")]
        # The record's inputs while it shows; the user's own again on the live chart.
        self.assertEqual(ticks[:8], [i in (0, 5) for i in range(8)])
        self.assertEqual(ticks[8:], [i not in (1, 7) for i in range(8)])

    def test_records_it_cannot_open_say_why_in_a_box_that_fits(self):
        # A file of a thousand columns names a few of them, not all; a UTF-16 file is named
        # as such.
        files = ScenarioFiles(self)
        wide = files.write("time_s," + ",".join(f"column_{i}" for i in range(1000)) + "\n0"
                           + ",1" * 1000 + "\n", "wide.csv")
        utf16 = files.write("time_s,A0_V\r\n0,1\r\n".encode("utf-16"), "utf16.csv")
        script = ["start", f"wait {INPUT_POINTS} points"]
        for path in (wide, utf16):
            script += [f"click {OPEN}", f"dialog {windows_path(path)}", "box"]
        session = self.drive(script + ["close", "exit"], env=self.scenario("input A0 raw 1"))
        boxes = [box for box in session.starting_with("messagebox") if box]
        self.assertEqual(len(boxes), 2, session)
        self.assertIn("column_0, column_1", boxes[0])
        self.assertNotIn("column_999", boxes[0])
        self.assertLess(len(boxes[0]), 600, boxes[0])
        self.assertTrue(boxes[0].endswith(", \u2026"), boxes[0])
        self.assertIn("UTF-16", boxes[1])

    def test_records_opened_fill_the_chart(self):
        files = ScenarioFiles(self)
        # A watch CSV with semicolons and decimal commas, and a record of the simulator.
        semicolons = files.write("time_s;A0_V;C1_V\n0,000;-4,5;3\n1,500;4,5;-3\n3,250;0;0\n",
                                 "watch.csv")
        record = files.path("record.csv")
        made = probe("watch", "--count", "5", "--rate", "50", "--inputs", "B1,D1",
                     env=self.scenario("input B1 sine 0 4 1\ninput D1 ramp -4 4 2",
                                       ESAOUSB_SIM_RECORD=record, ESAOUSB_SIM_TICK="0.01"))
        self.assertEqual(made.code, 0, made)
        for path, inputs, span in [(semicolons, [0, 5], "0.000 s to 3.250 s"),
                                   (record, [3, 7], None)]:
            with self.subTest(path=os.path.basename(path)):
                session = self.drive([
                    f"start --open {windows_path(path)}", f"wait {STATUS} Opened",
                    f"colours {CHART}", "close", "exit"],
                    shot=f"opened_{os.path.basename(path)}.png")
                if span:
                    self.assertIn(span, session.text(STATUS))
                counts = [int(n) for n in session.starting_with("colours")[0].split()]
                for i in range(8):
                    if i in inputs:
                        self.assertGreater(counts[i], 20, f"{LABELS[i]}: {counts}")
                    else:
                        self.assertEqual(counts[i], 0, f"{LABELS[i]}: {counts}")

    # ---- an output sweep ----------------------------------------------------------------

    @staticmethod
    def sweep(output, shape, start, end, step, dwell, path, opening=True):
        """The driver's commands that type a sweep's plan in the Outputs menu's dialog, opened
        first unless it is open (`opening` false)."""
        return ([f"menu {MENU_SWEEP}"] if opening else []) + [
            f"dselect {SWEEP_OUTPUT} {output}", f"dselect {SWEEP_SHAPE} {shape}",
            f"fill {SWEEP_FROM} {start}", f"fill {SWEEP_TO} {end}", f"fill {SWEEP_STEP} {step}",
            f"fill {SWEEP_DWELL} {dwell}", f"fill {SWEEP_FILE} {path}"]

    def sweep_rows(self, path, separator=","):
        """A sweep's record: its text and its rows' cells (the header first)."""
        with open(path, encoding="utf-8", newline="") as file:
            text = file.read()
        return text, [line.split(separator) for line in text.splitlines()]

    def check_levels(self, rows, output, levels):
        """Each row's level, its volts set and read back, and its cells all there."""
        self.assertEqual(rows[0], ["time_s"] + [f"{label}_V" for label in LABELS]
                         + ["level", f"output{output}_set_V", f"output{output}_read_back_V"])
        self.assertEqual([int(row[9]) for row in rows[1:]], list(range(1, len(levels) + 1)))
        self.assertEqual([float(row[10]) for row in rows[1:]], levels)
        self.assertEqual([float(row[11]) for row in rows[1:]], levels)
        self.assertEqual({len(row) for row in rows}, {12})
        times = [float(row[0]) for row in rows[1:]]
        self.assertEqual(times, sorted(times))

    def test_a_sweep_runs_to_its_end_and_records_each_level(self):
        # A staircase up on the green output, which C1 follows, and a ramp down on the yellow
        # one, which A0 follows: each record holds every level, set and read back as set, and
        # the inputs at it (the one that follows the output at the level; B0 constant). The
        # outputs stay at their last levels; the panel's Open reads the record.
        files = ScenarioFiles(self)
        stairs, ramp = files.path("stairs.csv"), files.path("ramp.csv")
        env = self.scenario("input C1 follows output 1\ninput A0 follows output 0\n"
                            "input B0 raw 1000")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} points",
            *self.sweep(1, 0, "-2", "2", "1", "0,2", windows_path(stairs)),
            f"dtext {SWEEP_PLAN}", f"press {SWEEP_START}", f"dwait {SWEEP_PROGRESS} done",
            f"dtext {SWEEP_WARNING}",
            "shot " + windows_path(os.path.join(SHOTS, "sweep_dialog.png")),
            *self.sweep(0, 1, "4", "0", "2", "0.1", windows_path(ramp), opening=False),
            f"dtext {SWEEP_PLAN}", f"press {SWEEP_START}", f"dwait {SWEEP_PROGRESS} done",
            f"press {DIALOG_CANCEL}", f"dialog-gone {SWEEP_PROGRESS}", f"text {STATUS}",
            f"wait {OUTPUT_BACK} read back: 0 V", f"wait {OUTPUT_BACK + 1} read back: 2 V",
            f"tick {INPUT_SHOW + 5}", f"command {X_OUTPUT + 1}",
            "shot " + windows_path(os.path.join(SHOTS, "sweep_chart.png")),
            f"command {X_TIME}", f"click {OPEN}", f"dialog {windows_path(stairs)}",
            f"wait {STATUS} Opened", "close", "exit"], env=env)
        self.assertEqual(session.starting_with("dtext"), [
            f"{SWEEP_PLAN} 5 levels from -2 V to 2 V, about 1 s",
            f"{SWEEP_PROGRESS} Sweep of output 1 done: 5 levels recorded in "
            f"{windows_path(stairs)}; the output stays at 2 V",
            f"{SWEEP_WARNING} ",
            f"{SWEEP_PLAN} 3 levels from 4 V to 0 V, about 0.2 s",
            f"{SWEEP_PROGRESS} Sweep of output 0 done: 3 levels recorded in "
            f"{windows_path(ramp)}; the output stays at 0 V"])
        self.assertTrue(session.text(STATUS).startswith(f"Opened {windows_path(stairs)}: "),
                        session)
        text, rows = self.sweep_rows(stairs)
        self.assertTrue(text.endswith("\n"))
        self.check_levels(rows, 1, [-2, -1, 0, 1, 2])
        for row in rows[1:]:
            self.assertAlmostEqual(float(row[1 + 5]), watched(float(row[10])), 12, row)  # C1
            self.assertEqual(float(row[1 + 2]), volts_of_points(1000), row)  # B0
        text, rows = self.sweep_rows(ramp)
        self.check_levels(rows, 0, [4, 2, 0])
        for row in rows[1:]:
            self.assertAlmostEqual(float(row[1]), watched(float(row[10])), 12, row)  # A0

    def test_a_refused_plan_says_why_in_the_dialog(self):
        # Each plan that cannot be swept is said in the dialog, which stays, with no file
        # made; a plan put right then runs.
        files = ScenarioFiles(self)
        record, good = files.path("refused.csv"), files.path("good.csv")
        plans = [
            (1, "abc", "2", "1", "1", record, 'From "abc" is not a number'),
            (1, "0", "6", "1", "1", record, "To 6 V is outside the output's span, -5..5 V"),
            (0, "-1", "5", "1", "1", record, "From -1 V is outside the output's span, 0..10 V"),
            (0, "0", "10,5", "1", "1", record, "To 10,5 V is outside the output's span, 0..10 V"),
            (1, "0", "2", "0", "1", record, "The step must be above 0 V"),
            (1, "0", "2", "-1", "1", record, "The step must be above 0 V"),
            (1, "-5", "5", "0,0001", "1", record,
             "These are 100001 levels; a sweep has 10000 at most: take a larger step"),
            (1, "0", "2", "1", "0,001", record, "The dwell must be from 0.01 s to 600 s"),
            (1, "0", "2", "1", "601", record, "The dwell must be from 0.01 s to 600 s"),
            (1, "0", "2", "1", "1", "", "Name the file the inputs are recorded in"),
            (1, "0", "2", "1", "1", windows_path(files.path("")), "Cannot write "),
        ]
        # The separator named: the user's decimal sign in the tests' Wine prefix is what the
        # last program started there set.
        script = ["start --separator ,", f"wait {INPUT_POINTS} points", f"menu {MENU_SWEEP}"]
        for output, start, end, step, dwell, path, _ in plans:
            script += self.sweep(output, 0, start, end, step, dwell,
                                 windows_path(path) if path == record else path, opening=False)
            script += [f"press {SWEEP_START}", f"dtext {SWEEP_PROBLEM}"]
        script += [*self.sweep(1, 0, "0", "1", "1", "0.01", windows_path(good), opening=False),
                   f"press {SWEEP_START}", f"dwait {SWEEP_PROGRESS} done",
                   f"dtext {SWEEP_PROBLEM}", f"press {DIALOG_CANCEL}",
                   f"dialog-gone {SWEEP_PROGRESS}", "close", "exit"]
        session = self.drive(script, env=self.scenario("input C1 follows output 1"))
        said = session.starting_with("dtext")
        problems = [line for line in said if line.startswith(f"{SWEEP_PROBLEM} ")]
        self.assertEqual(len(problems), len(plans) + 1, session)
        for (*_, want), got in zip(plans, problems):
            self.assertTrue(got[len(f"{SWEEP_PROBLEM} "):].startswith(want), (want, got))
        self.assertEqual(problems[-1], f"{SWEEP_PROBLEM} ")
        self.assertFalse(os.path.exists(record))
        self.check_levels(self.sweep_rows(good)[1], 1, [0, 1])

    def test_stopping_a_sweep_leaves_the_output_there_and_the_file_whole(self):
        # The dialog closed while the sweep runs: the status line follows it; stopped from
        # the Outputs menu, the output stays at the last level set (what the library reads
        # back, the driver's last call on it) and the record holds every level read, whole.
        files = ScenarioFiles(self)
        record, log = files.path("stopped.csv"), files.path("simulator.log")
        env = self.scenario("input C1 follows output 1", ESAOUSB_SIM_LOG=log)
        session = self.drive([
            "start --separator ;", f"wait {INPUT_POINTS} points",
            *self.sweep(1, 0, "-5", "5", "0,5", "2", windows_path(record)),
            # Closed at once: the screen does not settle while the sweep runs.
            f"press {SWEEP_START}", f"press {DIALOG_CANCEL}",
            f"wait {STATUS} level 2 of 21", f"menu {MENU_SWEEP_STOP}", f"wait {STATUS} stopped",
            f"menu {MENU_SWEEP}", f"dtext {SWEEP_PROGRESS}", f"press {DIALOG_CANCEL}",
            f"dialog-gone {SWEEP_PROGRESS}", "sleep 500", f"text {OUTPUT_BACK + 1}",
            "close", "exit"], env=env)
        stopped = session.text(STATUS)
        found = re.fullmatch(r"Sweep of output 1 stopped: (\d+) of 21 levels recorded in (.+); "
                             r"the output stays at (-?[\d.]+) V", stopped)
        self.assertTrue(found, stopped)
        recorded, held = int(found.group(1)), float(found.group(3))
        self.assertEqual(found.group(2), windows_path(record))
        self.assertEqual(session.starting_with("dtext"), [f"{SWEEP_PROGRESS} {stopped}"])
        self.assertLess(recorded, 21)
        text, rows = self.sweep_rows(record, ";")
        self.assertTrue(text.endswith("\n"))
        levels = [-5 + 0.5 * k for k in range(recorded)]
        self.check_levels([rows[0]] + [[cell.replace(",", ".") for cell in row]
                                       for row in rows[1:]], 1, levels)
        # Stopped after a level was read, or while the next was held before its reading.
        self.assertIn(held, [levels[-1], levels[-1] + 0.5])
        # Set in volts last: the converter's points nearest them, not the points memory.
        points = math.floor((held + 5) * 409.5 + 0.5)
        self.assertEqual(session.text(OUTPUT_BACK + 1), f"read back: {held:g} V, {points} points")
        with open(log, encoding="utf-8", errors="replace") as file:
            sets = re.findall(r"DRVMetValeur\(output 1, (-?[\d.]+) V\)", file.read())
        self.assertEqual(float(sets[-1]), held)
        self.assertEqual(len(sets), int((held + 5) / 0.5) + 1)

    def test_a_read_back_that_differs_from_the_level_is_said(self):
        # A library that keeps the outputs' volts in single precision: 0 V reads back as set,
        # 0.1 V and 0.2 V do not; each difference is said as it comes, and how many at the end.
        files = ScenarioFiles(self)
        record = files.path("single.csv")
        session = self.drive([
            f"start --separator , --dll {windows_path(SINGLE_PRECISION)}",
            f"wait {INPUT_POINTS} 1000 points",
            *self.sweep(1, 0, "0", "0.2", "0.1", "0.01", windows_path(record)),
            f"press {SWEEP_START}", f"dwait {SWEEP_PROGRESS} done", f"dtext {SWEEP_WARNING}",
            f"press {DIALOG_CANCEL}", f"dialog-gone {SWEEP_PROGRESS}", f"text {STATUS}",
            "close", "exit"])
        self.assertEqual(session.starting_with("dtext"), [
            f"{SWEEP_PROGRESS} Sweep of output 1 done: 3 levels recorded in "
            f"{windows_path(record)}; the output stays at 0.2 V\\n"
            "2 read-backs differed from the level set",
            f"{SWEEP_WARNING} Level 3: the library's read-back, 0.20000000298023224 V, differs "
            "from the 0.2 V set"])
        rows = self.sweep_rows(record)[1]
        self.assertEqual([row[10:] for row in rows[1:]],
                         [["0", "0"], ["0.1", "0.10000000149011612"],
                          ["0.2", "0.20000000298023224"]])

    def test_a_sweep_on_a_slow_and_an_unplugged_interface(self):
        # Slow (30 ms a driver call): the window answers at once while the sweep runs, which
        # Stop ends. Unplugged, in French: the sweep runs, its record says "unplugged" for
        # every input, and the dialog says the interface does not answer; refused plans are
        # said in French.
        files = ScenarioFiles(self)
        slow_record, unplugged_record = files.path("slow.csv"), files.path("unplugged.csv")
        slow = self.drive([
            "start --separator ,",
            *self.sweep(1, 1, "0", "4", "0.5", "2", windows_path(slow_record)),
            f"press {SWEEP_START}", "ping 10", f"dwait {SWEEP_PROGRESS} level 2 of 9",
            "ping 10", f"press {SWEEP_STOP}", f"dwait {SWEEP_PROGRESS} stopped",
            f"press {DIALOG_CANCEL}", f"dialog-gone {SWEEP_PROGRESS}"],
            env=self.scenario("latency 30\ninput C1 follows output 1"))
        for worst in slow.starting_with("ping"):
            self.assertLess(float(worst), 250.0, slow)
        text, rows = self.sweep_rows(slow_record)
        self.assertGreaterEqual(len(rows), 3)
        self.check_levels(rows, 1, [0.5 * k for k in range(len(rows) - 1)])
        french = dict(LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        unplugged = self.drive([
            "start --separator ;", f"wait {INPUT_VOLTS} pas de réponse",
            *self.sweep(1, 0, "0", "1", "1", "0,01", windows_path(unplugged_record)),
            f"fill {SWEEP_STEP} 0", f"press {SWEEP_START}", f"dtext {SWEEP_PROBLEM}",
            f"fill {SWEEP_STEP} 1", f"fill {SWEEP_DWELL} 0", f"press {SWEEP_START}",
            f"dtext {SWEEP_PROBLEM}", f"fill {SWEEP_DWELL} 0,01", f"fill {SWEEP_FROM} x",
            f"press {SWEEP_START}", f"dtext {SWEEP_PROBLEM}", f"fill {SWEEP_FROM} 0",
            f"press {SWEEP_START}", f"dwait {SWEEP_PROGRESS} terminé", f"dtext {SWEEP_WARNING}",
            "shot " + windows_path(os.path.join(SHOTS, "sweep_dialog_french.png")),
            f"press {DIALOG_CANCEL}", f"dialog-gone {SWEEP_PROGRESS}", "close", "exit"],
            env=self.scenario("unplug", **french))
        self.assertEqual(unplugged.starting_with("dtext"), [
            f"{SWEEP_PROBLEM} Le pas doit être supérieur à 0 V",
            f"{SWEEP_PROBLEM} Le palier doit durer de 0,01 s à 600 s",
            f"{SWEEP_PROBLEM} De : « x » n'est pas un nombre",
            f"{SWEEP_PROGRESS} Balayage de la sortie 1 terminé : 2 niveaux enregistrés dans "
            f"{windows_path(unplugged_record)} ; la sortie reste à 1 V",
            f"{SWEEP_WARNING} L'interface ne répond pas (débranchée ?) : les entrées sont "
            "enregistrées comme unplugged"])
        text, rows = self.sweep_rows(unplugged_record, ";")
        self.assertEqual(len(rows), 3)
        for row in rows[1:]:
            self.assertEqual(row[1:9], ["unplugged"] * 8, row)
            self.assertEqual(row[10], row[11])
        self.assertEqual([row[10] for row in rows[1:]], ["0", "1"])


def xwd_pixels(path, box):
    """The pixels (r, g, b) of the part `box` (left, top, right, bottom) of an X screen dump
    of 24-bit colour: its width, height and pixels row by row."""
    with open(path, "rb") as file:
        data = file.read()
    fields = struct.unpack(">25I", data[:100])
    header, depth, screen_width, screen_height = fields[0], fields[3], fields[4], fields[5]
    lsb_first, bits, line_bytes, colours = fields[7] == 0, fields[11], fields[12], fields[19]
    assert depth == 24 and bits in (24, 32), fields
    size = bits // 8
    start = header + colours * 12
    left, top = max(box[0], 0), max(box[1], 0)
    right, bottom = min(box[2], screen_width), min(box[3], screen_height)
    pixels = []
    for y in range(top, bottom):
        row = data[start + y * line_bytes:start + (y + 1) * line_bytes]
        for x in range(left, right):
            p = row[x * size:x * size + 3]
            pixels.append((p[2], p[1], p[0]) if lsb_first else (p[0], p[1], p[2]))
    return right - left, bottom - top, pixels


def write_png(path, width, height, pixels):
    """Pixels (r, g, b) row by row as a PNG file, for people to look at."""
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(c for p in pixels[y * width:(y + 1) * width] for c in p)
                    for y in range(height))
    with open(path, "wb") as file:
        file.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                    0, 0, 0)) +
                   chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Layout:
    """What the driver's "layout" said: the screen, the window, the client area and each
    control's place with its text's extent and the room it has for it."""

    def __init__(self, session, start=0):
        lines = session.lines[start:]
        first = next(i for i, line in enumerate(lines) if line.startswith("screen "))
        self.screen = tuple(int(n) for n in lines[first].split()[1:])
        self.window = tuple(int(n) for n in lines[first + 1].split()[1:])
        self.client = tuple(int(n) for n in lines[first + 2].split()[1:])
        self.controls = {}
        for line in lines[first + 3:]:
            if not line.startswith("control "):
                break
            words = line.split()
            numbers = [int(n) for n in words[3:]]
            self.controls[int(words[1])] = (words[2], tuple(numbers[:4]), tuple(numbers[4:6]),
                                            tuple(numbers[6:8]))

    def problems(self):
        """Every control outside the client area, every two that overlap, every text wider
        or taller than the room its control has."""
        found = []
        width, height = self.client
        places = sorted(self.controls.items())
        for id, (kind, (left, top, right, bottom), text, room) in places:
            if left < 0 or top < 0 or right > width or bottom > height:
                found.append(f"{id} {kind} {(left, top, right, bottom)} outside {self.client}")
            if text[0] > room[0] or text[1] > room[1]:
                found.append(f"{id} {kind}: text {text} in {room}")
        for k, (a, (_, ra, _, _)) in enumerate(places):
            for b, (_, rb, _, _) in places[k + 1:]:
                if min(ra[2], rb[2]) > max(ra[0], rb[0]) and min(ra[3], rb[3]) > max(ra[1], rb[1]):
                    found.append(f"{a} {ra} overlaps {b} {rb}")
        return found


class LayoutTests(unittest.TestCase):
    """The window on the screens it meets: a 1024 by 768 projector at 100 %, a 1366 by 768
    laptop at 125 %, a 1920 by 1080 screen at 150 %, in English and in French. The scale
    lives in the Wine prefix's registry, so these run one after the other in a prefix of
    their own, made once and removed after."""

    SCREENS = [("1024x768", 96), ("1366x768", 120), ("1920x1080", 144)]
    # Long texts: the longest sensor name on A1, a code with its high bits set on D1.
    SCENARIO = "\n".join(f"input {label} sensor {code} raw {raw}" for label, code, raw in [
        ("A0", 18, 2500), ("A1", 38, 2867), ("B0", 8, 1000), ("B1", 55, 1800), ("C0", 255, 2048),
        ("C1", 31, 2048), ("D0", 12, 4095), ("D1", "0x12340008", 1638)])
    maxDiff = None
    drive = PanelTests.drive
    scenario = PanelTests.scenario
    ENGLISH_ONLY = ["built-in inputs", "no hardware", "SIMULATOR", "refused", "read back",
                    "Warning", "recorded", "Readings a second", "waiting for"]

    @staticmethod
    def end_wine(prefix):
        """Ends the prefix's Wine server and its desktop, which hold the screen they were
        started on and the scale they read: the next program starts them again."""
        subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        subprocess.run(["wineserver", "-w"], env=dict(os.environ, WINEPREFIX=prefix),
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)

    def set_scale(self, prefix, dpi):
        for key in (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts"):
            run = wine("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi),
                       "/f", env={"ESAO_WINEPREFIX": prefix})
            self.assertEqual(run.code, 0, run)

    def check_layout(self, session, start, what, dpi, maximized=False):
        layout = Layout(session, start)
        self.assertEqual(layout.problems(), [], what)
        screen_width, screen_height = layout.screen
        left, top, right, bottom = layout.window
        if maximized:
            # Its frame beyond the screen's edges, as Windows places a maximized window; its
            # client area within the screen.
            left, top = 0, 0
            right, bottom = layout.client
        self.assertTrue(0 <= left and 0 <= top and right <= screen_width
                        and bottom <= screen_height, (what, layout.window, layout.screen))
        # Every control there (none left hidden), and a chart to look at.
        self.assertGreaterEqual(len(layout.controls), 88, what)
        chart = layout.controls[CHART][1]
        self.assertGreaterEqual(chart[2] - chart[0], 300 * dpi // 96, (what, chart))
        self.assertGreaterEqual(chart[3] - chart[1], 150 * dpi // 96, (what, chart))
        return layout

    def test_the_window_fits_every_screen(self):
        # A prefix of this run's own: two runs of the suite at once each change theirs.
        prefix = tempfile.mkdtemp(prefix=os.path.basename(PREFIX) + "-layout-",
                                  dir=os.path.dirname(PREFIX))

        def remove():
            self.end_wine(prefix)
            shutil.rmtree(prefix, ignore_errors=True)
            if os.path.exists(prefix + ".lock"):
                os.remove(prefix + ".lock")

        self.addCleanup(remove)
        settings = os.path.join(prefix, "drive_c", "users", "*", "AppData", "Roaming",
                                "KELDOR_ESAOUSB_FP", "panel.ini")
        for (screen, dpi) in self.SCREENS:
            self.set_scale(prefix, dpi)
            for lang, comma in [("en_US.UTF-8", False), ("fr_FR.UTF-8", True)]:
                what = f"{screen} at {dpi} DPI, {lang}"
                with self.subTest(what):
                    env = self.scenario(self.SCENARIO, LANG=lang, LC_ALL=lang)
                    # A record in the chart, which stays as it is (a held live chart takes
                    # the readings that come into its time span).
                    record = ScenarioFiles(self).write(
                        "time_s;A0_V;C1_V\n0,000;-4,5;3\n1,500;4,5;-3\n3,250;0;0\n", "record.csv")
                    typed = "12,5" if comma else "12.5"
                    name = f"layout_{screen}_{dpi}_{lang[:2]}"

                    def shot(state):
                        return windows_path(os.path.join(SHOTS, f"{name}_{state}.png"))
                    # Each opens at its own size, not at the last one's.
                    for old in glob.glob(settings):
                        os.remove(old)
                    self.end_wine(prefix)
                    session = self.drive([
                        f"start --open {windows_path(record)}",
                        f"wait {INPUT_POINTS + 7} 1638 points",
                        f"wait {STATUS} {'Ouvert' if comma else 'Opened'}",
                        f"set {OUTPUT_VOLTS} {typed}", f"click {OUTPUT_SET}",
                        f"wait {OUTPUT_WARNING} {typed}", f"wait {OUTPUT_BACK} {typed} V",
                        "layout",
                        f"shot {windows_path(os.path.join(SHOTS, name + '.png'))}",
                        "show max", f"stale {shot('maximized')}", "layout", "show restore",
                        f"stale {shot('restored')}", "layout",
                        "resize 100 100", "layout",
                        f"shot {windows_path(os.path.join(SHOTS, name + '_smallest.png'))}",
                        *[f"text {INPUT_NAME + i}" for i in range(8)],
                        *[f"text {INPUT_VOLTS + i}" for i in range(8)],
                        *[f"text {c}" for c in (LIBRARY, DRIVER, SCENARIO, OUTPUT_BACK, STATUS,
                                                BINARY)],
                        "close", "exit"], env=env, prefix=prefix, screen=screen)
                    self.assertEqual(session.starting_with("exit"), ["0"], session)
                    starts = [i for i, line in enumerate(session.lines)
                              if line.startswith("screen ")]
                    self.assertEqual(len(starts), 4, session)
                    normal, maximized, restored, smallest = (
                        self.check_layout(session, i, what, dpi, k == 1)
                        for k, i in enumerate(starts))
                    # The smallest window it takes: 800 by 540 at 100 %, within the screen.
                    self.assertEqual(smallest.window[2] - smallest.window[0],
                                     min(800 * dpi // 96, normal.screen[0]), what)
                    self.assertEqual(normal.screen, tuple(int(n) for n in screen.split("x")))
                    # Maximized within the screen; restored to where it was.
                    self.assertGreater(maximized.client[0], normal.client[0] - 1, what)
                    self.assertEqual(restored.window, normal.window, what)
                    # Nothing of the window as it was before is left on the screen.
                    stale = [s.split()[0] for s in session.starting_with("stale")]
                    self.assertEqual(stale, ["0", "0"], (what, session))
                    # The sensor of every input, its code as the library names it.
                    self.assertRegex(session.text(INPUT_NAME + 7),
                                     r"^code 8 ?: D1 Voltmètre \+-250mV, \+-2,5V, \+-25V$")
                    decimal = "," if comma else "."
                    for i in range(8):
                        self.assertRegex(session.text(INPUT_VOLTS + i),
                                         rf"^[+-]\d+{re.escape(decimal)}\d{{4}} V$", what)
                    self.assertIn(f"12{decimal}5 V", session.text(OUTPUT_BACK), what)
                    # A binary input's state, with the colon of the language.
                    self.assertEqual(session.text(BINARY),
                                     "EB fictive 0 : 0" if comma else "EB fictive 0: 0")
                    if comma:
                        shown = "\n".join(session.texts(c) [-1] for c in [
                            LIBRARY, DRIVER, SCENARIO, OUTPUT_BACK, STATUS])
                        for english in self.ENGLISH_ONLY:
                            self.assertNotIn(english, shown, what)
        # In French, the simulator on its built-in inputs, and a scenario it refuses (its
        # errors over several lines) at the smallest size.
        self.set_scale(prefix, 96)
        files = ScenarioFiles(self)
        refused = files.write("input A0 sine 1 2 3\ninput Q9 constant 1\ninput A1 wobble\n",
                              "refused.txt")
        for scenario, expected in [
                (None, "^Scénario : aucun, les entrées intégrées du simulateur$"),
                (refused, "^Scénario NON appliqué \\(les entrées intégrées du simulateur "
                          "sont en service\\) : .*refused\\.txt\\\\nline 2")]:
            with self.subTest(scenario=scenario):
                env = {"LANG": "fr_FR.UTF-8", "LC_ALL": "fr_FR.UTF-8", "ESAOUSB_SIM_TIME": "0"}
                if scenario:
                    env["ESAOUSB_SIM_SCENARIO"] = scenario
                self.end_wine(prefix)
                name = "layout_fr_" + ("refused" if scenario else "built_in") + ".png"
                session = self.drive([
                    "start", f"wait {INPUT_POINTS} points", f"text {SCENARIO}", f"text {DRIVER}",
                    "layout", f"shot {windows_path(os.path.join(SHOTS, name))}", "close", "exit"],
                    env=env, prefix=prefix, screen="1024x768")
                # The driver writes line ends as \n, which a path's backslash before an n
                # would also read as: the text is matched as it is written.
                self.assertRegex(session.text(SCENARIO), expected)
                self.assertNotIn("hardware", session.text(DRIVER))
                self.check_layout(session, 0, scenario, 96)

    def test_a_new_dpi_while_it_runs(self):
        # Moved to a monitor of another scale (WM_DPICHANGED): its font and every measure at
        # the new scale, and still nothing clipped or overlapping.
        session = self.drive([
            "start", f"wait {INPUT_POINTS + 7} 1638 points", "layout", "dpi 144", "layout",
            "close", "exit"], env=self.scenario(self.SCENARIO), screen="1920x1080",
            shot="layout_dpi_changed.png")
        starts = [i for i, line in enumerate(session.lines) if line.startswith("screen ")]
        self.assertEqual(len(starts), 2, session)
        before, after = (Layout(session, i) for i in starts)
        self.assertEqual(after.problems(), [])
        # A line of text half as tall again (the font of 144 DPI), and the window with it.
        heading = lambda layout: layout.controls[INPUTS_HEADING][2][1]
        self.assertAlmostEqual(heading(after) / heading(before), 1.5, delta=0.2)


def main():
    def take(args):
        global STUB, SHOTS, PREFIX, SINGLE_PRECISION
        STUB, SHOTS, PREFIX = args.stub, args.shots, args.prefix
        SINGLE_PRECISION = args.single_precision
        os.makedirs(SHOTS, exist_ok=True)

    wine_runner.run_suite([PanelTests, LayoutTests], ["--stub", "--shots", "--prefix", "--single-precision"],
                          take)


if __name__ == "__main__":
    main()
