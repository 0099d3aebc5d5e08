#!/usr/bin/env python3
"""Runs the probe under Wine on the simulator and checks what it prints and returns.

Each test method is one group of cases (one CTest test each). The simulator is scripted
through scenario files and a frozen clock, so the readings are known in advance.

  probe_tests.py --bin DIR --wine-run SCRIPT --stub DLL --work DIR [unittest arguments]
"""
import contextlib
import os
import pty
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wine_runner  # noqa: E402
from wine_runner import (LABELS, ScenarioFiles, csv_rows, field, probe,  # noqa: E402
                         volts_of_points, wine)

STUB = NAMELESS_STUB = STRESS = PLANTED = VOLTS_STUB = None


class ProbeTests(unittest.TestCase):
    maxDiff = None

    def assertRan(self, run, code=0):
        self.assertEqual(run.code, code, run)

    # ---- help ------------------------------------------------------------------------

    def test_help(self):
        # The help word for word: every command, option, range, default, example and exit
        # code as a user reads them (tests/probe/help.txt, to be changed with the help).
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "help.txt"),
                  encoding="utf-8") as file:
            expected = file.read()
        for flag in ["--help", "-h", "help", "HELP", "--Help"]:
            with self.subTest(flag=flag):
                run = probe(flag)
                self.assertRan(run)
                self.assertEqual(run.out, expected)
                self.assertIn("Usage: probe [--dll PATH] [--scenario FILE] COMMAND", run.out)
                for command in ["panel", "read INPUT", "inputs", "read-back",
                                "set-points OUTPUT POINTS", "set-volts OUTPUT VOLTS",
                                "relay RELAY on|off", "watch [", "--count N", "--timestamps",
                                "--separator C"]:
                    self.assertIn(command, run.out)
                self.assertIn("Examples:", run.out)
                for code in ["0 done", "1 the library answered", "2 malformed", "3 the library",
                             "4 an export", "5 the simulator did not apply", "6 the output",
                             "130 interrupted"]:
                    self.assertIn(code, " ".join(run.out.split()))
                # No driver call takes relays: the probe never claims to switch one.
                self.assertNotIn("switch", run.out)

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
        self.assertNotIn("warning", run.err)
        self.assertEqual(field(run.out, "name (nea)"), "C1 pHmètre 0..14")
        self.assertEqual(field(run.out, "name (nead)"), "C1 (volts)pHmètre 0..14")
        run = probe("read", "D1", env=env)
        self.assertEqual(field(run.out, "name (nea)"), "D1 C200")

    def test_readings_beyond_the_converter_are_warned_about(self):
        # The converter gives 12 bits: 4096 points and above, about +155 V at 65535 (what an
        # unplugged interface reads), is no reading it can give. The reading is shown as it
        # is, and the user is told once per input and command.
        warning = ("probe: warning: input {} ({}) reads {}, beyond the 12-bit converter's "
                   "0..4095 points: the interface may be unplugged")
        files = ScenarioFiles(self)
        env = files.env("input 0 raw 4095\ninput 1 raw 4096\ninput 2 raw 0\n"
                        "input 7 raw 65535\n")
        for argument, number, shown in [("A0", 0, None), ("A1", 1, "4096 points"),
                                        ("B0", 2, None), ("D1", 7, "65535 points")]:
            with self.subTest(read=argument):
                run = probe("read", argument, env=env)
                self.assertRan(run)
                if shown is None:
                    self.assertNotIn("warning", run.err)
                else:
                    self.assertIn(warning.format(number, argument, shown), run.err)
        with self.subTest("panel"):
            run = probe("panel", env=env)
            self.assertRan(run)
            self.assertEqual(run.err.count("beyond the 12-bit converter"), 2, run.err)
            self.assertIn(warning.format(1, "A1", "4096 points"), run.err)
            self.assertIn(warning.format(7, "D1", "65535 points"), run.err)
        with self.subTest("watch, in volts and in points: once per input"):
            run = probe("watch", "--count", "3", "--rate", "100", "--inputs", "A0,D1", env=env)
            self.assertRan(run)
            self.assertEqual(run.err.count("beyond the 12-bit converter"), 1, run.err)
            self.assertRegex(run.err, r"input 7 \(D1\) reads 155\.0\d+ V, beyond")
            run = probe("watch", "--points", "--csv", "--count", "3", "--rate", "100",
                        "--inputs", "A1,D1", env=env)
            self.assertRan(run)
            self.assertEqual(run.err.count("beyond the 12-bit converter"), 2, run.err)
            self.assertIn(warning.format(1, "A1", "4096 points"), run.err)
        with self.subTest("an unplugged interface"):
            run = probe("read", "B0", env=files.env("unplug\n"))
            self.assertRan(run)
            self.assertEqual(field(run.out, "points (ea)"), "65535")
            self.assertIn(warning.format(2, "B0", "65535 points"), run.err)

    # ---- outputs and relays ------------------------------------------------------------

    def test_outputs(self):
        # (output, volts given, text of the volts as set, read back and received, warned)
        for output, volts, shown, warned in [
                (0, "2.5", "2.5", False), (1, "-0.1", "-0.1", False), (0, "12.5", "12.5", True),
                (1, "-0", "-0", False), (1, "+1e-3", "0.001", False), (0, "10", "10", False),
                (0, "-0.5", "-0.5", True), (1, "5.25", "5.25", True), (1, "-5", "-5", False)]:
            with self.subTest(set_volts=(output, volts)):
                run = probe("set-volts", str(output), volts)
                self.assertRan(run)
                span = "0..10 V" if output == 0 else "-5..5 V"
                warning = f"probe: warning: {shown} V is outside output {output}'s span, {span}"
                (self.assertIn if warned else self.assertNotIn)(warning, run.err)
                self.assertRegex(run.out.splitlines()[0], rf"^output {output}: SA{output} ")
                self.assertEqual(field(run.out, "set (sad)"), f"{shown} V, returned {shown}")
                self.assertEqual(field(run.out, "read back (rsad)"), f"{shown} V")
                self.assertEqual(field(run.out, "driver received"), f"{shown} V (simulator)")
        # (output, points, read-back, volts the driver received). Outside 0..4095 the probe
        # warns; where the read-back differs from the points set (the memory keeps 16 bits),
        # it exits 1.
        for output, points, back, volts in [(0, 4095, 4095, "10"), (1, 0, 0, "-5"),
                                            (0, 4096, 4096, None), (0, 5000, 5000, None),
                                            (0, -1, 65535, None),
                                            (0, 70000, 4464, None)]:
            with self.subTest(set_points=(output, points)):
                run = probe("set-points", str(output), str(points))
                self.assertRan(run, 0 if back == points else 1)
                warning = f"probe: warning: {points} points is outside the converter's range"
                (self.assertIn if not 0 <= points <= 4095 else self.assertNotIn)(warning, run.err)
                if back != points:
                    self.assertIn(f"differs from the {points} points set (returned {points}, "
                                  f"read back {back})", run.err)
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

    def test_what_the_driver_received_when_the_interface_takes_nothing(self):
        # The simulator says what reached it; where nothing did, the probe says why: the
        # output ignores its calls, or the interface is unplugged. The other output, and an
        # interface that works, show the volts received.
        files = ScenarioFiles(self)
        ignores = "the call, but the output ignores it (the scenario says 'output {} ignores')"
        unplugged = "nothing: the simulated interface is unplugged (the scenario says 'unplug')"
        # (scenario, command, what the driver received)
        cases = [("output 1 ignores", ["set-volts", "1", "2.5"], ignores.format(1)),
                 ("output 1 ignores", ["set-volts", "0", "2.5"], "2.5 V (simulator)"),
                 ("output 0 ignores", ["set-points", "0", "4095"], ignores.format(0)),
                 ("output 0 ignores", ["set-points", "1", "4095"], "5 V (simulator)"),
                 ("unplug", ["set-volts", "1", "2.5"], unplugged),
                 ("unplug", ["set-points", "0", "0"], unplugged),
                 ("", ["set-points", "0", "0"], "0 V (simulator)")]
        for scenario, command, received in cases:
            with self.subTest(scenario=scenario, command=command):
                run = probe(*command, env=files.env(scenario + "\n"))
                self.assertRan(run)
                self.assertEqual(field(run.out, "driver received"), received)

    def test_each_section_lists_its_channels_once_in_aligned_columns(self):
        # The panel's sections, and the simulator's description, hold their channels and no
        # more: the inputs and the outputs a line for points and one for volts.
        files = ScenarioFiles(self)
        run = probe("panel", env=files.env("latency 1 1\noutput 1 ignores\ninput 0 raw 0\n"))
        self.assertRan(run)
        sections = {}
        for block in run.out.split("\n\n"):
            title, *rows = block.splitlines()
            sections[title] = rows

        def numbers(title):
            return [row[:5].strip() for row in sections[title]]

        self.assertEqual(numbers("Analog inputs"), [n for i in range(8) for n in (str(i), "")])
        self.assertEqual(numbers("Analog outputs (read-backs: what this process set; zero at "
                                 "load)"), ["0", "", "1", ""])
        self.assertEqual(numbers("Relays (states the library recorded: no driver call takes "
                                 "relays)"), ["0", "1", "2", "3"])
        self.assertEqual(numbers("Binary inputs"), ["0", "1"])
        simulated = sections["Simulated inputs (the driver is the simulator)"]
        self.assertEqual(simulated[:2], ["  latency 1 1", "  output 1 ignores"])
        self.assertEqual([row.split()[1] for row in simulated[2:]], LABELS)
        # A section shown alone: the names' column is 24 wide when every name is shorter, the
        # values' 9, right-aligned.
        run = probe("inputs")
        self.assertRan(run)
        self.assertEqual(run.out, "Binary inputs\n" + "".join(
            f"  {b}  {'EB fictive ' + str(b):<24} {b:>9}\n" for b in (0, 1)))
        run = probe("read-back")
        self.assertRan(run)
        self.assertIn("\n  3  " + f"{'relais D':<24} {'off':>9}\n", run.out)

    def test_versions_as_the_files_give_them(self):
        # The version's numbers, and its description after them when there is one.
        run = probe("--dll", VOLTS_STUB, "panel")
        self.assertRan(run)
        lines = run.out.splitlines()
        library = next(i for i, line in enumerate(lines) if line.startswith("Library "))
        self.assertEqual(lines[library + 1], "          version 1.2.3.4")
        run = probe("--dll", STUB, "panel")  # no version resource
        self.assertRan(run)
        self.assertNotIn("version", run.out)
        run = probe("panel")
        self.assertRegex(run.out, r"(?m)^Library .*\n          version \d+\.\d+\.\d+\.\d+: "
                                  r"Measurement interface library for the ESAO4-USB")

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
                # The library records the state; nothing is switched on the interface.
                self.assertEqual(field(run.out, "on the interface"),
                                 "nothing moves: the library recorded the state, and no driver "
                                 "call takes relays")
                self.assertNotIn("switch", run.out + run.err)
        run = probe("relay", "3", "on", "then", "relay", "3", "off", "then", "relay", "1", "on",
                    "then", "panel")
        self.assertRan(run)
        self.assertRegex(run.out, r"(?m)^  1  relais B +on$")
        self.assertRegex(run.out, r"(?m)^  3  relais D +off$")
        self.assertIn("Relays (states the library recorded: no driver call takes relays)", run.out)

    def test_inputs_and_read_backs(self):
        run = probe("INPUTS", "then", "set-points", "0", "100", "then", "Relay", "b", "on",
                    "THEN", "read-back")
        self.assertRan(run)
        self.assertRegex(run.out, r"(?m)^Binary inputs\n  0  EB fictive 0 +0\n  1  EB fictive 1 +1$")
        read_back = run.out[run.out.index("Analog outputs (read-backs"):]
        for pattern in [r"^  0  SA0 jaune \(0\.\.4095\) +100 points$",
                        # Points and volts are remembered apart.
                        r"^     SA0 jaune \(0\.\.10volts\) +\+0\.0000 V$",
                        r"^  1  SA1 verte \(0\.\.4095\) +0 points$",
                        r"^  1  relais B +on$", r"^  2  relais C +off$"]:
            self.assertRegex(read_back, "(?m)" + pattern)
        self.assertNotIn("Analog inputs", read_back)
        stub = probe("--dll", STUB, "read-back")
        self.assertRan(stub, 4)
        self.assertIn("this library does not export crsa, stdrsad, stdrsb, which read-back needs",
                      stub.err)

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
            self.assertEqual(len(rows), self.readings_within(run, 0.25, 5), run)
            for row in rows:
                self.assertEqual(len(row), len(header), (row, header))
                values = row.split()
                self.assertEqual(values[1:3], ["-4.8730", "+5.0000"])
                self.assertEqual(values[4], "+0.0110")
            # Each reading is taken at its time or later, never sooner: the n-th was due
            # (n - 1) / 20 s after the first. No upper bound but the watch's end: a busy
            # machine may be late.
            times = [float(row.split()[0]) for row in rows]
            self.assertEqual(times, sorted(times))
            self.assertGreaterEqual(times[-1], (len(rows) - 1) / 20)
        with self.subTest("the first reading comes at once, not after a period"):
            # At half a reading a second, a first reading after one period would come 2 s in
            # or later; one taken at once is stamped sooner however busy the machine is.
            run = probe("watch", "--csv", "--rate", "0.5", "--count", "1", env=env)
            self.assertRan(run)
            self.assertLess(float(run.out.splitlines()[1].split(",")[0]), 2.0, run.out)
        with self.subTest("csv"):
            run = probe("watch", "--csv", "--rate", "50", "--seconds", "0.1", "--inputs",
                        "A0,1,b1", env=env)
            self.assertRan(run)
            lines = run.out.splitlines()
            self.assertEqual(lines[0], "time_s,A0_V,A1_V,B1_V")
            self.assertEqual(len(lines) - 1, self.readings_within(run, 0.1, 5), run)
            for line in lines[1:]:
                cells = line.split(",")
                float(cells[0])
                self.assertEqual(cells[1:], ["-4.873015873015873", "5", "0.010989010989010988"])
        with self.subTest("csv in points"):
            run = probe("watch", "--points", "--csv", "--seconds", "0.5", "--inputs", "B1", env=env)
            self.assertRan(run)
            self.assertEqual(run.out.splitlines(), ["time_s,B1_points", run.out.splitlines()[1]])
            self.assertTrue(run.out.splitlines()[1].endswith(",2052"))
        with self.subTest("a count of readings"):
            run = probe("watch", "--csv", "--count", "3", "--rate", "100", "--inputs", "A0",
                        env=env)
            self.assertRan(run)
            self.assertEqual(len(run.out.splitlines()), 4, run.out)
            run = probe("watch", "--count", "2", "--rate", "100", "--seconds", "10", env=env)
            self.assertRan(run)
            self.assertIn("for 10 s or 2 readings", run.out.splitlines()[0])
            self.assertEqual(len(run.out.splitlines()), 12, run.out)
        iso = r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d"
        with self.subTest("semicolons, decimal commas and timestamps for a spreadsheet"):
            run = probe("watch", "--separator", ";", "--timestamps", "--count", "2", "--rate",
                        "100", "--inputs", "A0,B1", env=env)
            self.assertRan(run)
            lines = run.out.splitlines()
            self.assertEqual(lines[0], "time_s;timestamp;A0_V;B1_V")
            for line in lines[1:]:
                time_s, stamp, a0, b1 = line.split(";")
                self.assertRegex(time_s, r"^\d+,\d{3}$")
                self.assertRegex(stamp, "^" + iso + "$")
                self.assertEqual((a0, b1), ("-4,873015873015873", "0,010989010989010988"))
        with self.subTest("tabs, and timestamps in the table"):
            run = probe("watch", "--separator", "tab", "--points", "--count", "1",
                        "--inputs", "A0", env=env)
            self.assertRan(run)
            self.assertEqual(run.out.splitlines()[0], "time_s\tA0_points")
            self.assertRegex(run.out.splitlines()[1], r"^\d+\.\d{3}\t52$")
            run = probe("watch", "--timestamps", "--count", "1", "--inputs", "A0", env=env)
            self.assertRan(run)
            self.assertRegex(run.out.splitlines()[-1], r"^ +\d+\.\d{3}  " + iso + r" +-4\.8730$")
            # The heading's columns stand over the row's: the local time's over the stamp,
            # each input's label ending where its reading ends.
            header, row = run.out.splitlines()[-2:]
            self.assertEqual(header.index("local time"), re.search(iso, row).start(), run.out)
            self.assertEqual(len(header), len(row), run.out)

    def test_a_reading_with_no_answer_is_written_unplugged_and_replays_so(self):
        # The library gives 65535 points and sensor code 65535 ("C65535") for an interface
        # that does not answer: the CSV says "unplugged" there, in volts and in points, with
        # any separator. Either sign alone is a reading, written as a number.
        files = ScenarioFiles(self)
        unplugged = files.env("unplug\n")
        for options, separator in [([], ","), (["--points"], ","), (["--separator", ";"], ";"),
                                   (["--points", "--separator", "tab"], "\t")]:
            with self.subTest(options=options):
                run = probe("watch", "--csv", "--count", "2", "--rate", "100", "--inputs",
                            "A0,D1", *options, env=unplugged)
                self.assertRan(run)
                rows = csv_rows(run.out, separator)
                self.assertEqual(len(rows), 3, run)
                self.assertEqual([row[1:] for row in rows[1:]], [["unplugged"] * 2] * 2, run)
                self.assertIn("input 7 (D1) reads 65535 points" if "--points" in options
                              else "input 7 (D1) reads 155.03663003663004 V", run.err)
        env = files.env("input 0 sensor 31 raw 65535\ninput 1 sensor 65535 raw 2048\n"
                        "input 2 sensor 0x1FFFF raw 0xABCDFFFF\n", "alone.txt")
        for options, cells in [([], ["155.03663003663004", "0.001221001221001221", "unplugged"]),
                               (["--points"], ["65535", "2048", "unplugged"])]:
            with self.subTest("one sign alone", options=options):
                run = probe("watch", "--csv", "--count", "1", "--inputs", "A0,A1,B0", *options,
                            env=env)
                self.assertRan(run)
                self.assertEqual(csv_rows(run.out)[1][1:], cells, run)
        with self.subTest("replayed: the input does not answer, the others do"):
            run = probe("watch", "--csv", "--count", "2", "--rate", "100", "--inputs", "A0,D1",
                        env=unplugged)
            self.assertRan(run)
            files.write(run.out, "watched.csv")
            replay = files.env("input A0 replay watched.csv\ninput D1 sensor 8 raw 100\n",
                               "replay.txt")
            run = probe("watch", "--csv", "--points", "--count", "1", "--inputs", "A0,D1",
                        env=replay)
            self.assertRan(run)
            self.assertEqual(csv_rows(run.out)[1][1:], ["unplugged", "100"], run)
            run = probe("read", "A0", "then", "read", "D1", env=replay)
            self.assertRan(run)
            self.assertEqual(wine_runner.points_read(run.out), [65535, 100])
            self.assertEqual(re.findall(r"(?m)^  name \(nea\) +(.*)$", run.out),
                             ["A0 C65535", "D1 Voltmètre +-250mV, +-2,5V, +-25V"])
            self.assertIn("input 0 (A0) reads 65535 points, beyond the 12-bit converter's "
                          "0..4095 points: the interface may be unplugged", run.err)
            self.assertNotIn("D1", run.err)

    def test_the_watch_says_what_it_watches_and_for_how_long(self):
        files = ScenarioFiles(self)
        env = files.env("")
        start = "Watching {} in {}, 100 readings a second, "
        cases = [(["--count", "1", "--inputs", "A0"], start.format("1 input", "volts") +
                  "1 reading"),
                 (["--count", "2", "--points", "--inputs", "A0,B1"],
                  start.format("2 inputs", "raw points") + "2 readings"),
                 (["--seconds", "0.01", "--inputs", "A0"],
                  start.format("1 input", "volts") + "for 0.01 s"),
                 (["--seconds", "0.5", "--count", "1"],
                  start.format("8 inputs", "volts") + "for 0.5 s or 1 reading")]
        for args, first in cases:
            with self.subTest(args=args):
                run = probe("watch", "--rate", "100", *args, env=env)
                self.assertRan(run)
                self.assertEqual(run.out.splitlines()[0], first)

    def readings_within(self, run, seconds, due):
        """How many readings a watch of `seconds` with `due` readings due took: all of them, or,
        when it says its time was over first, as many as it says it took, with the rest
        missed; every reading but the first taken before its end."""
        missed = re.findall(r"the watch's (\S+) s are over: it took (\d+) of the (\d+) "
                            r"readings due, (\d+) were missed", run.err)
        self.assertLessEqual(len(missed), 1, run.err)
        lines = run.out.splitlines()
        if lines and lines[0].startswith("time_s"):
            times = [float(line.split(",")[0]) for line in lines[1:]]
            self.assertTrue(all(t < seconds for t in times[1:]), run)
        if not missed:
            return due
        shown, took, shown_due, lost = missed[0]
        self.assertEqual((shown, int(shown_due), int(took) + int(lost)),
                         (f"{seconds:g}", due, due), run.err)
        return int(took)

    def test_a_watch_of_s_seconds_ends_at_s_seconds_saying_what_it_missed(self):
        # Each driver call takes 50 ms from the first reading on (the simulator's clock moves
        # a second a call: the library's loading takes none of it), where 100 readings of
        # one input a second were asked: in 1 s the library gives 21 at most. The watch ends
        # at 1 s all the same, every reading but the first taken before, and says how many
        # of those due it missed. With --count too, whichever ends first ends the watch.
        # (arguments, readings due, whether the library is too slow for all of them
        # whatever the machine)
        cases = [(["--seconds", "1"], 100, True),
                 (["--seconds", "1", "--count", "60"], 60, True),
                 (["--seconds", "1", "--count", "3"], 3, False),
                 (["--seconds", "0.001"], 1, False)]
        files = ScenarioFiles(self)
        env = files.env("at 2 latency 50\n", ESAOUSB_SIM_TICK="1")
        runs = self.probes_together([(["watch", "--csv", "--rate", "100", "--inputs", "A0",
                                        *args], env) for args, _, _ in cases])
        for (args, due, too_slow), run in zip(cases, runs):
            with self.subTest(args=args):
                self.assertRan(run)
                rows = len(run.out.splitlines()) - 1
                self.assertGreaterEqual(rows, 1, run)
                seconds = float(args[1])
                self.assertEqual(rows, self.readings_within(run, seconds, due), run)
                if too_slow:
                    self.assertLessEqual(rows, 21, run)
                    self.assertIn("the watch's 1 s are over", run.err)

    def probes_together(self, runs):
        """Runs the probe once for each (arguments, environment) of `runs`, all at once (they
        spend their time waiting on a slow driver), and gives each one's Run. Any probe still
        running after a minute is ended, and so is every one when something goes wrong."""
        with contextlib.ExitStack() as stack:
            started = []
            try:
                for args, env in runs:
                    out = stack.enter_context(wine_runner.OutputFile())
                    err = stack.enter_context(wine_runner.OutputFile())
                    started.append((wine_runner.start(wine_runner.probe_path(), *args,
                                                      stdout=out.writer, stderr=err.writer,
                                                      env=env), out, err))
                deadline = time.monotonic() + 60
                results = []
                for process, out, err in started:
                    code = process.wait(timeout=max(deadline - time.monotonic(), 1))
                    results.append(wine_runner.Run(code, out.read(), err.read()))
                return results
            finally:
                for process, _, _ in started:
                    if process.poll() is None:
                        process.kill()
                        process.wait()

    def test_a_watch_that_cannot_keep_its_rate_says_so_once(self):
        # Each driver call takes 50 ms: eight inputs take 0.4 s a row, where 100 rows a second
        # were asked. The watch is late by a second after three rows, whatever the machine.
        files = ScenarioFiles(self)
        run = probe("watch", "--csv", "--rate", "100", "--count", "6",
                    env=files.env("latency 50\n"))
        self.assertRan(run)
        self.assertEqual(len(run.out.splitlines()), 7, run.out)
        self.assertEqual(run.err.count("the watch cannot keep 100 readings a second"), 1, run.err)
        self.assertRegex(run.err, r"probe: warning: the watch cannot keep 100 readings a second: "
                                  r"reading \d+ came \d+\.\d s after its time")
        # A watch that keeps its rate says nothing (it would have to fall a second behind).
        run = probe("watch", "--csv", "--rate", "100", "--count", "5", env=files.env(""))
        self.assertRan(run)
        self.assertEqual(run.err, "")

    def test_a_lag_is_reported_at_the_first_reading_beyond_its_allowance(self):
        # A reading may come up to two periods after its time, and never less than a second,
        # before the watch says it cannot keep its rate; it says so at the first reading
        # later than that. Each case makes the driver calls take about a period's share, a
        # little more (the lag grows row by row past the allowance) or a little less (the
        # watch keeps up). The latency starts with the third driver call, the first reading:
        # the simulator's clock moves a second a call, so the library's loading takes none.
        # The rows' own times say how late each reading came, whatever the machine's speed:
        # the warning must name the first reading beyond the allowance, with its lateness,
        # and no warning may come while every reading is within it.
        # (rate, inputs, milliseconds a driver call, readings, late beyond the allowance by
        # the last reading whatever the machine: the calls alone take that long)
        cases = [(1, "A0", 2250, 3, True),       # allowance 2 s: 1.25 s late, then 2.5 s
                 (5, "A0,A1,B0,B1,C0,C1,D0,D1", 35, 15, True),  # 0.28 s rows every 0.2 s
                 (100, "B1", 9, 150, False),     # a 10 ms period, 9 ms a row
                 (1000, "A1", 2, 1100, True),    # allowance 1 s: 1 ms more a row
                 (1000, "C0", 0.9, 500, False)]
        files = ScenarioFiles(self)
        results = self.probes_together([
            (["watch", "--csv", "--rate", str(rate), "--count", str(count), "--inputs", inputs],
             files.env(f"at 2 latency {latency}\n", f"latency{number}.txt", ESAOUSB_SIM_TICK="1"))
            for number, (rate, inputs, latency, count, _) in enumerate(cases)])
        for (rate, inputs, latency, count, must_lag), run in zip(cases, results):
            with self.subTest(rate=rate, latency=latency):
                self.assertRan(run)
                rows = run.out.splitlines()[1:]
                self.assertEqual(len(rows), count, run.out)
                allowance = max(2 / rate, 1.0)
                # The times have three decimals: a lateness within a millisecond of the
                # allowance may fall either side of it.
                lateness = [float(row.split(",")[0]) - i * (1 / rate) for i, row in enumerate(rows)]
                warnings = re.findall(r"the watch cannot keep (\S+) readings a second: reading "
                                      r"(\d+) came (\d+\.\d) s after its time", run.err)
                self.assertLessEqual(len(warnings), 1, run.err)
                if must_lag:
                    self.assertEqual(len(warnings), 1, run)
                if not warnings:
                    self.assertLessEqual(max(lateness), allowance + 0.001, run)
                    continue
                shown_rate, reading, late = warnings[0]
                self.assertEqual(shown_rate, f"{rate:g}")
                reading = int(reading)
                self.assertTrue(1 <= reading <= count, run.err)
                self.assertGreater(lateness[reading - 1], allowance - 0.001, run)
                self.assertLessEqual(max(lateness[:reading - 1], default=0), allowance + 0.001, run)
                self.assertAlmostEqual(float(late), lateness[reading - 1], delta=0.051)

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
            (["set-points", "0", "99999999999"], "is a whole number outside -2147483648..2147483647"),
            (["relay", "4", "on"], "relay '4' is not 0..3"),
            (["relay", "1", "maybe"], "relay state 'maybe' is not on or off"),
            (["watch", "--rate", "0"], "--rate '0'"),
            (["watch", "--rate", "fast"], "--rate 'fast'"),
            (["watch", "--rate"], "--rate needs a value"),
            (["watch", "--seconds=-1"], "--seconds '-1'"),
            (["watch", "--inputs", "A0,Z9"], "input 'Z9'"),
            (["watch", "--bogus"], "watch does not know '--bogus'"),
            (["watch", "--count", "0"], "--count '0': give a number of readings, 1..1000000000"),
            (["watch", "--count", "-3"], "--count '-3'"),
            (["watch", "--count", "2.5"], "--count '2.5'"),
            (["watch", "--separator", "|"], "--separator '|': give ',' or ';' or tab"),
            (["--scenario", "", "panel"], "--scenario needs the path of a scenario file"),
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

    def test_a_driver_planted_in_the_current_folder_is_never_run(self):
        # A driver planted in the current folder, which a search of the current folder would
        # find before the PATH: it is never loaded (loading it leaves planted_driver_ran
        # beside it; it reads 1111 points), not even when there is no other. The real driver,
        # the simulator with a scenario beside it, is taken from where the library's loading
        # looks: beside the library, else the system folders, else the PATH.
        root = tempfile.mkdtemp(prefix="planted-", dir=wine_runner.WORK)
        self.addCleanup(shutil.rmtree, root, True)
        bin_dir = wine_runner.BIN
        # (case, files beside the probe, the library given by --dll (folder), where the real
        # driver is)
        cases = [("the driver on the PATH", ["probe.exe", "KELDOR_ESAOUSB_FP.dll"], None,
                  "on_path"),
                 ("the driver beside the library",
                  ["probe.exe", "KELDOR_ESAOUSB_FP.dll", "esaousb.dll"], None, "install"),
                 ("--dll: a library elsewhere with its driver", ["probe.exe"], "elsewhere",
                  "elsewhere"),
                 ("no driver but the planted one", ["probe.exe", "KELDOR_ESAOUSB_FP.dll"], None,
                  None)]
        for number, (case, installed, library_folder, driver_folder) in enumerate(cases):
            with self.subTest(case):
                folder = os.path.join(root, str(number))
                places = {name: os.path.join(folder, name)
                          for name in ["install", "current", "on_path", "elsewhere"]}
                for place in places.values():
                    os.makedirs(place)
                for name in installed:
                    shutil.copy(os.path.join(bin_dir, name), places["install"])
                if library_folder:
                    shutil.copy(os.path.join(bin_dir, "KELDOR_ESAOUSB_FP.dll"),
                                places[library_folder])
                # The real driver; where it is beside the library, another on the PATH,
                # which comes later in the search.
                drivers = {driver_folder: 2052} if driver_folder else {}
                if driver_folder and driver_folder != "on_path":
                    drivers["on_path"] = 3000
                for place, raw in drivers.items():
                    shutil.copy(os.path.join(bin_dir, "esaousb.dll"), places[place])
                    with open(os.path.join(places[place], "esaousb_scenario.txt"), "w") as file:
                        file.write(f"input 0 sensor 18 raw {raw}\n")
                shutil.copy(PLANTED, os.path.join(places["current"], "esaousb.dll"))
                if "esaousb.dll" not in installed:
                    # A folder of the driver's name is no driver.
                    os.makedirs(os.path.join(places["install"], "esaousb.dll"))
                dll = (["--dll", os.path.join(places[library_folder], "KELDOR_ESAOUSB_FP.dll")]
                       if library_folder else [])
                on_path = "Z:" + places["on_path"].replace("/", "\\")
                with wine_runner.OutputFile() as out, wine_runner.OutputFile() as err:
                    completed = subprocess.run(
                        wine_runner.command(os.path.join(places["install"], "probe.exe"), *dll,
                                            "read", "A0", "then", "panel"),
                        stdin=subprocess.DEVNULL, stdout=out.writer, stderr=err.writer,
                        env=wine_runner.environment({"WINEPATH": on_path}),
                        cwd=places["current"], timeout=120)
                    run = wine_runner.Run(completed.returncode, out.read(), err.read())
                self.assertFalse(os.path.exists(os.path.join(places["current"],
                                                             "planted_driver_ran")), run)
                if not driver_folder:
                    self.assertRan(run, 3)
                    self.assertIn("Windows error 126", run.err)
                    self.assertIn("needs the interface driver esaousb.dll", run.err)
                    continue
                self.assertRan(run)
                self.assertEqual(field(run.out, "points (ea)"), "2052", run)
                self.assertEqual(field(run.out, "name (nea)"),
                                 "A0 Thermomètre -20..480, -10..190, -10..40°C")
                self.assertRegex(run.out, r"(?m)^Driver +\S.*\\" + driver_folder +
                                          r"\\esaousb\.dll$")

    def test_missing_library(self):
        folder = tempfile.mkdtemp(prefix="missing-", dir=wine_runner.WORK)
        self.addCleanup(shutil.rmtree, folder, True)
        shutil.copy(os.path.join(wine_runner.BIN, "probe.exe"), folder)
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
            shutil.copy(os.path.join(wine_runner.BIN, "KELDOR_ESAOUSB_FP.dll"), library_folder)
            run = wine(alone, "--dll", os.path.join(library_folder, "KELDOR_ESAOUSB_FP.dll"),
                       "panel", cwd=folder)
            self.assertRan(run, 3)
            self.assertIn("esaousb.dll", run.err)
            self.assertIn("Windows error 126", run.err)
        with self.subTest("the example host without its library"):
            shutil.copy(os.path.join(wine_runner.BIN, "read_inputs.exe"), folder)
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
        for args, needs, code in [(["read", "2"], "stdnea, stdnead, stdead, which read needs", 4),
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
        with self.subTest("read without the names shows the readings and fails"):
            run = probe("--dll", NAMELESS_STUB, "read", "2")
            self.assertRan(run, 4)
            self.assertEqual(field(run.out, "points (ea)"), "200")
            self.assertEqual(field(run.out, "volts (ead)"), "-4")
            self.assertEqual(field(run.out, "name (nea)"),
                             "[stdnea is not exported by this library]")
            self.assertIn("this library does not export stdnea, stdnead, which read needs",
                          run.err)
        with self.subTest("read with the volts alone warns by the volts"):
            # Without the points, a reading beyond the converter is told by its volts; one
            # within the converter's range is not warned about.
            for input, volts, warned in [(2, "-1", False), (5, "5", False), (6, "7", True)]:
                run = probe("--dll", VOLTS_STUB, "read", str(input))
                self.assertRan(run, 4)
                self.assertEqual(field(run.out, "volts (ead)"), volts)
                self.assertEqual(field(run.out, "points (ea)"),
                                 "[stdea is not exported by this library]")
                warning = (f"probe: warning: input {input} ({LABELS[input]}) reads {volts} V, "
                           "beyond the 12-bit converter's")
                (self.assertIn if warned else self.assertNotIn)(warning, run.err)
                self.assertEqual(run.err.count("beyond"), int(warned), run.err)
        with self.subTest("watch in points needs only stdea"):
            run = probe(*stub, "watch", "--points", "--csv", "--seconds", "0.1", "--rate", "20",
                        "--inputs", "7")
            self.assertRan(run)
            self.assertEqual(run.out.splitlines()[1].split(",")[1], "700")


class NoFalseSuccess(unittest.TestCase):
    """Where the probe cannot do what was asked, it says so and exits non-zero."""

    def assertRan(self, run, code):
        self.assertEqual(run.code, code, run)

    def test_output_failures(self):
        with self.subTest("a full disk"):
            with open("/dev/full", "wb") as full:
                run = wine(wine_runner.probe_path(), "panel", stdout=full)
            self.assertRan(run, 6)
            self.assertIn("probe: cannot write the output: Windows error", run.err)
        with self.subTest("a pipe closed by its reader stops a watch at once"):
            with wine_runner.OutputFile() as err:
                started = time.monotonic()
                process = wine_runner.start(wine_runner.probe_path(), "watch", "--csv", "--rate",
                                            "50", stdout=subprocess.PIPE, stderr=err.writer)
                lines = [process.stdout.readline() for _ in range(3)]
                process.stdout.close()
                try:
                    code = process.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    process.kill()
                    self.fail("the watch went on writing into a closed pipe")
                message = err.read().decode("utf-8", errors="replace")
            self.assertTrue(lines[0].startswith(b"time_s,A0_V"), lines)
            self.assertEqual(code, 6, message)
            self.assertIn("probe: cannot write the output", message)
            # A generous bound on "at once": a watch that went on would run until killed.
            self.assertLess(time.monotonic() - started, 15)

    def test_volts_are_compared_bit_for_bit(self):
        # A library that gives back +0 for the -0 V set answers otherwise than asked: exit 1.
        # (The stub's outputs lose the sign of a zero; other volts come back as set.)
        run = probe("--dll", NAMELESS_STUB, "set-volts", "1", "-0")
        self.assertRan(run, 1)
        self.assertEqual(field(run.out, "read back (rsad)"), "0 V")
        self.assertIn("the library's answer differs from the -0 V set (returned 0, read back 0)",
                      run.err)
        run = probe("--dll", NAMELESS_STUB, "set-volts", "1", "2.5")
        self.assertRan(run, 0)

    def test_a_failed_command_ends_the_chain(self):
        # set-points 0 70000 reads back 4464: exit 1, and the read after it never runs.
        run = probe("set-points", "0", "70000", "then", "read", "A0")
        self.assertRan(run, 1)
        self.assertIn("output 0:", run.out)
        self.assertNotIn("input 0 (A0)", run.out)
        # A missing export (exit 4) ends it too, and a chain that fails nowhere runs whole.
        run = probe("--dll", STUB, "read", "2", "then", "panel")
        self.assertRan(run, 4)
        self.assertNotIn("Stub library", run.out)
        run = probe("set-points", "0", "7", "then", "read", "A0")
        self.assertRan(run, 0)
        self.assertIn("input 0 (A0)", run.out)

    def test_a_library_with_none_of_the_exports(self):
        for dll in [os.path.join(wine_runner.BIN, "esaousb.dll"),
                    "C:\\windows\\system32\\kernel32.dll"]:
            with self.subTest(dll=dll):
                run = probe("--dll", dll, "panel")
                self.assertRan(run, 4)
                self.assertRegex(run.err, r"probe: .*(esaousb|kernel32)\.dll is not "
                                          r"KELDOR_ESAOUSB_FP\.dll: it exports none of")
                self.assertEqual(run.out, "")

    def test_windows_texts_have_their_placeholders_filled(self):
        files = ScenarioFiles(self)
        fake = files.write("not a library\n", "fake.dll")
        run = probe("--dll", fake, "panel")
        self.assertRan(run, 3)
        self.assertRegex(run.err, r"cannot load the library .*fake\.dll: Windows error 193")
        self.assertNotIn("%1", run.err)
        self.assertGreaterEqual(run.err.count("fake.dll"), 2, run.err)  # %1 is the file

    def test_a_file_windows_will_not_load_is_named_for_what_it_is(self):
        # Windows refuses each with error 193; the probe says which kind of file it is, and
        # calls it a 64-bit or another processor's DLL only when it is one.
        files = ScenarioFiles(self)
        with open(os.path.join(wine_runner.BIN, "KELDOR_ESAOUSB_FP.dll"), "rb") as file:
            library = bytearray(file.read())
        header = int.from_bytes(library[0x3C:0x40], "little")
        arm = bytearray(library)
        arm[header + 4:header + 6] = (0x01C4).to_bytes(2, "little")
        not_ours = "it is not a Windows DLL at all: give the path of KELDOR_ESAOUSB_FP.dll"
        needs = "the probe is a 32-bit program and needs the 32-bit DLL, KELDOR_ESAOUSB_FP.dll"
        cases = [("a text file", files.write("not a library\n", "text.dll"), not_ours),
                 ("an empty file", files.write(b"", "empty.dll"), not_ours),
                 ("MZ without a PE header", files.write(b"MZ" + bytes(200), "mz.dll"), not_ours),
                 ("the 64-bit library",
                  os.path.join(wine_runner.BIN, "..", "x64", "bin", "KELDOR_ESAOUSB_FP64.dll"),
                  "it is a 64-bit DLL; " + needs),
                 ("a DLL for ARM", files.write(bytes(arm), "arm.dll"),
                  "it is a DLL for another processor; " + needs),
                 ("a 32-bit DLL cut short", files.write(bytes(library[:1024]), "cut.dll"),
                  "it is a 32-bit Windows file that Windows will not load as a DLL: it may be "
                  "damaged")]
        for case, path, hint in cases:
            with self.subTest(case):
                self.assertTrue(os.path.exists(path), path)
                run = probe("--dll", path, "panel")
                self.assertRan(run, 3)
                self.assertIn("Windows error 193", run.err)
                self.assertIn(f"\n  ({hint})\n", run.err)
                self.assertEqual(run.err.count("32-bit"), hint.count("32-bit"), run.err)

    def test_a_console_shows_every_character(self):
        # On a console (a terminal behind Wine) the probe writes UTF-16, so the names' accents
        # and degree signs show whatever the console's code page, and a write the console
        # takes whole is no failure.
        files = ScenarioFiles(self)
        master, slave = pty.openpty()
        process = subprocess.Popen(
            wine_runner.command(wine_runner.probe_path(), "read", "A0", "then", "inputs"),
            stdin=slave, stdout=slave, stderr=subprocess.PIPE, cwd=wine_runner.WORK,
            env=wine_runner.environment(files.env("input 0 sensor 18 raw 2052\n")))
        os.close(slave)
        shown = b""
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    chunk = os.read(master, 4096)
                except OSError:  # every writer is gone
                    break
                if not chunk:
                    break
                shown += chunk
            elif process.poll() is not None:
                break
        os.close(master)
        code = process.wait(timeout=60)
        process.stderr.close()
        # What the terminal shows, without its cursor controls and carriage returns.
        text = re.sub(rb"\x1b\[[0-9;?]*[A-Za-z]", b"", shown).replace(b"\r", b"").decode("utf-8")
        self.assertEqual(code, 0, text)
        self.assertIn("  name (nea)        A0 Thermomètre -20..480, -10..190, -10..40°C\n", text)
        self.assertIn("  points (ea)       2052\n", text)
        # One line's end on its own, between the chain's two commands.
        self.assertIn("\n\nBinary inputs\n", text)
        self.assertTrue(text.rstrip("\n").endswith(f"  1  {'EB fictive 1':<24} {1:>9}"), text)

    def interrupted_run(self, args, ready, env=None):
        """Runs the probe with `args`, sends it Ctrl+C (SIGINT, which Wine hands on as a
        console Ctrl+C) once its output holds `ready(output)`, and returns the run. The output
        is read through a file of the test's own (OutputFile), so the probe's writing
        position is never moved."""
        with wine_runner.OutputFile() as out, wine_runner.OutputFile() as err:
            process = wine_runner.start(wine_runner.probe_path(), *args, stdout=out.writer,
                                        stderr=err.writer, env=env)
            deadline = time.monotonic() + 20  # generous: what is waited for comes in a second
            while not ready(out.read()):
                if time.monotonic() > deadline or process.poll() is not None:
                    process.kill()
                    self.fail("the probe did not get there within 20 s:\n" +
                              out.read().decode("utf-8", errors="replace"))
                time.sleep(0.05)
            process.send_signal(signal.SIGINT)
            try:
                code = process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                self.fail("Ctrl+C did not stop the probe within 20 s")
            return wine_runner.Run(code, out.read(), err.read())

    def test_ctrl_c_ends_the_whole_chain(self):
        # Once the watch is writing rows, interrupt it as Ctrl+C in a terminal would.
        run = self.interrupted_run(["watch", "--rate", "20", "then", "panel"],
                                   lambda output: output.count(b"\n") >= 12)
        self.assertRan(run, 130)
        self.assertIn("probe: interrupted; the rest of the chain was not run", run.err)
        self.assertEqual(run.out.splitlines()[0],
                         "Watching 8 inputs in volts, 20 readings a second, until Ctrl+C")
        self.assertNotIn("Analog inputs", run.out)  # the panel after it never ran
        # The rows are whole: nothing of the output was written over.
        rows = run.out.splitlines()[10:]
        self.assertGreaterEqual(len(rows), 2, run.out)
        for row in rows:
            self.assertEqual(len(row.split()), 9, run.out)

    def test_ctrl_c_during_a_command_ends_the_chain_after_it(self):
        # Each driver call takes 0.4 s, so the read is still running when Ctrl+C comes: it
        # completes (a read is not cut short), and the panel after it does not run.
        files = ScenarioFiles(self)
        run = self.interrupted_run(["read", "A0", "then", "panel"],
                                   lambda output: b"input 0 (A0)" in output,
                                   env=files.env("latency 400\n"))
        self.assertRan(run, 130)
        self.assertIn("probe: interrupted; the rest of the chain was not run", run.err)
        self.assertIsNotNone(field(run.out, "volts (ead)"), run.out)
        self.assertNotIn("Analog inputs", run.out)

    def test_stress_command_line(self):
        # The stress run's own command line is checked here, with the other programs'.
        cases = [(["--calls", "-5"], "--calls '-5'"),
                 (["--calls", "18446744073709551616"], "--calls '18446744073709551616'"),
                 (["--seed", "x"], "--seed 'x'"), (["--show"], "--show needs a value"),
                 (["--bogus"], "unknown option '--bogus'")]
        for args, message in cases:
            with self.subTest(args=args):
                run = wine(STRESS, *args)
                self.assertRan(run, 2)
                self.assertIn(message, run.err)
                self.assertIn("usage: esao_stress", run.err)
        run = wine(STRESS, "--help")
        self.assertRan(run, 0)
        for option in ["--calls N", "--seed S", "--show N", "--trace FROM"]:
            self.assertIn(option, run.out)
        run = wine(STRESS, "--calls", "0x10", "--seed", "7")
        self.assertRan(run, 0)
        self.assertIn("16 passed, 0 failed", run.out)


def main():
    def take(args):
        global STUB, NAMELESS_STUB, STRESS, PLANTED, VOLTS_STUB
        STUB, NAMELESS_STUB, STRESS, PLANTED, VOLTS_STUB = (
            args.stub, args.nameless_stub, args.stress, args.planted, args.volts_stub)

    wine_runner.run_suite([ProbeTests, NoFalseSuccess],
                          ["--stub", "--nameless-stub", "--stress", "--planted", "--volts-stub"],
                          take)


if __name__ == "__main__":
    main()
