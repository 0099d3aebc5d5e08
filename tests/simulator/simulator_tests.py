#!/usr/bin/env python3
"""Runs the simulator under Wine, through the probe and the library, and checks what a host
sees: living signals, scenario files read whole or not at all, faults and their schedule,
latency, records and replays, and live edits of the scenario.

Each test method is one group of cases (one CTest test each). Readings are made known in
advance with scenario files and a frozen (or ticking) clock.

  simulator_tests.py --bin DIR --wine-run SCRIPT --stub DLL --work DIR [unittest arguments]
"""
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import wine_runner  # noqa: E402
from wine_runner import LABELS, ScenarioFiles, csv_rows, field, points_read, probe  # noqa: E402

STUB = None
GUIDE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs",
                     "scenario.md")
NO_MEMORY = "there is not enough memory in this process to read the scenario and its replays"


class Case(unittest.TestCase):
    maxDiff = None

    def assertRan(self, run, code=0):
        self.assertEqual(run.code, code, run)

    def simulator_messages(self, run):
        return [line for line in run.err.splitlines() if line.startswith("esaousb simulator: ")]

    @staticmethod
    def shown(path):
        """A Unix path as the simulator names it under Wine."""
        return "Z:" + path.replace("/", "\\")


class RunningWatch:
    """The probe's watch, started in the background and stopped when the `with` block ends.
    It writes to files of its own; the test reads them by name, through files it opens
    itself, so that it never moves the probe's file position."""

    def __init__(self, case, out_path, err_path, env, *arguments):
        self.case, self.out_path, self.err_path = case, out_path, err_path
        with open(out_path, "wb") as out, open(err_path, "wb") as err:
            self.process = wine_runner.start(wine_runner.probe_path(), "watch", "--csv",
                                             "--points", *arguments, stdout=out, stderr=err,
                                             env=env)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.process.kill()
        self.process.wait(timeout=20)

    def column(self, index):
        """The readings so far in one column of the CSV: whole lines only, since the probe may
        be half-way through writing the last one."""
        with open(self.out_path, "rb") as written:
            text = written.read().decode()
        return [row[index] for row in csv_rows(text[:text.rfind("\n") + 1])[1:]]

    def messages(self):
        with open(self.err_path, "rb") as written:
            return written.read().decode("utf-8", errors="replace")

    def wait_for(self, condition, what, seconds, shown):
        """Polls `condition` until it holds; fails the test, saying `what` and `shown()`, when
        `seconds` pass or the watch ends first."""
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.case.fail(f"{what}; {shown()}")
            time.sleep(0.05)


def changes_of(values):
    """The values in order, each repeat of the one before left out."""
    return [v for i, v in enumerate(values) if i == 0 or values[i - 1] != v]


class Signals(Case):
    def test_living_inputs(self):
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
            first, second = (probe("watch", "--csv", "--points", "--rate", "50", "--count", "8",
                                   "--inputs", "B1", env=at_five) for _ in range(2))
            self.assertRan(first)
            self.assertRan(second)
            values = [int(line.split(",")[1]) for line in first.out.splitlines()[1:]]
            self.assertEqual(len(values), 8, first.out)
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
            # A clock moved on by each call: the sine moves however slow the calls come.
            run = probe("watch", "--csv", "--points", "--rate", "20", "--count", "5",
                        "--inputs", "A0,B1", env={"ESAOUSB_SIM_TICK": "0.1"})
            self.assertRan(run)
            rows = [line.split(",") for line in run.out.splitlines()[1:]]
            self.assertGreater(len({row[1] for row in rows}), 1, run.out)  # the slow sine
            self.assertEqual(len({row[2] for row in rows}), 1, run.out)  # a constant
            panel = probe("panel")
            self.assertIn("Scenario  built-in inputs (no scenario file)", panel.out)
            self.assertIn("  input C1 sensor 255 follows output 1", panel.out)
        with self.subTest(signal="the scenario file next to the simulator"):
            folder = files.folder
            for name in ["probe.exe", "KELDOR_ESAOUSB_FP.dll", "esaousb.dll"]:
                shutil.copy(os.path.join(wine_runner.BIN, name), folder)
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



class ScenarioFileRules(Case):
    """A scenario file is applied whole or refused whole, with messages that say why."""

    def refused(self, run, *messages):
        """The probe ran nothing and exited 5; the simulator said each of `messages`."""
        self.assertRan(run, 5)
        self.assertEqual(run.out, "")
        self.assertIn("probe: the simulator did not apply its scenario", run.err)
        for message in messages:
            self.assertIn(message, run.err)

    def test_size_limit(self):
        files = ScenarioFiles(self)
        line = "input A0 constant 4.5\n"  # 4.5 V: 3890.25, so 3890 points
        comment = "# " + "-" * 60 + "\n"
        limit = 1 << 20
        over = "over the limit of 1 MiB (1048576 bytes) for a scenario"
        with self.subTest("17,000 comment lines, then the line"):
            run = probe("read", "A0", env=files.env(comment * 17000 + line))
            self.refused(run, over, "nothing of it is applied; using the built-in inputs")
        with self.subTest("1.5 MiB"):
            run = probe("read", "A0", env=files.env(comment * (3 * limit // 2 // len(comment))))
            self.refused(run, over)
        with self.subTest("the limit falls inside the last line"):
            padding = comment * ((limit - 10) // len(comment))
            padding += "#" * (limit - 10 - len(padding) - 1) + "\n"
            run = probe("read", "A0", env=files.env(padding + line))
            self.refused(run, over)
        with self.subTest("lines anywhere in a file of exactly the limit apply"):
            first, middle = "input A1 raw 11\n", "input B0 raw 22\n"
            body = first + comment * ((limit // 2) // len(comment)) + middle
            body += comment * ((limit - len(body) - len(line)) // len(comment))
            body += "#" * (limit - len(body) - len(line) - 1) + "\n" + line
            self.assertEqual(len(body), limit)
            run = probe("read", "A0", "then", "read", "A1", "then", "read", "B0",
                        env=files.env(body))
            self.assertRan(run)
            self.assertEqual(points_read(run.out), [3890, 11, 22])

    def test_encodings(self):
        files = ScenarioFiles(self)
        with self.subTest("a UTF-8 byte-order mark"):
            run = probe("read", "A0", env=files.env(b"\xef\xbb\xbfinput A0 raw 77\n"))
            self.assertRan(run)
            self.assertEqual(points_read(run.out), [77])
        for name, data, message in [
                ("UTF-16", "input A0 raw 77\n".encode("utf-16"),
                 "the file is UTF-16 text: save it as UTF-8 (or plain ASCII)"),
                ("UTF-16 big-endian", "input A0 raw 77\n".encode("utf-16-be"),
                 "the file is UTF-16 text"),
                ("binary", bytes((i * 7919) % 256 for i in range(60000)),
                 "the file is not a text file (byte 0x")]:
            with self.subTest(name):
                run = probe("read", "A0", env=files.env(data))
                self.refused(run, message)
                # One message for the file, and one saying what is used instead.
                self.assertEqual(len(self.simulator_messages(run)), 2, run.err)
                self.assertNotIn("\0", run.err)

    def test_messages(self):
        files = ScenarioFiles(self)
        with self.subTest("every error with its line, a few of them, then a count"):
            run = probe("panel", env=files.env("input A0 raw 1\n" + "bogus\n" * 30))
            self.refused(run, "line 2: unknown line 'bogus'", "line 11: unknown line 'bogus'",
                         "and 20 more errors")
            self.assertNotIn("line 12:", run.err)
        with self.subTest("numbers out of range say the range"):
            run = probe("panel", env=files.env("input A0 sine 0 1 0\nat 1e10 unplug\n"
                                               "latency 20000\nglitch\ninput B0 glitch 3 5\n"))
            self.refused(run, "line 1: period seconds '0' is outside 0.001..1000000",
                         "line 2: time '1e10' is outside 0..1000000000 seconds",
                         "line 3: latency '20000' is outside 0..10000 milliseconds",
                         "line 4: unknown line 'glitch'",
                         "line 5: glitch rate '3' is outside 0..1")
        with self.subTest("a repeated line warns with both lines and applies"):
            run = probe("read", "A0", env=files.env("input A0 sensor 18\n\ninput A0 raw 7\n"))
            self.assertRan(run)
            self.assertIn("esaousb simulator: ", run.err)
            self.assertIn("line 3: input A0 is also set on line 1; both apply, in order",
                          run.err)
            self.assertEqual(points_read(run.out), [7])
            self.assertIn("Thermomètre", field(run.out, "name (nea)"))
        with self.subTest("a missing file says so with the full path looked at"):
            absent = files.path("absent.txt")
            said = f"there is no file {self.shown(absent)} (Windows error 2)"
            for args, env, cwd in [(["read", "0"], {"ESAOUSB_SIM_SCENARIO": absent}, None),
                                   (["--scenario", absent, "read", "0"], {}, None),
                                   (["read", "0"], {"ESAOUSB_SIM_SCENARIO": "absent.txt"},
                                    files.folder)]:
                run = probe(*args, env=env, cwd=cwd)
                self.refused(run, said)
                self.assertRegex(run.err, r"cannot read \S*absent\.txt: there is no file")
        with self.subTest("a folder named as a scenario or a replay file says it is one"):
            os.makedirs(files.path("a folder"), exist_ok=True)
            run = probe("read", "0", env={"ESAOUSB_SIM_SCENARIO": files.path("a folder")})
            self.refused(run, "a folder: it is a folder, not a file")
            self.assertNotIn("denied", run.err)
            run = probe("read", "0", env=files.env('input A0 replay "a folder"\n'))
            self.refused(run, "line 1: cannot replay 'a folder': it is a folder, not a file")
        with self.subTest("--scenario applies a file, and needs the simulator"):
            path = files.write("input B1 raw 4321\n", "chosen.txt")
            run = probe("--scenario", path, "read", "B1", "then", "panel")
            self.assertRan(run)
            self.assertEqual(points_read(run.out), [4321])
            self.assertRegex(run.out, r"(?m)^Scenario +\S*chosen\.txt$")
            run = probe("--dll", STUB, "--scenario", path, "panel")
            self.assertRan(run, 5)
            self.assertIn("--scenario needs the simulator as the driver", run.err)
        with self.subTest("ESAOUSB_SIM_TIME out of range is refused and the clock runs"):
            for value, why in [("1e999", "is a number too large to hold (beyond about 1.8e308), "
                                "not seconds"), ("-1", "is not a number of seconds"),
                               ("soon", "is not a number of seconds")]:
                run = probe("watch", "--csv", "--points", "--count", "4", "--rate", "20",
                            "--inputs", "A0", env={"ESAOUSB_SIM_TIME": value})
                self.assertRan(run)
                self.assertIn(f"ESAOUSB_SIM_TIME '{value}' {why} 0..1000000000; it is ignored "
                              "and the clock runs", run.err)
                readings = {row[1] for row in csv_rows(run.out)[1:]}
                self.assertNotEqual(readings, {"0"})  # not every sine at -5 V

    def test_the_guide_shows_the_messages_as_the_simulator_says_them(self):
        with open(GUIDE, encoding="utf-8") as file:
            guide = file.read()
        flowing = " ".join(guide.split())  # a sample may wrap from one line to the next
        files = ScenarioFiles(self)
        with self.subTest("the console session of a file refused"):
            start = "kit\\simulator> probe --scenario bench.txt panel\n"
            self.assertIn(start, guide)
            shown = guide[guide.index(start) + len(start):]
            shown = shown[:shown.index("(exit status 5)\n")]
            files.write("input A0 sinus 0 4 20\n", "bench.txt")
            run = probe("--scenario", "bench.txt", "panel", cwd=files.folder)
            self.assertRan(run, 5)
            self.assertEqual(run.err.replace("\r\n", "\n"), shown)
        cut = "time_s,A0_points\n" + "".join(f"{i},1\n" for i in range(810)) + "810,2"
        schedule = ("input A0 sensor 18 sine 20 5 60\nat 12.5 input A0 sensor 1\n"
                    "at 20 input A0 sensor 0xFFFF raw 65535\nat 30 input B1 stuck\n")
        # (the message as the guide has it, the scenario, the files beside it, its variables)
        for sample, scenario, beside, variables in [
                ("line 4: period seconds '0' is outside 0.001..1000000",
                 "#\n#\n#\ninput A0 sine 0 1 0\n", {}, {}),
                ("and 52 more errors", "bogus\n" * 62, {}, {}),
                ("at 12.5 s, line 2: input A0 sensor 1", schedule, {}, {"ESAOUSB_SIM_TIME": "31"}),
                ("active: input B1 sensor 28 constant 1.75 stuck", schedule, {},
                 {"ESAOUSB_SIM_TIME": "31"}),
                ("line 2: replay 'run.csv': its last line, line 812, has no line end (a file cut "
                 "while it was written?): that line is ignored",
                 "input A0 raw 1\ninput A1 replay run.csv A0\n", {"run.csv": cut}, {}),
                ("line 3: cannot replay 'bench.csv': there is no file "
                 "C:\\kit\\simulator\\bench.csv (Windows error 2)",
                 "#\n#\ninput A0 replay bench.csv\n", {}, {})]:
            with self.subTest(sample):
                self.assertIn(f"`{sample}`", flowing)
                for name, text in beside.items():
                    files.write(text, name)
                run = probe("read", "A0", env=files.env(scenario, ESAOUSB_SIM_LOG="stderr",
                                                        **variables))
                said = sample.replace("C:\\kit\\simulator", self.shown(files.folder))
                self.assertIn(said, run.err)
        with self.subTest("memory the process cannot give"):  # said in LargeScenarios
            self.assertIn(f"`{NO_MEMORY}`", flowing)


class Faults(Case):
    """Faults of the interface and of its inputs, scheduled or not, and how they show."""

    def test_unplug_and_plug(self):
        files = ScenarioFiles(self)
        scenario = "at 1 unplug\nat 2 plug\ninput C1 follows output 1\n"
        chain = ["read", "B1", "then", "set-volts", "1", "2.5", "then", "read", "C1",
                 "then", "panel"]
        before = probe(*chain, env=files.env(scenario, ESAOUSB_SIM_TIME="0.5"))
        self.assertRan(before)
        self.assertEqual(points_read(before.out), [2764, 3071])
        self.assertIn("  at 1 unplug\n  at 2 plug\n", before.out)
        during = probe(*chain, env=files.env(scenario, ESAOUSB_SIM_TIME="1.5",
                                             ESAOUSB_SIM_LOG="stderr"))
        self.assertRan(during)
        self.assertEqual(points_read(during.out), [65535, 65535])
        self.assertEqual(field(during.out, "name (nea)"), "B1 C65535")
        self.assertEqual(field(during.out, "driver received"),
                         "nothing: the simulated interface is unplugged (the scenario says "
                         "'unplug')")
        self.assertIn("\n  unplug\n  at 2 plug\n", during.out)
        self.assertIn("  input B1 sensor 28 constant 1.75 (unplugged)", during.out)
        self.assertIn("at 1 s, line 1: unplug", during.err)
        self.assertIn("DRVMetValeur(output 1, 2.5 V) (not applied: the interface is unplugged)",
                      during.err)
        after = probe(*chain, env=files.env(scenario, ESAOUSB_SIM_TIME="2.5"))
        self.assertRan(after)
        self.assertEqual(points_read(after.out), [2764, 3071])
        configured = probe("read", "B1", env=files.env("unplug\nunplugged reading 1000 code 18\n"))
        self.assertRan(configured)
        self.assertEqual(points_read(configured.out), [1000])
        self.assertIn("Thermomètre", field(configured.out, "name (nea)"))

    def test_input_faults(self):
        files = ScenarioFiles(self)
        scenario = ("input A0 ramp -5 5 100 stuck\n"
                    "input A1 ramp -5 5 100\n"
                    "input B0 constant 0 glitch 0.5 300\n"
                    "input B1 raw 2052 garbage 0xABCD\n"
                    "input C0 constant 7 unclamped\n"
                    "input C1 raw 65535\n"
                    "at 0.5 input D0 stuck\n")
        record = files.path("record.csv")
        env = files.env(scenario, ESAOUSB_SIM_TICK="0.01", ESAOUSB_SIM_LOG="stderr",
                        ESAOUSB_SIM_RECORD=record)
        del env["ESAOUSB_SIM_TIME"]
        run = probe("watch", "--csv", "--points", "--count", "40", "--rate", "1000", "then",
                    "panel", env=env)
        self.assertRan(run)
        rows = csv_rows(run.out.split("\n\n")[0])
        self.assertEqual(rows[0][1:], [f"{label}_points" for label in LABELS])
        columns = list(zip(*[[int(cell) for cell in row[1:]] for row in rows[1:]]))
        self.assertEqual(len(set(columns[0])), 1)   # stuck from its first reading
        self.assertGreater(len(set(columns[1])), 30)  # the same ramp, not stuck, moves
        self.assertEqual(set(columns[2]), {2048 - 300, 2048, 2048 + 300})
        self.assertEqual(set(columns[3]), {2052})  # the library keeps the low 16 bits
        self.assertEqual(set(columns[4]), {4914})  # 7 V beyond the 12-bit range
        self.assertEqual(set(columns[5]), {65535})
        stuck_from = [i for i in range(1, 40) if columns[6][i:] == (columns[6][i],) * (40 - i)]
        self.assertTrue(stuck_from and 0 < stuck_from[0] < 40, columns[6])  # D0, after 0.5 s
        with open(record, encoding="utf-8") as file:
            recorded = [line.split(",") for line in file.read().splitlines()[1:]]
        upper = {int(r[4]) for r in recorded if r[1] == "DRVContenuCanal" and r[2] == "3"}
        self.assertEqual(upper, {(0xABCD << 16) + 2052})  # garbage in the upper 16 bits
        for line in ["input A0 sensor 31 ramp -5 5 100 stuck", "input B0 sensor 18 constant 0 "
                     "glitch 0.5 300", "input B1 sensor 28 raw 2052 garbage 0xABCD",
                     "input C0 sensor 12 constant 7 unclamped", "input D0 sensor 55 noise -1 "
                     "0.5 stuck"]:
            self.assertIn("  " + line + "\n", run.out)  # in the panel
        for line in ["active: input A0 sensor 31 ramp -5 5 100 stuck",
                     "active: input B1 sensor 28 raw 2052 garbage 0xABCD",
                     "line 7: input D0 stuck"]:
            self.assertIn(line, run.err)  # in the log

    def test_an_output_that_ignores(self):
        files = ScenarioFiles(self)
        env = files.env("output 1 ignores\ninput D0 follows output 0\n", ESAOUSB_SIM_LOG="stderr")
        run = probe("set-volts", "1", "2.5", "then", "read", "C1", "then", "set-volts", "0", "4",
                    "then", "read", "D0", "then", "panel", env=env)
        self.assertRan(run)
        self.assertEqual(points_read(run.out), [2048, 3686])  # C1 did not move; D0 did
        # The first set-volts, on output 1: the call reached the driver, which ignored it.
        self.assertEqual(field(run.out, "driver received"),
                         "the call, but the output ignores it (the scenario says 'output 1 "
                         "ignores')")
        self.assertIn("  output 1 ignores\n", run.out)
        self.assertIn("DRVMetValeur(output 1, 2.5 V) (not applied: the output ignores it)",
                      run.err)
        self.assertIn("DRVMetValeur(output 0, 4 V)\n", run.err)


class Timing(Case):
    def test_latency(self):
        files = ScenarioFiles(self)
        for latency, low in [("latency 30 10", 0.0195), ("latency 5", 0.0045)]:
            with self.subTest(latency):
                record = files.path("record.csv")
                env = files.env(latency + "\n", ESAOUSB_SIM_RECORD=record)
                del env["ESAOUSB_SIM_TIME"]
                started = time.monotonic()
                run = probe("watch", "--points", "--csv", "--count", "3", "--rate", "1000",
                            env=env)
                self.assertRan(run)
                with open(record, encoding="utf-8") as file:
                    times = [float(line.split(",")[0]) for line in file.read().splitlines()[1:]]
                self.assertGreater(len(times), 20)
                gaps = [b - a for a, b in zip(times, times[1:])]
                self.assertGreater(min(gaps), low, gaps)
                # Milliseconds, not seconds: the quickest of twenty calls and more, however
                # busy the machine, takes well under a second.
                self.assertLess(min(gaps), 1.0, gaps)
                if "10" in latency:
                    self.assertGreater(max(gaps) - min(gaps), 0.002, gaps)  # the jitter
                self.assertGreater(time.monotonic() - started, low * len(gaps))


class RecordAndReplay(Case):
    def test_the_record_holds_every_call(self):
        files = ScenarioFiles(self)
        record = files.path("record.csv")
        env = files.env("input A1 sensor 0x12340008 raw 0xABCD0102\n", ESAOUSB_SIM_TIME="2.5",
                        ESAOUSB_SIM_RECORD=record)
        run = probe("read", "A1", "then", "set-volts", "1", "-0.1", env=env)
        self.assertRan(run)
        with open(record, encoding="utf-8") as file:
            lines = file.read().splitlines()
        self.assertEqual(lines[0], "time_s,call,argument,volts,result")
        self.assertEqual(lines[1:3], ["2.5,StartDll,0,,", "2.5,DRVInitInterface,,,"])
        self.assertIn(f"2.5,DRVCodeCanal,1,,{0x12340008}", lines)
        self.assertIn(f"2.5,DRVContenuCanal,1,,{0xABCD0102}", lines)
        self.assertEqual(lines[-1], "2.5,DRVMetValeur,1,-0.1,")

    def test_a_record_file_takes_one_simulator_at_a_time(self):
        files = ScenarioFiles(self)
        record = files.path("shared.csv")
        first_out = files.path("first.out")
        env = files.env("input A0 raw 7\n", ESAOUSB_SIM_RECORD=record)
        del env["ESAOUSB_SIM_TIME"]
        with open(first_out, "wb") as out, open(files.path("first.err"), "wb") as err:
            first = wine_runner.start(wine_runner.probe_path(), "watch", "--csv", "--points",
                                      "--rate", "20", "--seconds", "60", "--inputs", "A0",
                                      stdout=out, stderr=err, env=env)
        try:
            deadline = time.monotonic() + 20
            while not self.readings_in(record, "0") and first.poll() is None:
                self.assertLess(time.monotonic(), deadline, "the first probe recorded nothing")
                time.sleep(0.05)
            log = files.path("second.log")
            second = probe("read", "A0", env=dict(env, ESAOUSB_SIM_LOG=log))
            self.assertRan(second, 6)
            self.assertEqual(points_read(second.out), [7])  # the commands still ran
            taken = ("another simulator is recording to it (a record file takes one simulator "
                     "at a time); this simulator records nothing")
            self.assertEqual(len([m for m in self.simulator_messages(second) if taken in m]), 1,
                             second.err)
            self.assertIn("probe: the simulator's record of the calls failed: ", second.err)
            with open(log, encoding="utf-8") as file:
                self.assertIn(taken, file.read())
            self.assertIsNone(first.poll())
        finally:
            first.kill()  # as a host that crashes: its process ends without closing the file
            first.wait(timeout=20)
        with open(record, encoding="utf-8") as file:
            lines = file.read().splitlines()
        self.assertEqual(lines.count("time_s,call,argument,volts,result"), 1, lines[:5])
        self.assertEqual(lines[1].split(",")[1:], ["StartDll", "0", "", ""])  # first's, whole
        for line in lines[1:-1]:
            self.assertEqual(len(line.split(",")), 5, line)
        # The file is free once the first process is gone, however it went.
        deadline = time.monotonic() + 20
        while True:
            third = probe("read", "A0", env=env)
            if third.code != 6 or time.monotonic() > deadline:
                break
        self.assertRan(third)
        self.assertEqual(self.simulator_messages(third), [])
        # It holds the third probe's calls alone, nothing of the first one's before or after
        # them: the same calls as the same command recorded into a file nobody used before.
        alone = files.path("alone.csv")
        self.assertRan(probe("read", "A0", env=dict(env, ESAOUSB_SIM_RECORD=alone)))
        self.assertEqual(self.calls_in(record), self.calls_in(alone))
        self.assertEqual(self.calls_in(alone)[:2], [["StartDll", "0", "", ""],
                                                    ["DRVInitInterface", "", "", ""]])

    def test_a_record_that_cannot_be_written_is_said_once_and_fails_the_probe(self):
        files = ScenarioFiles(self)
        self.assertTrue(os.path.exists("/dev/full"), "this test writes to /dev/full")
        log = files.path("sim.log")
        run = probe("read", "A0", "then", "read", "A1", "then", "set-volts", "1", "1",
                    env=files.env("input A0 raw 5\ninput A1 raw 6\n",
                                  ESAOUSB_SIM_RECORD="/dev/full", ESAOUSB_SIM_LOG=log))
        self.assertRan(run, 6)
        self.assertEqual(points_read(run.out), [5, 6])
        self.assertEqual(field(run.out, "read back (rsad)"), "1 V")
        said = "cannot write the record Z:\\dev\\full (ESAOUSB_SIM_RECORD): Windows error 112"
        self.assertEqual([m for m in self.simulator_messages(run) if "record" in m],
                         ["esaousb simulator: " + said + ": Disk full; the calls from here on "
                          "are not recorded"])
        self.assertIn("probe: the simulator's record of the calls failed: " + said, run.err)
        with open(log, encoding="utf-8") as file:
            self.assertEqual(file.read().count(said), 1)
        without = probe("read", "A0", env=files.env("input A0 raw 5\n",
                                                    ESAOUSB_SIM_RECORD=files.path("fine.csv")))
        self.assertRan(without)
        os.makedirs(files.path("a folder"), exist_ok=True)
        folder = probe("read", "A0", env=files.env("input A0 raw 5\n",
                                                   ESAOUSB_SIM_RECORD=files.path("a folder")))
        self.assertRan(folder, 6)
        self.assertIn("a folder (ESAOUSB_SIM_RECORD): it is a folder, not a file; this simulator "
                      "records nothing", folder.err)

    def calls_in(self, record):
        """The calls of a finished record (one header, whole lines), each without its time."""
        with open(record, encoding="utf-8") as file:
            text = file.read()
        self.assertTrue(text.endswith("\n"), text[-80:])
        lines = text.splitlines()
        self.assertEqual(lines[0], "time_s,call,argument,volts,result")
        return [line.split(",")[1:] for line in lines[1:]]

    @staticmethod
    def readings_in(record, channel):
        """Whether the record at `record` holds a reading of `channel` (read by name)."""
        if not os.path.exists(record):
            return False
        with open(record, encoding="utf-8") as file:
            return any(line.split(",")[1:3] == ["DRVContenuCanal", channel]
                       for line in file.read().splitlines()[1:-1])

    def test_a_replay_gives_the_readings_of_the_record(self):
        files = ScenarioFiles(self)
        watch = ["watch", "--csv", "--points", "--count", "30", "--rate", "1000", "--inputs",
                 "A0,B1,C0"]
        # Recorded on a clock that moves 10 ms a call, so that both runs see the same times.
        record = files.path("record.csv")
        first = files.env("input A0 sine 0 4 0.3\ninput B1 noise 0 4\n"
                          "input C0 raw 0x12340FFF glitch 0.3 1000\n",
                          ESAOUSB_SIM_TICK="0.01", ESAOUSB_SIM_RECORD=record)
        del first["ESAOUSB_SIM_TIME"]
        recorded = probe(*watch, env=first)
        self.assertRan(recorded)
        second_record = files.path("again.csv")
        second = files.env("input A0 replay record.csv\ninput B1 replay record.csv B1\n"
                           "input C0 replay \"record.csv\" 4 step hold\n", name="replay.txt",
                           ESAOUSB_SIM_TICK="0.01", ESAOUSB_SIM_RECORD=second_record)
        del second["ESAOUSB_SIM_TIME"]
        replayed = probe(*watch, env=second)
        self.assertRan(replayed)
        points = [row[1:] for row in csv_rows(recorded.out)]
        self.assertEqual([row[1:] for row in csv_rows(replayed.out)], points)
        self.assertEqual(len(points), 31)
        for column in range(2):
            self.assertGreater(len({row[column] for row in points[1:]}), 5)  # they move
        self.assertEqual(len({row[2] for row in points[1:]}), 3)  # C0 and its spikes
        with open(record, encoding="utf-8") as a, open(second_record, encoding="utf-8") as b:
            self.assertEqual(a.read(), b.read())  # every call, time and full result alike

    def test_a_watch_csv_replays_held_looped_stepped_or_linear(self):
        files = ScenarioFiles(self)
        files.write("time_s,A0_points,B1_V\n0.000,100,-5\n1.000,200,0\n2.000,400,5\n",
                    "watched.csv")
        files.write("time_s;timestamp;A0_V\n0,000;2026-01-01T00:00:00.000+01:00;-5\n"
                    "1,000;2026-01-01T00:00:01.000+01:00;5\n", "spreadsheet.csv")
        scenario = ("input A0 replay watched.csv\n"
                    "input A1 replay watched.csv A0 linear\n"
                    "input B0 replay watched.csv A0 loop\n"
                    "input B1 replay watched.csv\n"
                    "input C0 replay watched.csv A0_points loop linear\n"
                    "input C1 replay spreadsheet.csv A0\n")
        watch = ["watch", "--csv", "--points", "--count", "1", "--inputs", "A0,A1,B0,B1,C0,C1"]
        for seconds, expected in [("1.5", [200, 300, 200, 2048, 300, 4095]),
                                  ("2.5", [400, 400, 400, 4095, 250, 4095]),
                                  ("10", [400, 400, 200, 4095, 200, 4095]),
                                  ("0", [100, 100, 100, 0, 100, 0])]:
            with self.subTest(seconds=seconds):
                run = probe(*watch, env=files.env(scenario, ESAOUSB_SIM_TIME=seconds))
                self.assertRan(run)
                self.assertEqual([int(c) for c in csv_rows(run.out)[1][1:]], expected)
        with self.subTest("a file that cannot be replayed"):
            files.write("time_s,A0_points\n1,5\n0,6\n", "backwards.csv")
            run = probe("panel", env=files.env("input A0 replay backwards.csv\n"))
            self.assertRan(run, 5)
            self.assertIn("line 1: cannot replay 'backwards.csv': line 3: time 0 s comes before "
                          "the previous row's 1 s", run.err)


    def test_a_replay_file_is_found_by_any_form_of_its_path(self):
        files = ScenarioFiles(self)
        os.makedirs(files.path("sub"))
        elsewhere = tempfile.mkdtemp(prefix="elsewhere-", dir=wine_runner.WORK)
        self.addCleanup(shutil.rmtree, elsewhere, True)
        for folder, name, points in [(files.folder, "beside.csv", 11),
                                     (files.path("sub"), "below.csv", 22),
                                     (elsewhere, "unix.csv", 33), (elsewhere, "drive.csv", 44),
                                     (elsewhere, "root.csv", 55)]:
            with open(os.path.join(folder, name), "w", encoding="utf-8") as file:
                file.write(f"time_s,A0_points\n0,{points}\n")
        drive = "Z:" + elsewhere.replace("/", "\\")
        scenario = (f"input A0 replay beside.csv A0\n"       # beside the scenario
                    f"input A1 replay sub/below.csv A0\n"    # below it, either slash
                    f"input B0 replay sub\\below.csv A0\n"
                    f'input B1 replay "{elsewhere}/unix.csv" A0\n'
                    f'input C0 replay "{drive}\\drive.csv" A0\n'
                    f'input C1 replay "{elsewhere.replace("/", chr(92))}\\root.csv" A0\n')
        # From another current folder: relative names are the scenario's, not the host's.
        run = wine_runner.probe("watch", "--csv", "--points", "--count", "1", "--inputs",
                                "A0,A1,B0,B1,C0,C1", env=files.env(scenario), cwd=elsewhere)
        self.assertRan(run)
        self.assertEqual([int(c) for c in csv_rows(run.out)[1][1:]], [11, 22, 22, 33, 44, 55])

    def test_a_replay_file_that_is_not_there_is_named_by_the_full_path_looked_at(self):
        files = ScenarioFiles(self)
        files.write("input A0 replay nothere.csv\ninput A1 replay sub/nothere.csv\n")
        said = [f"line 1: cannot replay 'nothere.csv': there is no file "
                f"{self.shown(files.path('nothere.csv'))} (Windows error 2)",
                f"line 2: cannot replay 'sub/nothere.csv': there is no file "
                f"{self.shown(files.path('sub/nothere.csv'))}: its folder is not there "
                f"(Windows error 3)"]
        # The scenario named by its full path, and by a name relative to the current folder.
        for scenario, cwd in [(files.path("scenario.txt"), None), ("scenario.txt", files.folder)]:
            with self.subTest(scenario=scenario):
                run = probe("read", "A0", env={"ESAOUSB_SIM_SCENARIO": scenario}, cwd=cwd)
                self.assertRan(run, 5)
                for message in said:
                    self.assertIn(f": {message}\n", run.err.replace("\r\n", "\n"))

    def test_a_replay_whose_last_line_is_cut_ignores_that_line_and_says_so(self):
        files = ScenarioFiles(self)
        # A record cut while it was written: its last reading lost most of its digits.
        files.write("time_s,call,argument,volts,result\n0,DRVContenuCanal,0,,2048\n"
                    "1,DRVContenuCanal,0,,20", "cut.csv")
        files.write("time_s,A0_points\n0,100\n1,200\n2,3", "watch.csv")
        run = probe("read", "A0", "then", "read", "A1",
                    env=files.env("input A0 replay cut.csv\ninput A1 replay watch.csv A0\n",
                                  ESAOUSB_SIM_TIME="5"))
        self.assertRan(run)
        self.assertEqual(points_read(run.out), [2048, 200])
        self.assertEqual(self.simulator_messages(run), [
            f"esaousb simulator: {name}: line {line}: replay '{replay}': its last line, line "
            f"{cut}, has no line end (a file cut while it was written?): that line is ignored"
            for name, line, replay, cut in [(self.shown(files.path("scenario.txt")), 1,
                                             "cut.csv", 3),
                                            (self.shown(files.path("scenario.txt")), 2,
                                             "watch.csv", 4)]])

    def test_files_that_say_they_are_larger_than_they_are(self):
        # A file of the kernel's reports a size of a page and holds a line: it is read to its
        # end, not waited on for the rest.
        name = "/sys/devices/system/cpu/online"
        if not os.path.exists(name) or os.path.getsize(name) <= len(open(name, "rb").read()):
            self.skipTest(f"{name} does not say it is larger than it is here")
        run = probe("read", "A0", env={"ESAOUSB_SIM_SCENARIO": name})
        self.assertRan(run, 5)
        self.assertRegex(run.err, r"online: line 1: unknown line '[0-9,-]+'")
        files = ScenarioFiles(self)
        run = probe("read", "A0", env=files.env(f"input A0 replay {name}\n"))
        self.assertRan(run, 5)
        self.assertIn(f"line 1: cannot replay '{name}': line 1: the first column is not time_s",
                      run.err)


class LiveEdits(Case):
    def test_the_scenario_is_read_again_when_it_changes(self):
        files = ScenarioFiles(self)
        path = files.write("input A0 raw 100\n")
        log = files.path("events.log")
        env = {"ESAOUSB_SIM_SCENARIO": path, "ESAOUSB_SIM_LOG": log}
        with RunningWatch(self, files.path("watch.out"), files.path("watch.err"), env,
                          "--rate", "20", "--seconds", "120", "--inputs", "A0") as watch:

            def readings():
                return watch.column(1)

            def logged():
                with open(log, encoding="utf-8") as file:
                    return file.read()

            def wait_for(condition, what):
                watch.wait_for(condition, what, 60, lambda: f"readings {readings()}; log:\n"
                               f"{logged()}")

            # A second and more of calls (two looks at the file at least): the file as it was
            # loaded is not read again.
            wait_for(lambda: len(readings()) >= 24, "the watch did not start")
            self.assertNotIn("changed", logged())
            files.write("input A0 raw 200\n")
            wait_for(lambda: "200" in readings(), "the change was not read")
            files.write("input A0 raw x   # an error\n")
            wait_for(lambda: "scenario.txt changed: refused" in logged(), "the error was not read")
            files.write("input A0 raw 300\n")
            wait_for(lambda: "300" in readings(), "the correction was not read")
            # Calls go on for a second (four looks at the file at least, since the watch
            # keeps its rate): the last version, unchanged since, is not read again.
            seen = len(readings())
            wait_for(lambda: len(readings()) >= seen + 20, "the watch stopped")
        messages = watch.messages()
        # In order: the first version, the second, kept through the broken one, the third.
        self.assertEqual(changes_of(readings()), ["100", "200", "300"])
        self.assertIn("line 1: raw reading 'x' is not a whole number", messages)
        # Each version read and put in place once: one message for the broken one.
        self.assertEqual(messages.count("line 1: raw reading 'x' is not a whole number"), 1,
                         messages)
        self.assertEqual(messages.count("nothing of it is applied; keeping its last good "
                                        "version"), 1, messages)
        with open(log, encoding="utf-8") as file:
            events = file.read()
        self.assertEqual(events.count("scenario.txt changed: reading it again beside the calls"),
                         3, events)
        self.assertEqual(events.count("scenario.txt changed: read again and applied"), 2, events)
        self.assertEqual(events.count("scenario.txt changed: refused"), 1, events)


    def test_rereads_leave_no_handle_or_thread_behind(self):
        files = ScenarioFiles(self)
        path = files.write("input A1 raw 100\n")
        count = 6
        run = wine_runner.wine(os.path.join(wine_runner.BIN, "simulator_host.exe"), "rereads",
                               path, str(count), env={"ESAOUSB_SIM_SCENARIO": path})
        self.assertRan(run)
        out = run.out.replace("\r\n", "\n")
        self.assertIn(f"applied {count}\n", out)
        handles = [int(n) for n in re.search(r"(?m)^handles (\d+) (\d+)$", out).groups()]
        threads = [int(n) for n in re.search(r"(?m)^threads (\d+) (\d+)$", out).groups()]
        self.assertGreater(handles[0], 0, run.out)
        self.assertLess(handles[1] - handles[0], count // 2, run.out)
        self.assertLessEqual(threads[1], threads[0], run.out)  # the reading threads end


class Scripting(Case):
    def test_every_scripting_export_at_its_ends(self):
        files = ScenarioFiles(self)
        path = files.write("input A0 raw 1\nat 0.2 input A0 raw 7\nat 0.2 output 0 ignores\n"
                           "at 0.7 input A0 raw 9\n")
        run = wine_runner.wine(os.path.join(wine_runner.BIN, "simulator_host.exe"), "scripting",
                               env={"ESAOUSB_SIM_SCENARIO": path})
        self.assertRan(run)
        self.assertEqual(run.out.replace("\r\n", "\n"), "0 failed\n")


class Threads(Case):
    def test_many_threads_call_while_the_scenario_changes(self):
        files = ScenarioFiles(self)
        path, record = files.path("scenario.txt"), files.path("record.csv")
        run = wine_runner.wine(os.path.join(wine_runner.BIN, "simulator_host.exe"), "threads",
                               path, env={"ESAOUSB_SIM_SCENARIO": path,
                                          "ESAOUSB_SIM_RECORD": record})
        self.assertRan(run)
        out = run.out.replace("\r\n", "\n")
        made, counted = (int(n) for n in re.search(r"(?m)^calls (\d+) (\d+)$", out).groups())
        self.assertEqual(made, counted, out)
        handles = [int(n) for n in re.search(r"(?m)^handles (\d+) (\d+)$", out).groups()]
        threads = [int(n) for n in re.search(r"(?m)^threads (\d+) (\d+)$", out).groups()]
        self.assertLess(handles[1] - handles[0], 3, out)  # the rereads' threads and handles
        self.assertLessEqual(threads[1], threads[0], out)
        # Every call recorded once, whole, in the order of the clock.
        with open(record, encoding="utf-8") as file:
            lines = file.read().splitlines()
        self.assertEqual(lines[0], "time_s,call,argument,volts,result")
        self.assertEqual(len(lines) - 1, made)
        times = []
        for line in lines[1:]:
            cells = line.split(",")
            self.assertEqual(len(cells), 5, line)
            times.append(float(cells[0]))
        self.assertEqual(times, sorted(times))

    def test_threads_that_asked_for_texts_and_ended_together_let_the_process_end(self):
        # Rounds of 16 threads that each take every text the simulator hands back, then end
        # at the same moment: the clean-up of what each thread kept must leave the process
        # able to end (it hung at its exit, or its heap broke, when the texts were kept in
        # the C++ runtime's thread-local storage).
        rounds = 100
        run = wine_runner.wine(os.path.join(wine_runner.BIN, "simulator_host.exe"), "endings",
                               str(rounds))
        self.assertRan(run)
        self.assertEqual(run.out.replace("\r\n", "\n"), f"ended {rounds}\n")


class Environment(Case):
    """Every variable the simulator reads, at and beyond its bounds."""

    def record_times(self, files, **variables):
        """The times of the calls of a `read A0`, as the record has them, and the run."""
        record = files.path("times.csv")
        env = files.env("input A0 raw 5\n", ESAOUSB_SIM_RECORD=record)
        del env["ESAOUSB_SIM_TIME"]
        env.update(variables)
        run = probe("read", "A0", env=env)
        self.assertRan(run)
        with open(record, encoding="utf-8") as file:
            return [line.split(",")[0] for line in file.read().splitlines()[1:]], run

    def test_the_clock_variables_at_their_bounds(self):
        files = ScenarioFiles(self)
        # (variables, the time of the first call, the step from one call to the next)
        for variables, start, step in [({"ESAOUSB_SIM_TIME": "0"}, 0, 0),
                                       ({"ESAOUSB_SIM_TIME": "1e9"}, 1e9, 0),
                                       ({"ESAOUSB_SIM_TICK": "1e-9"}, 1e-9, 1e-9),
                                       ({"ESAOUSB_SIM_TICK": "1e-300"}, 1e-300, 1e-300),
                                       ({"ESAOUSB_SIM_TICK": "1000"}, 1000, 1000),
                                       ({"ESAOUSB_SIM_TIME": "10", "ESAOUSB_SIM_TICK": "0.5"},
                                        10.5, 0.5)]:
            with self.subTest(variables):
                seen, run = self.record_times(files, **variables)
                self.assertEqual(self.simulator_messages(run), [])
                self.assertGreater(len(seen), 3)
                for i, text in enumerate(seen):
                    expected = start + i * step
                    self.assertAlmostEqual(float(text), expected, delta=expected * 1e-12,
                                           msg=seen)
        for name, value, range_text in [("ESAOUSB_SIM_TIME", "1000000001", "0..1000000000"),
                                        ("ESAOUSB_SIM_TICK", "0", "above 0 and at most 1000"),
                                        ("ESAOUSB_SIM_TICK", "1000.5",
                                         "above 0 and at most 1000"),
                                        ("ESAOUSB_SIM_TICK", "-1", "above 0 and at most 1000")]:
            with self.subTest(name=name, value=value):
                seen, run = self.record_times(files, **{name: value})
                self.assertIn(f"{name} '{value}' is not a number of seconds {range_text}; it is "
                              "ignored and the clock runs", run.err)
                times = [float(text) for text in seen]
                self.assertNotIn(float(value), times)
                self.assertEqual(times, sorted(times))
                self.assertEqual(len(set(times)), len(times), seen)  # it runs
        with self.subTest("a refused time leaves the tick to start from 0"):
            seen, run = self.record_times(files, ESAOUSB_SIM_TIME="1000000001",
                                          ESAOUSB_SIM_TICK="1")
            self.assertIn("ESAOUSB_SIM_TIME '1000000001' is not a number of seconds", run.err)
            self.assertEqual([float(t) for t in seen], [i + 1.0 for i in range(len(seen))])

    def test_the_clock_origin_a_restarted_server_is_given(self):
        files = ScenarioFiles(self)
        scenario = "input A0 raw 1\nat 60 input A0 raw 2\n"
        for origin, points in [("1", 2),  # the counter's start: the machine has run a minute
                               ("0", 1), ("soon", 1), ("", 1),
                               ("18446744073709551615", 1)]:  # after now: the load's own
            with self.subTest(origin=origin):
                env = files.env(scenario, ESAOUSB_SIM_CLOCK_ORIGIN=origin)
                del env["ESAOUSB_SIM_TIME"]
                run = probe("read", "A0", env=env)
                self.assertRan(run)
                self.assertEqual(points_read(run.out), [points])

    def test_a_record_added_to(self):
        files = ScenarioFiles(self)
        record = files.path("record.csv")
        header = "time_s,call,argument,volts,result"
        env = files.env("input A0 raw 5\n", ESAOUSB_SIM_RECORD=record,
                        ESAOUSB_SIM_RECORD_APPEND="1")
        self.assertRan(probe("read", "A0", env=env))  # no file yet: it starts with the header
        with open(record, encoding="utf-8") as file:
            first = file.read().splitlines()
        self.assertEqual(first[0], header)
        self.assertRan(probe("read", "A0", env=env))
        with open(record, encoding="utf-8") as file:
            both = file.read().splitlines()
        self.assertEqual(both[:len(first)], first)  # kept, and added to without a header
        self.assertEqual(both.count(header), 1)
        self.assertEqual(len(both), 2 * len(first) - 1)
        files.write("", "record.csv")  # an empty file: the header starts it
        self.assertRan(probe("read", "A0", env=env))
        with open(record, encoding="utf-8") as file:
            self.assertEqual(file.read().splitlines(), first)
        del env["ESAOUSB_SIM_RECORD_APPEND"]  # without it, the record starts again
        self.assertRan(probe("read", "A0", env=env))
        with open(record, encoding="utf-8") as file:
            self.assertEqual(file.read().splitlines(), first)


class LargeReplays(Case):
    """A replay of a file of many megabytes takes a while to read: the clock starts once it
    is read, and a reread is made beside the driver calls, not in one of them, while the
    calls go on with the version in use."""

    @classmethod
    def setUpClass(cls):
        # A folder of this process's own: each test runs in a process of its own, in parallel.
        # (One killed leaves it behind, about 13 MB: the next run removes it.)
        cls.folder = tempfile.mkdtemp(prefix="large_replays_", dir=wine_runner.WORK)
        # 1,000,000 rows, about 13 MB: A0 reads 1000 points for its first 5 s, then 3000.
        rows = "".join(f"{i / 1000:.3f},{1000 if i < 5000 else 3000}\n" for i in range(1000000))
        with open(os.path.join(cls.folder, "large.csv"), "w", encoding="utf-8") as file:
            file.write("time_s,A0_points\n" + rows)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def scenario(self, text):
        path = os.path.join(self.folder, "scenario.txt")
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
        return path

    def save(self, text):
        """The scenario saved whole at once, as an editor that replaces the file does: a look
        never finds it empty (a file emptied and then written is the watch's own tests')."""
        temporary = os.path.join(self.folder, "scenario.new")
        with open(temporary, "w", encoding="utf-8") as file:
            file.write(text)
        os.replace(temporary, os.path.join(self.folder, "scenario.txt"))

    @staticmethod
    def logged(log):
        if not os.path.exists(log):
            return ""
        with open(log, encoding="utf-8") as file:
            return file.read()

    def test_the_clock_starts_once_the_scenario_is_read(self):
        log, record = (os.path.join(self.folder, name) for name in ["load.log", "load.csv"])
        for name in [log, record]:
            if os.path.exists(name):
                os.remove(name)
        run = probe("read", "A0", env={
            "ESAOUSB_SIM_SCENARIO": self.scenario("input A0 replay large.csv\n"),
            "ESAOUSB_SIM_LOG": log, "ESAOUSB_SIM_RECORD": record})
        self.assertRan(run)
        self.assertEqual(points_read(run.out), [1000])  # the start of the track
        # The log stamps each line with the clock: the line that says how long the reading
        # took is stamped 0, the clock not yet running; on a clock started before the
        # reading it would carry all of the reading's time.
        match = re.search(r"(?m)^ *([0-9.]+) s  \S*scenario\.txt read in ([0-9.]+) s, before "
                          r"the clock started$", self.logged(log))
        self.assertIsNotNone(match, self.logged(log))
        self.assertGreater(float(match.group(2)), 0.001)  # a reading long enough to show
        self.assertEqual(match.group(1), "0.000")

    def test_a_reread_does_not_stall_the_calls_and_an_edit_meanwhile_is_read_after_it(self):
        log, record = (os.path.join(self.folder, name) for name in ["reread.log", "reread.csv"])
        out_path = os.path.join(self.folder, "reread.out")
        for name in [log, record]:
            if os.path.exists(name):
                os.remove(name)
        path = self.scenario("input A0 replay large.csv\ninput A1 raw 1111\n")
        env = {"ESAOUSB_SIM_SCENARIO": path, "ESAOUSB_SIM_LOG": log, "ESAOUSB_SIM_RECORD": record}
        started = "scenario.txt changed: reading it again beside the calls"
        applied = "scenario.txt changed: read again and applied"
        set_aside = "scenario.txt changed while it was read: that reading is set aside"
        with RunningWatch(self, out_path, os.path.join(self.folder, "reread.err"), env,
                          "--rate", "50", "--seconds", "120", "--inputs", "A0,A1") as watch:

            def a1_readings():
                return watch.column(2)

            def wait_for(condition, what):
                watch.wait_for(condition, what, 60,
                               lambda: f"A1 read {a1_readings()[-5:]}; log:\n{self.logged(log)}")

            wait_for(lambda: len(a1_readings()) >= 5, "the watch did not start")
            self.save("input A0 replay large.csv\ninput A1 raw 2222\n")
            wait_for(lambda: started in self.logged(log), "the changed scenario was not read")
            # Saved again once the first reading has begun, whether or not it is done by now:
            # read after it, never lost.
            self.save("input A0 replay large.csv\ninput A1 raw 333\n")
            wait_for(lambda: "333" in a1_readings(), "the second change was not applied")
            seen = len(a1_readings())
            wait_for(lambda: len(a1_readings()) >= seen + 5, "the watch stopped")
        events = self.logged(log)
        # Two readings: the one begun on the first save, and the one of the file as saved
        # again. The first is put in place when the file did not change while it was read,
        # and set aside when it did (its thread may even have found the second save).
        self.assertEqual(events.count(started), 2, events)
        self.assertEqual(events.count(applied) + events.count(set_aside), 2, events)
        self.assertIn(applied, events.strip().splitlines()[-1], events)  # the last version
        # Each version read is one saved, in turn; one set aside is never read. (A version put
        # in place shows in the readings unless the calls stalled for half a second.)
        readings = changes_of(a1_readings())
        if set_aside in events:
            self.assertEqual(readings, ["1111", "333"], events)
        else:
            self.assertIn(readings, [["1111", "2222", "333"], ["1111", "333"]], events)
        # The record has the same versions in turn.
        with open(record, encoding="utf-8") as file:
            text = file.read()
        lines = text[:text.rfind("\n") + 1].splitlines()[1:]  # whole lines: the probe was killed
        a1 = [line.split(",")[4] for line in lines
              if line.split(",")[1:3] == ["DRVContenuCanal", "1"]]
        self.assertEqual(changes_of(a1), readings)


class LargeScenarios(Case):
    """A scenario within the limits never ends its host: one file replayed by many inputs is
    read once, and memory the process cannot give refuses the scenario, at load and on a
    reread, instead of ending the host."""

    def test_eight_inputs_replay_one_file_of_nearly_64_mib(self):
        files = ScenarioFiles(self)
        # 67,108,861 bytes: a header and 16,777,211 rows of "0,1", 3 bytes under the limit.
        rows = (67108861 - len("time_s,A0_points\n")) // 4
        with open(files.path("tiny64.csv"), "wb") as file:
            file.write(b"time_s,A0_points\n" + b"0,1\n" * rows)
        self.assertEqual(os.path.getsize(files.path("tiny64.csv")), 67108861)
        scenario = "".join(f"input {n} replay tiny64.csv A0\n" for n in range(8))
        run = probe("read", "A0", "then", "read", "D1", env=files.env(scenario))
        self.assertRan(run)
        self.assertEqual(points_read(run.out), [1, 1])
        self.assertEqual(self.simulator_messages(run), [])

    def test_a_host_short_of_memory_lives_through_a_large_replay(self):
        files = ScenarioFiles(self)
        # 20 MB of file, and 60 MB of track: more than the 48 MiB the host leaves.
        with open(files.path("big.csv"), "wb") as file:
            file.write(b"time_s,A0_points\n" + b"0,1\n" * 5000000)
        large = files.write("input A0 replay big.csv\n", "large.txt")
        small = files.write("input A1 raw 77\n", "small.txt")
        path = files.path("scenario.txt")
        run = wine_runner.wine(os.path.join(wine_runner.BIN, "simulator_host.exe"), "memory",
                               path, large, small, env={"ESAOUSB_SIM_SCENARIO": path})
        self.assertRan(run)
        out = run.out.replace("\r\n", "\n")
        self.assertIn("load: " + NO_MEMORY, out)
        self.assertIn("small: applied\nreread: " + NO_MEMORY, out)
        self.assertIn("A1 reads 77\n", out)  # the last good version stays
        self.assertIn("nothing of it is applied; keeping its last good version", run.err)


def main():
    def take(args):
        global STUB
        STUB = args.stub
        wine_runner.use_run_folder()

    wine_runner.run_suite([Signals, ScenarioFileRules, Faults, Timing, RecordAndReplay, LiveEdits,
                           Scripting, Threads, Environment, LargeScenarios,
                           LargeReplays],
                          ["--stub"], take)


if __name__ == "__main__":
    main()
