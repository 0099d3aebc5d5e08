#!/usr/bin/env python3
"""Runs the probe under Wine on the simulator and checks what it prints and returns.

Each test method is one group of cases (one CTest test each). The simulator is scripted
through scenario files and a frozen clock, so the readings are known in advance.

  probe_tests.py --bin DIR --wine-run SCRIPT --stub DLL --work DIR [unittest arguments]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN = WINE_RUN = STUB = WORK = None

LABELS = ["A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"]


class Run:
    def __init__(self, code, out, err):
        self.code = code
        self.out = out.decode("utf-8", errors="replace")
        self.err = err.decode("utf-8", errors="replace")
        self.raw_out = out

    def __repr__(self):
        return f"exit {self.code}\n--- stdout\n{self.out}--- stderr\n{self.err}"


def wine(program, *args, env=None, cwd=None):
    environment = {k: v for k, v in os.environ.items() if not k.startswith("ESAOUSB_SIM_")}
    environment.update(env or {})
    # Files, not pipes: the Wine server that the first Wine process starts inherits the
    # output handles and outlives the program by seconds, so reading a pipe to its end
    # would wait for the server.
    with tempfile.TemporaryFile(dir=WORK) as out, tempfile.TemporaryFile(dir=WORK) as err:
        completed = subprocess.run([WINE_RUN, program, *args], stdin=subprocess.DEVNULL,
                                   stdout=out, stderr=err, env=environment, cwd=cwd or WORK,
                                   timeout=120)
        out.seek(0)
        err.seek(0)
        return Run(completed.returncode, out.read(), err.read())


def probe(*args, env=None, program=None):
    return wine(program or os.path.join(BIN, "probe.exe"), *args, env=env)


class ScenarioFiles:
    """Scenario files in a scratch folder of the test's own."""

    def __init__(self, test):
        self.folder = tempfile.mkdtemp(prefix=test.id().rsplit(".", 1)[-1] + "-", dir=WORK)
        test.addCleanup(shutil.rmtree, self.folder, True)

    def write(self, text, name="scenario.txt"):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return path

    def env(self, text, **more):
        env = {"ESAOUSB_SIM_SCENARIO": self.write(text), "ESAOUSB_SIM_TIME": "0"}
        env.update(more)
        return env


def field(output, label):
    """The value of a "  label   value" line of read / set-* output."""
    match = re.search(r"^  " + re.escape(label) + r" +(.*)$", output, re.M)
    return match.group(1) if match else None


def volts_of_points(points):
    return points * 10 / 4095 - 5


class ProbeTests(unittest.TestCase):
    maxDiff = None

    def assertRan(self, run, code=0):
        self.assertEqual(run.code, code, run)

    # ---- help ------------------------------------------------------------------------

    def test_help(self):
        for flag in ["--help", "-h", "help"]:
            with self.subTest(flag=flag):
                run = probe(flag)
                self.assertRan(run)
                self.assertIn("Usage: probe [--dll PATH] COMMAND", run.out)
                for command in ["panel", "read INPUT", "set-points OUTPUT POINTS",
                                "set-volts OUTPUT VOLTS", "relay RELAY on|off", "watch ["]:
                    self.assertIn(command, run.out)
                self.assertIn("Examples:", run.out)
                self.assertIn("Exit status:", run.out)

    # ---- panel -----------------------------------------------------------------------

    def test_panel(self):
        files = ScenarioFiles(self)
        scenario = "\n".join(f"input {i} sensor 31 raw {raw}"
                             for i, raw in enumerate([0, 52, 2048, 4095, 777, 100, 2052, 3000]))
        run = probe("panel", env=files.env(scenario))
        self.assertRan(run)
        lines = run.out.splitlines()
        self.assertEqual(lines[0], "Jeulin ESAO4-USB ou Visio")
        self.assertRegex(run.out, r"(?m)^Library +\S.*KELDOR_ESAOUSB_FP\.dll$")
        self.assertRegex(run.out, r"(?m)^Driver +\S.*esaousb\.dll$")
        self.assertRegex(run.out, r"(?m)^ +version \d+\.\d+\.\d+\.\d+: SIMULATOR")
        self.assertRegex(run.out, r"(?m)^Scenario +\S.*scenario\.txt$")
        # Every input: its nea name with the raw points, its nead name with the volts.
        for i, raw in enumerate([0, 52, 2048, 4095, 777, 100, 2052, 3000]):
            with self.subTest(input=i):
                label = LABELS[i]
                self.assertRegex(run.out, rf"(?m)^  {i}  {label} Directe -5\.\.\+5V +{raw} points$")
                volts = f"{volts_of_points(raw):+.4f}"
                self.assertRegex(run.out, rf"(?m)^     {label} \(volts\)Directe -5\.\.\+5V +"
                                          rf"{re.escape(volts)} V$")
        for pattern in [r"^  0  SA0 jaune \(0\.\.4095\) +0 points$",
                        r"^     SA0 jaune \(0\.\.10volts\) +\+0\.0000 V$",
                        r"^  1  SA1 verte \(0\.\.4095\) +0 points$",
                        r"^     SA1 verte \(-5\.\.\+5volts\) +\+0\.0000 V$",
                        r"^  0  relais A +off$", r"^  3  relais D +off$",
                        r"^  0  EB fictive 0 +0$", r"^  1  EB fictive 1 +1$",
                        r"^  input A1 sensor 31 raw 52$"]:
            self.assertRegex(run.out, "(?m)" + pattern)
        self.assertNotIn("not exported", run.out)
        # The table's columns line up: every reading ends in the same column.
        ends = {len(line) - len(line.split()[-1]) for line in lines
                if line.endswith(" points") or line.endswith(" V")}
        self.assertEqual(len(ends), 1, ends)

    def test_names(self):
        # The names are code page 850 in the library and must come out as UTF-8 here.
        cases = [(18, "Thermomètre -20..480, -10..190, -10..40°C"),
                 (1, "Thermocouple -10..40, 10..110, 0..1000°C"),
                 (55, "Sonomètre 40..110dB"), (56, "C56"), (255, "Directe +-5V"),
                 (3, "Electrophy (filtré)"), (48, "Angle +-45°, +-180°"),
                 (0x12340008, "Voltmètre +-250mV, +-2,5V, +-25V")]  # upper bits ignored
        files = ScenarioFiles(self)
        scenario = "\n".join(f"input {i} sensor {code}" for i, (code, _) in enumerate(cases))
        run = probe("panel", env=files.env(scenario))
        self.assertRan(run)
        for i, (code, text) in enumerate(cases):
            with self.subTest(code=code):
                name = re.escape(text)
                self.assertRegex(run.out, rf"(?m)^  {i}  {LABELS[i]} {name} +\d+ points$")
                self.assertRegex(run.out, rf"(?m)^     {LABELS[i]} \(volts\){name} +\S+ V$")
        self.assertIn("Thermomètre".encode("utf-8"), run.raw_out)
        self.assertNotIn(b"\x8a", run.raw_out)  # no raw code page 850 byte got through
        self.assertNotIn(b"\xf8", run.raw_out)

    # ---- read ------------------------------------------------------------------------

    def test_read(self):
        files = ScenarioFiles(self)
        env = files.env("input 0 raw 0\ninput 1 raw 52\ninput 2 raw 2052\ninput 3 raw 4095\n"
                        "input 4 raw 0x12340005\ninput 5 sensor 28 raw 2048\n"
                        "input D1 sensor 200 raw 65535\n")
        # (argument, label, points, exact volts as the shortest text of the double)
        cases = [("0", "A0", 0, "-5"), ("A1", "A1", 52, "-4.873015873015873"),
                 ("b0", "B0", 2052, "0.010989010989010988"), ("3", "B1", 4095, "5"),
                 ("C0", "C0", 5, None), ("C1", "C1", 2048, None), ("d1", "D1", 65535, None)]
        for argument, label, points, volts in cases:
            with self.subTest(input=argument):
                run = probe("read", argument, env=env)
                self.assertRan(run)
                number = LABELS.index(label)
                self.assertEqual(run.out.splitlines()[0], f"input {number} ({label})")
                self.assertEqual(field(run.out, "points (ea)"), str(points))
                shown = field(run.out, "volts (ead)")
                if volts is not None:
                    self.assertEqual(shown, volts)
                else:
                    self.assertAlmostEqual(float(shown), volts_of_points(points), places=12)
        run = probe("read", "C1", env=env)
        self.assertEqual(field(run.out, "name (nea)"), "C1 pHmètre 0..14")
        self.assertEqual(field(run.out, "name (nead)"), "C1 (volts)pHmètre 0..14")
        run = probe("read", "D1", env=env)
        self.assertEqual(field(run.out, "name (nea)"), "D1 C200")

    # ---- the living simulator ----------------------------------------------------------

    def test_scenario(self):
        files = ScenarioFiles(self)
        scenario = ("# a comment line\n"
                    "input A0 sensor 31 sine 0 4 20   # 4 V at a quarter period\n"
                    "input 1 ramp -2 2 10\n"
                    "input B0 constant 1.75\n"
                    "input B1 noise 1 0.5\n"
                    "input C1 follows output 1\n"
                    "input D0 follows output 0\n")
        at_five = files.env(scenario, ESAOUSB_SIM_TIME="5")
        # At 5 s: the sine is at its top (4 V), the 10 s ramp half-way (0 V). -5 V is 0 points,
        # +5 V 4095, to the nearest point: 4 V is 3685.5 -> 3686, 0 V 2047.5 -> 2048,
        # 1.75 V 2764.125 -> 2764.
        expected = {"A0": 3686, "A1": 2048, "B0": 2764}
        for label, points in expected.items():
            with self.subTest(signal=label):
                run = probe("read", label, env=at_five)
                self.assertRan(run)
                self.assertEqual(field(run.out, "points (ea)"), str(points))
        with self.subTest(signal="noise, same seed, same readings"):
            first = probe("watch", "--csv", "--points", "--rate", "50", "--seconds", "0.1",
                          "--inputs", "B1", env=at_five)
            second = probe("watch", "--csv", "--points", "--rate", "50", "--seconds", "0.1",
                           "--inputs", "B1", env=at_five)
            self.assertRan(first)
            values = [int(line.split(",")[1]) for line in first.out.splitlines()[1:]]
            self.assertEqual(values,
                             [int(line.split(",")[1]) for line in second.out.splitlines()[1:]])
            self.assertGreater(len(set(values)), 1, values)
            for value in values:
                self.assertTrue(1229 <= value <= 3071, value)  # 0.5 V .. 1.5 V
        with self.subTest(signal="follows an output"):
            run = probe("read", "C1", "then", "set-volts", "1", "2.5", "then", "read", "C1",
                        "then", "set-volts", "0", "7", "then", "read", "D0", env=at_five)
            self.assertRan(run)
            points = re.findall(r"(?m)^  points \(ea\) +(\d+)$", run.out)
            self.assertEqual(points, ["2048", "3071", "4095"])  # 0 V, 2.5 V, 7 V saturates
        with self.subTest(signal="built-in inputs move"):
            run = probe("watch", "--csv", "--points", "--rate", "20", "--seconds", "0.5",
                        "--inputs", "A0,B1")
            self.assertRan(run)
            rows = [line.split(",") for line in run.out.splitlines()[1:]]
            self.assertGreater(len({row[1] for row in rows}), 1, run.out)  # the slow sine
            self.assertEqual(len({row[2] for row in rows}), 1, run.out)  # a constant
            panel = probe("panel")
            self.assertIn("Scenario  built-in inputs (no scenario file)", panel.out)
            self.assertIn("  input C1 sensor 255 follows output 1", panel.out)
        with self.subTest(signal="malformed lines are reported and skipped"):
            env = files.env("input 0 sensor 18 raw 100\ninput 1 sinus 1 2 3\n"
                            "input 9 constant 1\ninput 2 sine 0 1 0\ninput 3 constant 2,5\n"
                            "bogus\ninput 4 raw 200\n")
            run = probe("panel", env=env)
            self.assertRan(run)
            for line, why in [(2, "unknown word 'sinus'"), (3, "input '9' is not 0..7"),
                              (4, "period of a sine must be above 0"),
                              (5, "'2,5' is not a number"), (6, "unknown line 'bogus'")]:
                self.assertRegex(run.err, rf"esaousb simulator: .*scenario\.txt: line {line}: "
                                          rf".*{re.escape(why)}")
                self.assertRegex(run.out, rf"(?m)^ +ignored line {line}: ")
            self.assertRegex(run.out, r"(?m)^  0  A0 Thermomètre .* 100 points$")
            self.assertRegex(run.out, r"(?m)^  4  C0 .* 200 points$")
        with self.subTest(signal="a scenario file that cannot be read"):
            run = probe("read", "0", env={"ESAOUSB_SIM_SCENARIO": os.path.join(WORK, "absent.txt")})
            self.assertRan(run)
            self.assertIn("cannot read the scenario", run.err)
        with self.subTest(signal="the scenario file next to the simulator"):
            folder = files.folder
            for name in ["probe.exe", "KELDOR_ESAOUSB_FP.dll", "esaousb.dll"]:
                shutil.copy(os.path.join(BIN, name), folder)
            files.write("input B1 raw 1234\n", name="esaousb_scenario.txt")
            run = probe("panel", program=os.path.join(folder, "probe.exe"))
            self.assertRan(run)
            self.assertRegex(run.out, r"(?m)^Scenario +\S*esaousb_scenario\.txt$")
            self.assertRegex(run.out, r"(?m)^  3  B1 .* 1234 points$")
        with self.subTest(signal="the text log of the outputs"):
            log = os.path.join(files.folder, "calls.log")
            run = probe("set-volts", "1", "-0.1", "then", "set-points", "0", "4095",
                        env={"ESAOUSB_SIM_LOG": log})
            self.assertRan(run)
            with open(log, encoding="utf-8") as file:
                text = file.read()
            order = [re.search(pattern, text, re.M) for pattern in
                     [r"s  StartDll\(0\)$", r"s  DRVInitInterface\(\)$",
                      r"s  DRVMetValeur\(output 1, -0\.10000000000000001 V\)$",
                      r"s  DRVMetValeur\(output 0, 10 V\)$"]]
            self.assertTrue(all(order), text)
            self.assertEqual([m.start() for m in order], sorted(m.start() for m in order))

    # ---- outputs and relays ------------------------------------------------------------

    def test_outputs(self):
        # (output, volts given, text of the volts as set, read back and received)
        for output, volts, shown in [(0, "2.5", "2.5"), (1, "-0.1", "-0.1"), (0, "12.5", "12.5"),
                                     (1, "-0", "-0"), (1, "+1e-3", "0.001")]:
            with self.subTest(set_volts=(output, volts)):
                run = probe("set-volts", str(output), volts)
                self.assertRan(run)
                self.assertRegex(run.out.splitlines()[0], rf"^output {output}: SA{output} ")
                self.assertEqual(field(run.out, "set (sad)"), f"{shown} V, returned {shown}")
                self.assertEqual(field(run.out, "read back (rsad)"), f"{shown} V")
                self.assertEqual(field(run.out, "driver received"), f"{shown} V (simulator)")
        # (output, points, read-back, volts the driver received)
        for output, points, back, volts in [(0, 4095, 4095, "10"), (1, 0, 0, "-5"),
                                            (0, 5000, 5000, None), (0, -1, 65535, None),
                                            (0, 70000, 4464, None)]:
            with self.subTest(set_points=(output, points)):
                run = probe("set-points", str(output), str(points))
                self.assertRan(run)
                self.assertEqual(field(run.out, "set (sa)"), f"{points} points, returned {points}")
                self.assertEqual(field(run.out, "read back (rsa)"), f"{back} points")
                received = field(run.out, "driver received")
                base = 0 if output == 0 else -5
                if volts is not None:
                    self.assertEqual(received, f"{volts} V (simulator)")
                else:
                    self.assertAlmostEqual(float(received.split()[0]),
                                           points * 10 / 4095 + base, places=9)
        with self.subTest("read-backs within one process"):
            run = probe("set-volts", "0", "3", "then", "set-points", "1", "100", "then", "panel")
            self.assertRan(run)
            self.assertRegex(run.out, r"(?m)^     SA0 jaune \(0\.\.10volts\) +\+3\.0000 V$")
            self.assertRegex(run.out, r"(?m)^  1  SA1 verte \(0\.\.4095\) +100 points$")
            self.assertRegex(run.out, r"(?m)^     SA1 verte \(-5\.\.\+5volts\) +\+0\.0000 V$")
            # A new run is a new process: the library starts from zero again.
            run = probe("panel")
            self.assertRegex(run.out, r"(?m)^     SA0 jaune \(0\.\.10volts\) +\+0\.0000 V$")

    def test_relays(self):
        for relay, state, number, name in [("2", "on", 2, "relais C"), ("C", "off", 2, "relais C"),
                                           ("0", "ON", 0, "relais A"), ("d", "on", 3, "relais D")]:
            with self.subTest(relay=relay, state=state):
                run = probe("relay", relay, state)
                self.assertRan(run)
                self.assertEqual(run.out.splitlines()[0], f"relay {number}: {name}")
                on = state.lower() == "on"
                self.assertEqual(field(run.out, "set (sb)"),
                                 f"{'on' if on else 'off'} (state {int(on)}), returned {int(on)}")
                self.assertEqual(field(run.out, "read back (rsb)"), "on" if on else "off")
        run = probe("relay", "3", "on", "then", "relay", "3", "off", "then", "relay", "1", "on",
                    "then", "panel")
        self.assertRan(run)
        self.assertRegex(run.out, r"(?m)^  1  relais B +on$")
        self.assertRegex(run.out, r"(?m)^  3  relais D +off$")

    # ---- watch -----------------------------------------------------------------------

    def test_watch(self):
        files = ScenarioFiles(self)
        env = files.env("input 0 raw 52\ninput 1 raw 4095\ninput 3 sensor 18 raw 2052\n")
        with self.subTest("table"):
            run = probe("watch", "--rate", "20", "--seconds", "0.25", env=env)
            self.assertRan(run)
            lines = run.out.splitlines()
            self.assertEqual(lines[0],
                             "Watching 8 inputs in volts, 20 readings a second, for 0.25 s")
            self.assertEqual(lines[4],
                             "  B1  B1 (volts)Thermomètre -20..480, -10..190, -10..40°C")
            header = lines[9]
            self.assertEqual(header.split(), ["time", "s"] + [w for l in LABELS for w in (l, "V")])
            rows = lines[10:]
            self.assertEqual(len(rows), 5, run.out)
            for row in rows:
                self.assertEqual(len(row), len(header), (row, header))
                values = row.split()
                self.assertEqual(values[1:3], ["-4.8730", "+5.0000"])
                self.assertEqual(values[4], "+0.0110")
            times = [float(row.split()[0]) for row in rows]
            self.assertEqual(times, sorted(times))
            self.assertLess(times[0], 0.05)
            self.assertGreater(times[-1], 0.15)
        with self.subTest("csv"):
            run = probe("watch", "--csv", "--rate", "50", "--seconds", "0.1", "--inputs",
                        "A0,1,b1", env=env)
            self.assertRan(run)
            lines = run.out.splitlines()
            self.assertEqual(lines[0], "time_s,A0_V,A1_V,B1_V")
            self.assertEqual(len(lines), 6, run.out)
            for line in lines[1:]:
                cells = line.split(",")
                float(cells[0])
                self.assertEqual(cells[1:], ["-4.873015873015873", "5", "0.010989010989010988"])
        with self.subTest("csv in points"):
            run = probe("watch", "--points", "--csv", "--seconds", "0.5", "--inputs", "B1", env=env)
            self.assertRan(run)
            self.assertEqual(run.out.splitlines(), ["time_s,B1_points", run.out.splitlines()[1]])
            self.assertTrue(run.out.splitlines()[1].endswith(",2052"))

    # ---- errors ----------------------------------------------------------------------

    def test_malformed(self):
        cases = [
            ([], "no command given"),
            (["frobnicate"], "unknown command 'frobnicate'"),
            (["read"], "missing input"),
            (["read", "8"], "input '8' is not 0..7"),
            (["read", "-1"], "input '-1' is not 0..7"),
            (["read", "A2"], "input 'A2' is not"),
            (["read", "1", "2"], "unexpected '2' after read"),
            (["set-volts", "1", "2,5"], "use a point as decimal separator"),
            (["set-volts", "1", "abc"], "volts 'abc' is not a number"),
            (["set-volts", "1", "inf"], "volts 'inf' is not a number"),
            (["set-volts", "2", "1"], "output '2' is not 0"),
            (["set-volts", "1"], "missing volts"),
            (["set-points", "0", "1.5"], "points '1.5' is not a whole number"),
            (["set-points", "0", "99999999999"], "is not a whole number"),
            (["relay", "4", "on"], "relay '4' is not 0..3"),
            (["relay", "1", "maybe"], "relay state 'maybe' is not on or off"),
            (["watch", "--rate", "0"], "--rate '0'"),
            (["watch", "--rate", "fast"], "--rate 'fast'"),
            (["watch", "--rate"], "--rate needs a value"),
            (["watch", "--seconds=-1"], "--seconds '-1'"),
            (["watch", "--inputs", "A0,Z9"], "input 'Z9'"),
            (["watch", "--bogus"], "watch does not know '--bogus'"),
            (["panel", "then"], "'then' must be followed by a command"),
            (["--dll"], "--dll needs a value"),
            (["--bogus", "panel"], "unknown option '--bogus'"),
            # A malformed command later in a chain stops everything before it runs.
            (["set-volts", "1", "2", "then", "read", "9"], "input '9'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = probe(*args)
                self.assertRan(run, 2)
                self.assertIn(message, run.err)
                self.assertIn("Run 'probe --help' for the commands.", run.err)
                self.assertEqual(run.out, "")

    def test_missing_library(self):
        folder = tempfile.mkdtemp(prefix="missing-", dir=WORK)
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copy(os.path.join(BIN, "probe.exe"), folder)
        alone = os.path.join(folder, "probe.exe")
        with self.subTest("no DLL next to the probe"):
            run = probe("panel", program=alone)
            self.assertRan(run, 3)
            self.assertIn("there is no file", run.err)
            self.assertIn("KELDOR_ESAOUSB_FP.dll", run.err)
            self.assertEqual(run.out, "")
        with self.subTest("--dll names no file"):
            nowhere = os.path.join(folder, "nowhere", "KELDOR_ESAOUSB_FP.dll")
            run = probe("--dll", nowhere, "read", "0")
            self.assertRan(run, 3)
            self.assertIn("there is no file", run.err)
        with self.subTest("--dll names a folder"):
            run = probe("--dll", folder, "panel")
            self.assertRan(run, 3)
            self.assertIn("is a folder", run.err)
        with self.subTest("not a DLL"):
            fake = os.path.join(folder, "fake.dll")
            with open(fake, "w") as file:
                file.write("not a library\n")
            run = probe("--dll", fake, "panel")
            self.assertRan(run, 3)
            self.assertIn("cannot load the library", run.err)
        with self.subTest("the driver is missing"):
            # The DLL alone in a folder that is neither the probe's nor the working one.
            library_folder = os.path.join(folder, "library")
            os.mkdir(library_folder)
            shutil.copy(os.path.join(BIN, "KELDOR_ESAOUSB_FP.dll"), library_folder)
            run = wine(alone, "--dll", os.path.join(library_folder, "KELDOR_ESAOUSB_FP.dll"),
                       "panel", cwd=folder)
            self.assertRan(run, 3)
            self.assertIn("esaousb.dll", run.err)
            self.assertIn("Windows error 126", run.err)
        with self.subTest("the example host without its library"):
            shutil.copy(os.path.join(BIN, "read_inputs.exe"), folder)
            run = wine(os.path.join(folder, "read_inputs.exe"), cwd=folder)
            self.assertRan(run, 1)
            self.assertIn("cannot load KELDOR_ESAOUSB_FP.dll", run.err)

    def test_missing_exports(self):
        # The stub exports only stdtitre and stdea (input n reads 100 n).
        stub = ["--dll", STUB]
        with self.subTest("the panel shows what it can"):
            run = probe(*stub, "panel")
            self.assertRan(run)
            self.assertEqual(run.out.splitlines()[0], "Stub library")
            self.assertIn("[stddetail is not exported by this library]", run.out)
            absent = r"is not exported by this library\]"
            self.assertRegex(run.out, r"(?m)^  3  \[stdnea " + absent + r" +300 points$")
            self.assertRegex(run.out, r"(?m)^     \[stdnead " + absent + r" +- V$")
            missing = re.search(r"(?m)^Not exported by this library: (.*)$", run.out)
            self.assertIsNotNone(missing, run.out)
            names = missing.group(1).split(", ")
            for name in ["stddetail", "stdead", "stdnea", "stdnead", "stdsad", "crsa", "stdrsb"]:
                self.assertIn(name, names)
            self.assertNotIn("stdea", names)
            self.assertNotIn("Driver", run.out)  # the stub loads no driver
        for args, needs, code in [(["read", "2"], "stdead, which read needs", 4),
                                  (["set-volts", "0", "1"], "stdsad, stdrsad, which set-volts", 4),
                                  (["set-points", "0", "1"], "stdsa, crsa, which set-points", 4),
                                  (["relay", "0", "on"], "stdsb, stdrsb, which relay needs", 4),
                                  (["watch", "--seconds", "0.1"], "stdead, which watch needs", 4)]:
            with self.subTest(args=args):
                run = probe(*stub, *args)
                self.assertRan(run, code)
                self.assertIn("this library does not export " + needs, run.err)
        with self.subTest("read still shows the points"):
            run = probe(*stub, "read", "2")
            self.assertEqual(field(run.out, "points (ea)"), "200")
            self.assertEqual(field(run.out, "volts (ead)"),
                             "[stdead is not exported by this library]")
        with self.subTest("watch in points needs only stdea"):
            run = probe(*stub, "watch", "--points", "--csv", "--seconds", "0.1", "--rate", "20",
                        "--inputs", "7")
            self.assertRan(run)
            self.assertEqual(run.out.splitlines()[1].split(",")[1], "700")


def main():
    global BIN, WINE_RUN, STUB, WORK
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--stub", required=True)
    parser.add_argument("--work", required=True)
    args, rest = parser.parse_known_args()
    BIN, WINE_RUN, STUB = args.bin, args.wine_run, args.stub
    WORK = os.path.abspath(args.work)
    os.makedirs(WORK, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
