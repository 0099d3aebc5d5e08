#!/usr/bin/env python3
"""What opening a large record costs the panel under Wine: makes a record as the panel's own
recording writes it (8 inputs in volts, 100 rows a second) of about SIZE MB in a folder of its
own, opens it in the panel (--open) through the test driver on an Xvfb display, and prints the
time from the panel's start to the first chart drawn from the record, and the largest memory
the panel's process held (VmHWM, VmPeak). The record is deleted afterwards, even on failure.
Not a test: its figures depend on the machine.

  tests/panel/open_benchmark.py [--size-mb 1024] [--build build/win32] [--folder DIR]
"""
import argparse
import math
import os
import shutil
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import wine_runner  # noqa: E402
import panel_tests  # noqa: E402

STATUS, CHART = panel_tests.STATUS, panel_tests.CHART


def volts_texts():
    """The shortest texts of the volts of every converter point, as the panel writes them."""
    return [repr(p * 10 / 4095 - 5) for p in range(4096)]


def write_record(path, size):
    """A record of at least `size` bytes: eight slow sines of different periods, 100 rows a
    second; returns its rows."""
    texts = volts_texts()
    periods = [60, 300, 3600, 7, 86400, 20, 600, 1800]
    rows = 0
    with open(path, "w", encoding="ascii", newline="\n") as file:
        file.write("time_s," + ",".join(f"{label}_V" for label in wine_runner.LABELS) + "\n")
        written = 0
        while written < size:
            block = []
            for i in range(rows, rows + 100_000):
                t = i / 100
                cells = ",".join(texts[int(2047.5 + 2000 * math.sin(2 * math.pi * t / p))]
                                 for p in periods)
                block.append(f"{t:.3f},{cells}\n")
            text = "".join(block)
            file.write(text)
            written += len(text)
            rows += 100_000
    return rows


class Memory(threading.Thread):
    """The largest VmHWM and VmPeak of the process whose command line holds `mark` (the
    record's path, in a folder of this run's own: other panels may run meanwhile), read
    every 50 ms."""

    def __init__(self, mark):
        super().__init__(daemon=True)
        self.mark, self.hwm, self.peak, self.done, self.seen = mark, 0, 0, False, set()

    def run(self):
        while not self.done:
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open(f"/proc/{pid}/cmdline", "rb") as file:
                        cmdline = file.read().decode("utf-8", "replace")
                    if self.mark not in cmdline or "panel_ui_driver" in cmdline:
                        continue
                    self.seen.add(pid)
                    with open(f"/proc/{pid}/status") as file:
                        for line in file:
                            key, _, value = line.partition(":")
                            if key == "VmHWM":
                                self.hwm = max(self.hwm, int(value.split()[0]))
                            elif key == "VmPeak":
                                self.peak = max(self.peak, int(value.split()[0]))
                except OSError:
                    continue
            time.sleep(0.05)


class Benchmark(panel_tests.PanelTests):
    SIZE = 1024 << 20
    FOLDER = None

    def runTest(self):
        folder = tempfile.mkdtemp(prefix="open-benchmark-", dir=self.FOLDER)
        self.addCleanup(shutil.rmtree, folder, True)
        record = os.path.join(folder, "week.csv")
        began = time.monotonic()
        rows = write_record(record, self.SIZE)
        size = os.path.getsize(record)
        print(f"record: {size / 1e6:.0f} MB, {rows} rows, made in {time.monotonic() - began:.0f} s",
              flush=True)
        memory = Memory(panel_tests.windows_path(record))
        memory.start()
        session = self.drive([
            f"start --open {panel_tests.windows_path(record)}", "clock",
            f"wait {STATUS} Opened", f"colours {CHART}", "clock", "close", "exit"],
            env=self.scenario("input A0 raw 1"))
        memory.done = True
        memory.join()
        start, drawn = session.clocks()
        print(session.text(STATUS))
        print(f"chart drawn {drawn / 1000:.1f} s after the driver started, {(drawn - start) / 1000:.1f} s"
              f" after the panel's window showed; colours {session.starting_with('colours')[0]}")
        self.assertEqual(len(memory.seen), 1, memory.seen)
        print(f"panel process: VmHWM {memory.hwm / 1024:.0f} MB, VmPeak {memory.peak / 1024:.0f} MB")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size-mb", type=int, default=1024)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build", "win32"))
    parser.add_argument("--folder", default=None)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    source = os.path.abspath(os.path.join(HERE, "..", ".."))
    wine_runner.configure(os.path.join(build, "bin"), os.path.join(source, "scripts", "wine-run"),
                          os.path.join(build, "tests", "panel", "work"))
    panel_tests.STUB = None
    panel_tests.SHOTS = os.path.join(build, "panel-screenshots")
    panel_tests.PREFIX = os.path.join(source, "build", "wineprefix-panel")
    Benchmark.SIZE = args.size_mb << 20
    Benchmark.FOLDER = args.folder or os.path.join(build, "tests", "panel", "work")
    import unittest
    result = unittest.TextTestRunner(verbosity=0).run(Benchmark())
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
