#!/usr/bin/env python3
"""The panel's records over time under Wine, driven as panel_tests.py drives the panel (its
driver, displays and prefix): timed and slow records, their files, and what they hold.

  logging_tests.py --bin DIR --wine-run SCRIPT --stub DLL --work DIR --shots DIR --prefix DIR
"""
import os
import re
import sys
import unittest
from datetime import datetime, timedelta

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import panel_tests  # noqa: E402
from panel_tests import (INPUT_POINTS, INPUT_VOLTS, LABELS, LOG_COLUMNS, OUTPUT_BACK,  # noqa: E402
                         OUTPUT_SET, OUTPUT_VOLTS, RATE, RECORD, RELAY, RELAY_BACK, STATUS,
                         ScenarioFiles, volts_of_points, windows_path, wine_runner)

DIALOG_OK, DIALOG_CANCEL = 1, 2
# File > Timed record... and its dialog (panel/resource.h).
MENU_TIMED_RECORD = 600
TR_FILE, TR_START, TR_START_AT, TR_STOP, TR_STOP_VALUE, TR_STOP_UNIT = (
    1302, 1305, 1306, 1309, 1310, 1311)
TR_BROWSE, TR_EVERY, TR_SPLIT, TR_SIZE, TR_PROBLEM = 1303, 1313, 1315, 1316, 1319
STOP_NEVER, STOP_AFTER, STOP_ROWS = 0, 1, 2
SECONDS, MINUTES = 0, 1
EVERY_READING, EVERY_SECOND = 0, 1
SPLIT_NEVER, SPLIT_DAY, SPLIT_SIZE = 0, 1, 2
HEADER = ["time_s"] + [f"{label}_V" for label in LABELS] + LOG_COLUMNS
TIMESTAMP = re.compile(r"^(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})[-+]\d\d:\d\d$")


def timed(path, start=None, stop=STOP_NEVER, value=None, unit=SECONDS, every=EVERY_READING,
          split=SPLIT_NEVER, size=None, press=True):
    """The driver's commands that fill the Timed record dialog (opened first) and press its
    Record button."""
    lines = [f"menu {MENU_TIMED_RECORD}", f"fill {TR_FILE} {windows_path(path)}"]
    if start is not None:
        lines += [f"dselect {TR_START} 1", f"fill {TR_START_AT} {start}"]
    lines += [f"dselect {TR_STOP} {stop}", f"dselect {TR_STOP_UNIT} {unit}",
              f"dselect {TR_EVERY} {every}", f"dselect {TR_SPLIT} {split}"]
    if value is not None:
        lines.append(f"fill {TR_STOP_VALUE} {value}")
    if size is not None:
        lines.append(f"fill {TR_SIZE} {size}")
    if press:
        lines += [f"press {DIALOG_OK}", f"dialog-gone {TR_PROBLEM}"]
    return lines


def rows_of(path, separator=","):
    with open(path, encoding="utf-8") as file:
        return [line.split(separator) for line in file.read().splitlines()]


def local_time(cell):
    match = TIMESTAMP.match(cell)
    assert match, cell
    return datetime.fromisoformat(match.group(1))


class RecordTests(unittest.TestCase):
    maxDiff = None
    drive = panel_tests.PanelTests.drive
    scenario = panel_tests.PanelTests.scenario

    def cell(self, rows, row, name):
        return row[rows[0].index(name)]

    def test_a_timed_record_waits_for_its_time_and_goes_on_in_a_new_file_at_midnight(self):
        # The panel's clock set to 23:59:39 as it starts; a record from 23:59:59 for 3 s, a new
        # file each day: nothing is written before its time, the rows of 31 December in the
        # file chosen and those of 1 January in night_2.csv (with the header again), its times
        # going on from one file to the next, and the record ends by itself.
        files = ScenarioFiles(self)
        env = files.env("input A0 raw 1000", ESAO_PANEL_CLOCK="2030-12-31T23:59:39")
        record, second = files.path("night.csv"), files.path("night_2.csv")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 1000 points",
            *timed(record, start="2030-12-31 23:59:59", stop=STOP_AFTER, value="3",
                   split=SPLIT_DAY, press=False),
            f"dshot {TR_FILE} " + windows_path(os.path.join(panel_tests.SHOTS,
                                                            "timed_record_dialog.png")),
            f"press {DIALOG_OK}", f"dialog-gone {TR_PROBLEM}", f"text {STATUS}",
            "shot " + windows_path(os.path.join(panel_tests.SHOTS, "timed_record_waiting.png")),
            f"wait {STATUS} Recording to", f"wait {STATUS} Record done", "close", "exit"],
            env=env)
        statuses = session.texts(STATUS)
        self.assertEqual(statuses[0], f"Waiting to record to {windows_path(record)} at "
                                      "2030-12-31 23:59:59")
        first, then = rows_of(record), rows_of(second)
        self.assertEqual(first[0], HEADER)
        self.assertEqual(then[0], HEADER)
        self.assertGreater(len(first), 1)
        self.assertGreater(len(then), 1)
        self.assertEqual(statuses[-1], f"Record done in 2 files, {windows_path(record)} to "
                                       f"{windows_path(second)} (rows: "
                                       f"{len(first) + len(then) - 2})")
        start = datetime(2030, 12, 31, 23, 59, 59)
        midnight = datetime(2031, 1, 1)
        times = []
        for rows, before_midnight in ((first, True), (then, False)):
            for row in rows[1:]:
                self.assertEqual(len(row), len(HEADER), row)
                at = local_time(self.cell(rows, row, "timestamp"))
                self.assertEqual(at < midnight, before_midnight, row)
                seconds = float(row[0])
                # Each row's time in the record is its local time less the start, to the
                # millisecond as each is written.
                self.assertAlmostEqual((at - start).total_seconds(), seconds, delta=0.0015)
                self.assertGreaterEqual(seconds, 0)
                self.assertLess(seconds, 3)
                self.assertAlmostEqual(float(row[1]), volts_of_points(1000), places=12)
                times.append(seconds)
        self.assertEqual(times, sorted(times))

    def test_a_timed_record_in_french_from_a_time_of_day_and_one_stopped_while_it_waits(self):
        # In French, the panel's clock at 09:59:45: a record from "10:00" (today's, to come)
        # for two rows says in French that it waits, then that it is done, its rows with
        # semicolons and decimal commas from 10:00:00 on. A record that waits for 11:00 and is
        # stopped with the Record button writes its header and nothing more.
        files = ScenarioFiles(self)
        env = files.env("input A0 raw 1000", ESAO_PANEL_CLOCK="2030-06-30T09:59:45",
                        LANG="fr_FR.UTF-8", LC_ALL="fr_FR.UTF-8")
        record, stopped = files.path("matin.csv"), files.path("arrete.csv")
        # The separator named: the default follows the locale settings of the Wine prefix,
        # which the tests running at once share.
        session = self.drive([
            "start --separator ;", f"wait {INPUT_POINTS} 1000 points",
            *timed(record, start="10:00", stop=STOP_ROWS, value="2"), f"text {STATUS}",
            f"wait {STATUS} Enregistrement dans", f"wait {STATUS} Enregistrement fini",
            "shot " + windows_path(os.path.join(panel_tests.SHOTS, "timed_record_done_french.png")),
            *timed(stopped, start="2030-06-30 11:00"), f"text {STATUS}", f"text {RECORD}",
            f"click {RECORD}", f"wait {RECORD} &Enregistrer", f"text {STATUS}", "close", "exit"],
            env=env)
        self.assertEqual(session.starting_with("exit"), ["0"])
        statuses = session.texts(STATUS)
        self.assertEqual(statuses[0], f"En attente d'enregistrer dans {windows_path(record)} à "
                                      "2030-06-30 10:00:00")
        self.assertIn(f"Enregistrement fini dans {windows_path(record)} (lignes : 2)", statuses)
        self.assertIn(f"En attente d'enregistrer dans {windows_path(stopped)} à "
                      "2030-06-30 11:00:00", statuses)
        self.assertEqual(session.texts(RECORD)[0], "Arrêter l'&enregistrement")
        self.assertFalse(statuses[-1].startswith(("En attente", "Enregistrement")), statuses)
        rows = rows_of(record, ";")
        self.assertEqual(rows[0], HEADER)
        self.assertEqual(len(rows), 3, rows)
        start = datetime(2030, 6, 30, 10, 0, 0)
        for row in rows[1:]:
            seconds = float(row[0].replace(",", "."))
            self.assertGreaterEqual(seconds, 0)
            self.assertAlmostEqual((local_time(self.cell(rows, row, "timestamp")) - start)
                                   .total_seconds(), seconds, delta=0.0015)
            self.assertEqual(float(row[1].replace(",", ".")), volts_of_points(1000), row)
            self.assertIn(",", row[1])
        self.assertEqual(rows_of(stopped, ";"), [HEADER])

    def test_outputs_relays_and_an_interface_unplugged_in_the_record(self):
        # Output 0 at 2.5 V and relay 1 on before the record, output 1 set to -1 V during it,
        # and the interface unplugged then plugged again: each row holds the outputs' and
        # relays' states, and the rows where the interface went and came back say so.
        files = ScenarioFiles(self)
        env = files.env("input A0 raw 1000")
        scenario = windows_path(env["ESAOUSB_SIM_SCENARIO"])
        record = files.path("events.csv")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 1000 points",
            f"set {OUTPUT_VOLTS} 2.5", f"click {OUTPUT_SET}", f"wait {OUTPUT_BACK} 2.5 V",
            f"click {RELAY + 1}", f"wait {RELAY_BACK + 1} on",
            *timed(record), f"wait-lines {windows_path(record)} 3",
            f"write {scenario} unplug\\n", f"wait {INPUT_VOLTS} no answer",
            f"write {scenario} input A0 raw 1000\\n", f"wait-not {INPUT_VOLTS} no answer",
            f"set {OUTPUT_VOLTS + 1} -1", f"click {OUTPUT_SET + 1}", f"wait {OUTPUT_BACK + 1} -1 V",
            # A reading of A0's new value comes after the set, which the worker made first.
            f"write {scenario} input A0 raw 2000\\n", f"wait {INPUT_POINTS} 2000 points",
            f"click {RECORD}", f"wait {RECORD} &Record", "close", "exit"], env=env)
        self.assertEqual(session.starting_with("exit"), ["0"])
        rows = rows_of(record)
        self.assertEqual(rows[0], HEADER)
        # The simulator takes an edit at its next call, which may fall between two inputs of
        # one reading: the interface may go (or come back) over two rows, each naming the
        # inputs it saw go ("unplugged A0 A1"), or in one ("unplugged", every input).
        said = []  # (row, kind, inputs)
        for k, row in enumerate(rows[1:], start=1):
            for event in filter(None, self.cell(rows, row, "event").split(" + ")):
                kind = "plugged again" if event.startswith("plugged again") else "unplugged"
                self.assertTrue(event.startswith(kind), rows)
                named = event[len(kind):].split() or list(LABELS)
                said.append((k, kind, named))
        kinds = [kind for _, kind, _ in said]
        self.assertEqual(kinds, sorted(kinds, key=lambda kind: kind == "plugged again"), rows)
        for kind in ("unplugged", "plugged again"):
            named = [label for _, k, labels in said if k == kind for label in labels]
            self.assertEqual(sorted(named), sorted(LABELS), rows)
        # Each row that says an input went is the first in which that input did not answer;
        # one that says it came back, the first in which it answered again.
        for k, kind, labels in said:
            for label in labels:
                column = LABELS.index(label) + 1
                now, before = rows[k][column] == "unplugged", rows[k - 1][column] == "unplugged"
                self.assertEqual((now, before), (kind == "unplugged", kind != "unplugged"), rows)
        self.assertIn(["unplugged"] * 8, [row[1:9] for row in rows[1:]], rows)
        later = 0
        for row in rows[1:]:
            self.assertEqual(self.cell(rows, row, "output0_V"), "2.5", row)
            self.assertEqual([self.cell(rows, row, f"relay{r}") for r in range(4)],
                             ["0", "1", "0", "0"], row)
            if row[1] != "unplugged" and abs(float(row[1]) - volts_of_points(2000)) < 1e-9:
                self.assertEqual(self.cell(rows, row, "output1_V"), "-1", row)
                later += 1
        self.assertGreater(later, 0)
        self.assertEqual(self.cell(rows, rows[1], "output1_V"), "0")

    def test_slow_rows_a_count_of_them_and_a_new_file_at_each_size(self):
        # One row a second, three of them; then at 100 readings a second, 40 rows in files of
        # 2000 bytes at most, each with its header, their times going on across the files.
        files = ScenarioFiles(self)
        slow, sized = files.path("slow.csv"), files.path("sized.csv")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 1000 points",
            *timed(slow, stop=STOP_ROWS, value="3", every=EVERY_SECOND),
            f"wait {STATUS} Record done", f"select {RATE} 6",
            *timed(sized, stop=STOP_ROWS, value="40", split=SPLIT_SIZE, size="0,002"),
            f"wait {STATUS} Record done", f"text {RECORD}", "close", "exit"],
            env=self.scenario("input A0 raw 1000"))
        rows = rows_of(slow)
        self.assertEqual(len(rows), 4, rows)
        seconds = [float(row[0]) for row in rows[1:]]
        self.assertGreaterEqual(seconds[0], 0.0)
        for k, (a, b) in enumerate(zip(seconds, seconds[1:])):
            # Readings come late on a busy machine, never early: no row before its second.
            self.assertGreaterEqual(b, k + 1 - 0.0015, seconds)
        statuses = session.texts(STATUS)
        self.assertIn(f"Record done in {windows_path(slow)} (rows: 3)", statuses)
        paths = [sized] + [files.path(f"sized_{n}.csv") for n in range(2, 40)]
        made = [p for p in paths if os.path.exists(p)]
        self.assertGreater(len(made), 2)
        self.assertEqual(made, paths[:len(made)])
        self.assertEqual(statuses[-1], f"Record done in {len(made)} files, {windows_path(sized)} "
                                       f"to {windows_path(made[-1])} (rows: 40)")
        self.assertEqual(session.text(RECORD), "&Record...")
        times = []
        for path in made:
            self.assertLessEqual(os.path.getsize(path), 2000, path)
            rows = rows_of(path)
            self.assertEqual(rows[0], HEADER, path)
            self.assertGreater(len(rows), 1, path)
            times += [float(row[0]) for row in rows[1:]]
        self.assertEqual(len(times), 40)
        self.assertEqual(times, sorted(times))
        self.assertGreaterEqual(times[0], 0.0)

    def test_a_plan_it_cannot_follow_is_said_in_the_dialog(self):
        # Each box that cannot be read, named in the dialog, which stays until the plan can be
        # followed; in French with the French texts.
        files = ScenarioFiles(self)
        record = files.path("plan.csv")
        problems = [
            ([f"fill {TR_FILE} "], ""),
            ([f"dselect {TR_START} 1", f"fill {TR_START_AT} 25:00"], "start"),
            ([f"fill {TR_START_AT} 2020-01-01 10:00"], "past"),
            ([f"dselect {TR_START} 0", f"dselect {TR_STOP} {STOP_AFTER}",
              f"fill {TR_STOP_VALUE} 0"], "stop"),
            ([f"fill {TR_STOP_VALUE} 367", f"dselect {TR_STOP_UNIT} 3"], "long"),
            ([f"dselect {TR_STOP} {STOP_NEVER}", f"dselect {TR_SPLIT} {SPLIT_SIZE}",
              f"fill {TR_SIZE} abc"], "size"),
            ([f"fill {TR_SIZE} 0.001"], "small"),
        ]
        for lang, texts in [("en_US.UTF-8", {
                "": "File: choose the file to record to",
                "start": 'Start: "25:00" is neither a time (14:30) nor a date and time '
                         "(2031-01-31 14:30)",
                "past": "Start: 2020-01-01 10:00 has passed",
                "stop": 'Stop: "0" is not a number above 0',
                "long": 'Stop: "367" is too much: a record lasts 366 days at most',
                "size": 'New file: "abc" is not a number of megabytes above 0',
                "small": 'New file: "0.001" MB is too small: 0.002 MB at least'}),
                ("fr_FR.UTF-8", {
                "": "Fichier : choisissez le fichier où enregistrer",
                "start": "Début : « 25:00 » n'est ni une heure (14:30) ni une date et une heure "
                         "(2031-01-31 14:30)",
                "past": "Début : 2020-01-01 10:00 est passé",
                "stop": "Fin : « 0 » n'est pas un nombre supérieur à 0",
                "long": "Fin : « 367 » est trop : un enregistrement dure 366 jours au plus",
                "size": "Nouveau fichier : « abc » n'est pas un nombre de mégaoctets supérieur "
                        "à 0",
                "small": "Nouveau fichier : « 0.001 » Mo est trop petit : 0,002 Mo au moins"})]:
            with self.subTest(lang=lang):
                # Browse... puts the file chosen in its box, over the dialog, which stays.
                script = ["start --separator ,", f"wait {INPUT_POINTS} points",
                          f"menu {MENU_TIMED_RECORD}", f"dpost {TR_BROWSE}",
                          f"dialog {windows_path(record)}",
                          f"dwait {TR_FILE} {windows_path(record)}"]
                for commands, _ in problems:
                    script += commands + [f"press {DIALOG_OK}", f"dtext {TR_PROBLEM}"]
                french = lang.startswith("fr")
                if french:
                    script.append(f"dshot {TR_FILE} " + windows_path(os.path.join(
                        panel_tests.SHOTS, "timed_record_problem_french.png")))
                script += [f"press {DIALOG_CANCEL}", f"dialog-gone {TR_PROBLEM}",
                           f"text {STATUS}", "close", "exit"]
                session = self.drive(script, env=self.scenario("input A0 raw 1", LANG=lang,
                                                               LC_ALL=lang))
                self.assertEqual(session.starting_with("dtext"),
                                 [f"{TR_FILE} {windows_path(record)}"]
                                 + [f"{TR_PROBLEM} {texts[key]}" for _, key in problems])
                self.assertFalse(os.path.exists(record))
                self.assertFalse(session.text(STATUS).startswith(("Recording", "Enregistrement")))

    def test_a_timed_record_with_a_slow_an_unplugged_interface_and_a_full_disk(self):
        files = ScenarioFiles(self)
        # Slow (each call 10 s, a reading 160 s, once the panel has loaded the library and
        # read the interface): a record of 1 s ends at its time, from the window's timer, not
        # at the first reading after it (which the 30 s wait would not see); its rows, if a
        # reading came meanwhile, are within its second; and the window answers meanwhile.
        env = files.env("input A0 raw 1000")
        scenario = windows_path(env["ESAOUSB_SIM_SCENARIO"])
        slow = files.path("slow.csv")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} 1000 points",
            f"write {scenario} latency 10000\\ninput A0 raw 1000\\n",
            *timed(slow, stop=STOP_AFTER, value="1"),
            f"wait {STATUS} Recording to", "ping 10", f"wait {STATUS} Record done", "ping 10"],
            # not closed: a slow driver's reading would hold it seconds
            env=env)
        for worst in session.starting_with("ping"):
            self.assertLess(float(worst), 250.0, session)
        rows = rows_of(slow)
        self.assertEqual(rows[0], HEADER)
        self.assertEqual(session.text(STATUS),
                         f"Record done in {windows_path(slow)} (rows: {len(rows) - 1})")
        for row in rows[1:]:
            self.assertLess(float(row[0]), 1.0, rows)
        # Unplugged from the first reading: its first row says so, the next ones do not.
        unplugged = files.path("unplugged.csv")
        session = self.drive([
            "start --separator ,", f"wait {INPUT_VOLTS} no answer",
            *timed(unplugged, stop=STOP_ROWS, value="3"), f"wait {STATUS} Record done",
            "close", "exit"], env=self.scenario("unplug"))
        rows = rows_of(unplugged)
        self.assertEqual([self.cell(rows, row, "event") for row in rows[1:]],
                         ["unplugged", "", ""])
        # A full disk, from the header on; a next file that cannot be written, by name.
        full = files.path("full.csv")
        os.symlink("/dev/full", full)
        split = files.path("split.csv")
        os.symlink("/dev/full", files.path("split_2.csv"))
        session = self.drive([
            "start --separator ,", f"wait {INPUT_POINTS} points", *timed(full), "box",
            f"text {STATUS}", f"text {RECORD}",
            *timed(split, split=SPLIT_SIZE, size="0.002"), "box", f"text {STATUS}",
            f"text {RECORD}", "close", "exit"], env=self.scenario("input A0 raw 1"))
        boxes = session.starting_with("messagebox")
        statuses = session.texts(STATUS)
        for box, path in zip(boxes, [full, files.path("split_2.csv")]):
            self.assertTrue(box.startswith(f"Recording stopped: cannot write {windows_path(path)}: "
                                           "Windows error 112: "), box)
        self.assertEqual(len(boxes), 2, session)
        self.assertEqual([s.replace("\n", "\\n") for s in statuses if s.startswith("Recording stopped")],
                         boxes)
        self.assertEqual(session.texts(RECORD)[-2:], ["&Record...", "&Record..."])
        rows = rows_of(split)
        self.assertEqual(rows[0], HEADER)
        self.assertGreater(len(rows), 1)
        self.assertLessEqual(os.path.getsize(split), 2000)


def main():
    def take(args):
        panel_tests.STUB, panel_tests.SHOTS, panel_tests.PREFIX = args.stub, args.shots, args.prefix
        os.makedirs(args.shots, exist_ok=True)

    wine_runner.run_suite([RecordTests], ["--stub", "--shots", "--prefix"], take)


if __name__ == "__main__":
    main()
