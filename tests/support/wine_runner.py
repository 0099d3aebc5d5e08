"""Running Windows programs under Wine for the probe's, the simulator's and the kit's tests.

The suites run the probe, the examples (and so the library and the simulator) under Wine with
a clean environment; the simulator is scripted through scenario files and a frozen clock, so that
readings are known in advance. `configure()` is called once with the paths of the build.
"""
import argparse
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

BIN = WINE_RUN = WORK = None

LABELS = ["A0", "A1", "B0", "B1", "C0", "C1", "D0", "D1"]


def configure(bin_dir, wine_run, work):
    global BIN, WINE_RUN, WORK
    BIN, WINE_RUN = bin_dir, wine_run
    WORK = os.path.abspath(work)
    os.makedirs(WORK, exist_ok=True)


def _start_of(pid):
    """When process `pid` started (clock ticks since boot); None when there is none."""
    try:
        with open(f"/proc/{pid}/stat", encoding="ascii", errors="replace") as stat:
            return stat.read().rsplit(")", 1)[1].split()[19]
    except (OSError, IndexError):
        return None


def use_run_folder():
    """Moves WORK into a folder of this process's own, WORK/run-PID-START, removed when the
    process ends, and first removes the run folders of processes no longer running: a test
    killed (at its timeout, by a mutation run) leaves its scratch folders behind, large ones
    among them. A process is known by its id and its start, so a run folder of a process
    still running, another run of the tests in the same tree, is never touched."""
    global WORK
    start = _start_of(os.getpid())
    if start is None:
        return  # no way to tell the runs apart here: the shared folder, as it was
    for name in os.listdir(WORK):
        match = re.fullmatch(r"run-(\d+)-(\d+)", name)
        if match and _start_of(int(match.group(1))) != match.group(2):
            shutil.rmtree(os.path.join(WORK, name), ignore_errors=True)
    WORK = os.path.join(WORK, f"run-{os.getpid()}-{start}")
    os.makedirs(WORK, exist_ok=True)
    atexit.register(shutil.rmtree, WORK, True)


class Run:
    def __init__(self, code, out, err):
        self.code = code
        self.out = out.decode("utf-8", errors="replace")
        self.err = err.decode("utf-8", errors="replace")
        self.raw_out = out

    def __repr__(self):
        return f"exit {self.code}\n--- stdout\n{self.out}--- stderr\n{self.err}"


def environment(env=None):
    """This process's environment without the simulator's variables, plus `env`."""
    result = {k: v for k, v in os.environ.items() if not k.startswith("ESAOUSB_SIM_")}
    result.update(env or {})
    return result


def command(program, *args, win64=False):
    """scripts/wine-run's command line; `win64` runs it in the 64-bit prefix."""
    return [WINE_RUN, *(["--win64"] if win64 else []), program, *args]


class OutputFile:
    """A file in the work folder that a program writes its output to, read back by name.

    Files, not pipes: the Wine server that the first Wine process starts inherits the output
    handles and outlives the program by seconds, so reading a pipe to its end would wait for
    the server. The test reads through a file of its own, opened again by name, never through
    the handle the program writes to: a handle shares one file position with every copy of
    it, so a test that moved it (seek(0) to read) would make the program overwrite its own
    output. `writer` is the program's handle; `read()` may be called while it runs."""

    def __init__(self):
        descriptor, self.path = tempfile.mkstemp(prefix="output-", dir=WORK)
        self.writer = os.fdopen(descriptor, "wb")

    def read(self):
        with open(self.path, "rb") as reader:
            return reader.read()

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.writer.close()
        os.unlink(self.path)


def wine(program, *args, env=None, cwd=None, stdout=None, win64=False):
    with OutputFile() as out, OutputFile() as err:
        try:
            completed = subprocess.run(command(program, *args, win64=win64),
                                       stdin=subprocess.DEVNULL, stdout=stdout or out.writer,
                                       stderr=err.writer, env=environment(env),
                                       cwd=cwd or WORK, timeout=120)
        except subprocess.TimeoutExpired:
            # What it had said by then tells where it stuck.
            print("--- timed out; stdout so far\n" + out.read().decode("utf-8", "replace")
                  + "--- stderr so far\n" + err.read().decode("utf-8", "replace"),
                  file=sys.stderr)
            raise
        return Run(completed.returncode, out.read(), err.read())


def probe_path():
    return os.path.join(BIN, "probe.exe")


def probe(*args, env=None, program=None, cwd=None):
    return wine(program or probe_path(), *args, env=env, cwd=cwd)


class ScenarioFiles:
    """Scenario files in a scratch folder of the test's own."""

    def __init__(self, test):
        self.folder = tempfile.mkdtemp(prefix=test.id().rsplit(".", 1)[-1] + "-", dir=WORK)
        test.addCleanup(shutil.rmtree, self.folder, True)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, text, name="scenario.txt"):
        path = self.path(name)
        data = text if isinstance(text, bytes) else text.encode("utf-8")
        with open(path, "wb") as file:
            file.write(data)
        return path

    def env(self, text, name="scenario.txt", **more):
        env = {"ESAOUSB_SIM_SCENARIO": self.write(text, name), "ESAOUSB_SIM_TIME": "0"}
        env.update(more)
        return env


def field(output, label):
    """The value of a "  label   value" line of read / set-* output."""
    match = re.search(r"^  " + re.escape(label) + r" +(.*)$", output, re.M)
    return match.group(1) if match else None


def points_read(output):
    """The points of every `read` in a chain's output."""
    return [int(p) for p in re.findall(r"(?m)^  points \(ea\) +(\d+)$", output)]


def csv_rows(output, separator=","):
    """The rows of a watch --csv output, header first, as lists of cells."""
    return [line.split(separator) for line in output.splitlines() if line]


def volts_of_points(points):
    return points * 10 / 4095 - 5


def listed(argv, test_classes):
    """With --list, prints Class.test_name for every test method, one a line, and says so."""
    if "--list" not in argv:
        return False
    loader = unittest.TestLoader()
    for test_class in test_classes:
        for name in loader.getTestCaseNames(test_class):
            print(f"{test_class.__name__}.{name}")
    return True


def start(program, *args, stdout, stderr, env=None):
    """A Wine program started and left running, its output going to the files given."""
    return subprocess.Popen(command(program, *args), stdin=subprocess.DEVNULL, stdout=stdout,
                            stderr=stderr, env=environment(env), cwd=WORK)


def run_suite(test_classes, extra_options, take_options):
    """The main of a suite: --list, or the build's paths (--bin, --wine-run, --work and
    `extra_options`, handed to `take_options`) and then unittest's own arguments."""
    if listed(sys.argv, test_classes):
        return
    parser = argparse.ArgumentParser()
    for option in ["--bin", "--wine-run", "--work"] + extra_options:
        parser.add_argument(option, required=True)
    args, rest = parser.parse_known_args()
    configure(args.bin, args.wine_run, args.work)
    take_options(args)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
