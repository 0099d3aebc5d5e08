#!/usr/bin/env python3
"""Runs every command a guide of the kit tells its reader to run, from the unpacked ZIP, as
written, and compares what each prints with what the guide shows.

  guide_commands.py --cpack CPACK --build DIR --wine-run SCRIPT --work DIR
                    [--fpc-windows DIR] GUIDE [--list]

GUIDE is a file of the kit (USER_GUIDE.md, simulator/SCENARIO.md). The commands are the
lines of its ```console blocks that start with a prompt naming the kit's folder they run in:

  kit> probe panel                  a Windows console (cmd), in the kit's top folder
  kit\\simulator> probe read B0      ... in its simulator folder
  kit$ i686-w64-mingw32-gcc ...     a Debian shell (bash), in the kit's top folder
  kit/x64$ ls                       ... in its x64 folder

The lines after a command, up to the next prompt, are what it prints (its standard output
and standard error, in the order written). Each is compared with one line printed; "..."
in a line stands for any text, and a line of "..." alone for any number of lines. Without
such lines, what the command prints is not compared. A last line "(exit status N)" says the
command ends with N; every other command must end with 0. A `set NAME=VALUE` (Windows) or
`export NAME=VALUE` (Debian) line holds for the rest of its block.

The kit is unpacked into a folder of this run's own, with a home folder of its own for the
Debian commands; both are removed at the end. The commands run in the guide's order, so one
may use what an earlier one made. With --list, prints the commands and runs nothing.
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

PROMPT = re.compile(r"^kit(?P<folder>(?:[\\/][\w.\\/-]+)?)(?P<kind>[>$]) (?P<command>.*)$")
EXIT = re.compile(r"^\(exit status (\d+)\)$")


class Command:
    def __init__(self, guide, line, folder, windows, text):
        self.guide, self.line, self.folder, self.windows, self.text = (guide, line, folder,
                                                                       windows, text)
        self.expected = []
        self.status = 0

    def where(self):
        return f"{self.guide}:{self.line}"

    def __str__(self):
        folder = ("\\" if self.windows else "/") + self.folder if self.folder else ""
        return f"kit{folder}{'>' if self.windows else '$'} {self.text}"


def commands_of(text, guide):
    """The commands of the guide's console blocks, each with what it is shown to print, and
    the variables set before it in its block."""
    found, block, variables, current = [], False, {}, None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("```"):
            block = line.strip() == "```console" and not block
            variables, current = {}, None
            continue
        if not block:
            continue
        prompt = PROMPT.match(line)
        if prompt:
            folder = prompt["folder"].lstrip("\\/").replace("\\", "/")
            command = Command(guide, number, folder, prompt["kind"] == ">", prompt["command"])
            setting = re.match(r"^(?:set|export) (\w+)=(.*)$", command.text)
            if setting:
                variables = dict(variables, **{setting[1]: setting[2]})
                current = None
                continue
            command.variables = dict(variables)
            found.append(command)
            current = command
        elif current is not None:
            status = EXIT.match(line)
            if status:
                current.status = int(status[1])
            else:
                current.expected.append(line)
    return found


def line_matches(pattern, line):
    parts = [re.escape(part) for part in pattern.split("...")]
    return re.fullmatch(".*".join(parts), line) is not None


def output_matches(expected, lines):
    """Whether `lines` are the `expected` ones, "..." as the module's docstring says."""
    if not expected:
        return not lines
    if expected[0] == "...":
        return any(output_matches(expected[1:], lines[i:]) for i in range(len(lines) + 1))
    return bool(lines) and line_matches(expected[0], lines[0]) and output_matches(expected[1:],
                                                                                 lines[1:])


class Kit:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="guide-", dir=args.work)
        packed = os.path.join(self.work, "packed")
        done = subprocess.run([args.cpack, "--config",
                               os.path.join(args.build, "CPackConfig.cmake"), "-B", packed],
                              capture_output=True, text=True)
        if done.returncode != 0:
            sys.exit(f"cpack failed ({done.returncode}):\n{done.stdout}{done.stderr}")
        (zip_path,) = glob.glob(os.path.join(packed, "*.zip"))
        with zipfile.ZipFile(zip_path) as archive:
            archive.extractall(self.work)
            top = archive.namelist()[0].split("/")[0]
        self.top = os.path.join(self.work, top)
        # zipfile applies no Unix permissions: the guide runs the kit's script with `bash`, and
        # its programs under Wine, so that none needs one.
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        if args.fpc_windows:
            # What the kit's scripts/fpc-cross.sh builds, as the build made it with the same
            # script and packages: the script finds it done (its stamp says so) and returns at
            # once, where a build of its own would take minutes.
            shutil.copytree(args.fpc_windows, os.path.join(self.home, "fpc-windows"),
                            symlinks=True)

    def remove(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def run(self, command):
        folder = os.path.join(self.top, command.folder)
        env = {k: v for k, v in os.environ.items() if not k.startswith("ESAOUSB_SIM_")}
        env.update(command.variables)
        with tempfile.TemporaryFile() as output:
            if command.windows:
                # A batch file of the one line: cmd reads it as the user's console would, the
                # quotes and redirections included, and ends with the command's status.
                script = os.path.join(self.work, "command.cmd")
                with open(script, "w", encoding="utf-8", newline="\r\n") as file:
                    file.write("@" + command.text + "\n")
                # The 64-bit prefix, as most Windows machines are: it runs the 32-bit programs
                # and the 64-bit ones.
                argv = [self.args.wine_run, "--win64", "cmd", "/c", windows_path(script)]
            else:
                env["HOME"] = self.home
                argv = ["bash", "-c", command.text]
            done = subprocess.run(argv, cwd=folder, env=env, stdin=subprocess.DEVNULL,
                                  stdout=output, stderr=subprocess.STDOUT, timeout=600)
            output.seek(0)
            text = output.read().decode("utf-8", errors="replace")
        return done.returncode, text.replace("\r\n", "\n").splitlines()


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--fpc-windows")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("guide")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    kit = Kit(args)
    try:
        path = os.path.join(kit.top, args.guide)
        with open(path, encoding="utf-8") as file:
            commands = commands_of(file.read(), args.guide)
        if not commands:
            sys.exit(f"{args.guide}: no command to run (no ```console block with a kit prompt)")
        failures = 0
        for command in commands:
            if args.list:
                print(f"{command.where()}: {command}")
                continue
            status, lines = kit.run(command)
            problems = []
            if status != command.status:
                problems.append(f"ended with {status}, the guide says {command.status}")
            if command.expected and not output_matches(command.expected, lines):
                problems.append("printed otherwise than the guide shows")
            if problems:
                failures += 1
                print(f"FAIL {command.where()}: {command}\n  " + "; ".join(problems))
                print("  the guide shows:\n" + "".join(f"    | {l}\n" for l in command.expected))
                print("  it printed:\n" + "".join(f"    | {l}\n" for l in lines))
            else:
                print(f"ok   {command.where()}: {command}")
        if failures:
            sys.exit(f"{failures} of {len(commands)} commands of {args.guide} failed")
        print(f"all {len(commands)} commands of {args.guide} ran as the guide says")
    finally:
        kit.remove()


if __name__ == "__main__":
    main()
