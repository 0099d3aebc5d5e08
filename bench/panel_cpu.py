#!/usr/bin/env python3
"""What the panel costs the processor while it runs: 8 traces at 100 readings a second on
the simulator (its moving inputs), under Wine on an Xvfb display of its own. The panel's
process (the library and the simulator run inside it) and Wine's server are measured over
the same stretch, once the panel has settled, from /proc (Wine's GetProcessTimes does not
tell another process's time); a figure, not a test.

  bench/panel_cpu.py [--seconds S] [--build DIR] [--prefix DIR] [--extra COMMAND]...

--extra adds a driver command run before the stretch (e.g. "command 1130" to show a tool),
so that the cost of a state can be measured too. Prints the share of one core each took.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def ticks_of(pid):
    with open(f"/proc/{pid}/stat") as file:
        fields = file.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime


def wineserver_of(prefix):
    """The wineserver serving `prefix`: its working folder is the server folder named for the
    prefix's device and inode."""
    info = os.stat(prefix)
    name = f"server-{info.st_dev:x}-{info.st_ino:x}"
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/comm") as file:
                if not file.read().startswith("wineserver"):
                    continue
            if os.readlink(f"/proc/{pid}/cwd").endswith(name):
                return int(pid)
        except OSError:
            continue
    return None


def panel_of(display):
    """The panel's Linux process: panel.exe with this run's own display."""
    wanted = f"DISPLAY={display}".encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/comm") as file:
                if file.read().strip() != "panel.exe":
                    continue
            with open(f"/proc/{pid}/environ", "rb") as file:
                if wanted in file.read().split(b"\0"):
                    return int(pid)
        except OSError:
            continue
    return None


def wait_for(path, timeout=120):
    end = time.time() + timeout
    while not os.path.exists(path):
        if time.time() > end:
            sys.exit(f"timed out waiting for {path}")
        time.sleep(0.01)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--seconds", type=float, default=30)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "win32"))
    parser.add_argument("--prefix", default=os.path.join(ROOT, "build", "wineprefix-panel"))
    parser.add_argument("--extra", action="append", default=[])
    args = parser.parse_args()
    bin_dir = os.path.join(args.build, "bin")
    work = tempfile.mkdtemp(prefix="panel-cpu-")
    marks = [os.path.join(work, f"mark{i}") for i in range(2)]
    script = ["start --rate 100", "wait 1050 points", *args.extra, "sleep 3000",
              f"write {windows_path(marks[0])} go", f"sleep {int(args.seconds * 1000)}",
              f"write {windows_path(marks[1])} go", "close", "exit"]
    script_path = os.path.join(work, "script.txt")
    with open(script_path, "w") as file:
        file.write("\n".join(script) + "\n")
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=[write], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write)
    display = b""
    with os.fdopen(read, "rb") as pipe:
        while not display.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            display += chunk
    env = {k: v for k, v in os.environ.items() if not k.startswith("ESAOUSB_SIM_")}
    display = ":" + display.decode().strip()
    env.update(ESAO_WINE_DISPLAY=display, ESAO_WINEPREFIX=args.prefix)
    out_path = os.path.join(work, "out.txt")
    with open(out_path, "wb") as out:
        driver = subprocess.Popen(
            [os.path.join(ROOT, "scripts", "wine-run"),
             os.path.join(bin_dir, "panel_ui_driver.exe"),
             windows_path(os.path.join(bin_dir, "panel.exe")), windows_path(script_path)],
            stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.DEVNULL, env=env, cwd=work)
        server = None
        wait_for(marks[0])
        server = wineserver_of(args.prefix)
        before = ticks_of(server) if server else 0
        panel_pid = panel_of(display)
        if panel_pid is None:
            sys.exit("no panel.exe process found")
        p_before = ticks_of(panel_pid)
        x_before = ticks_of(xvfb.pid)
        started = time.time()
        wait_for(marks[1])
        elapsed = time.time() - started
        after = ticks_of(server) if server else 0
        p_after = ticks_of(panel_pid)
        x_after = ticks_of(xvfb.pid)
        driver.wait(timeout=120)
    xvfb.terminate()
    xvfb.wait()
    with open(out_path, encoding="utf-8", errors="replace") as file:
        lines = file.read().splitlines()
    shutil.rmtree(work, ignore_errors=True)
    if "exit 0" not in lines:
        sys.exit("\n".join(lines))
    hz = os.sysconf("SC_CLK_TCK")
    panel = (p_after - p_before) / hz / elapsed * 100
    wine_server = (after - before) / hz / elapsed * 100
    x_server = (x_after - x_before) / hz / elapsed * 100
    print(f"over {elapsed:.1f} s: panel {panel:.2f} % of a core, wineserver "
          f"{wine_server:.2f} %, together {panel + wine_server:.2f} %; Xvfb {x_server:.2f} %")


if __name__ == "__main__":
    main()
