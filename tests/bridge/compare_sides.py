#!/usr/bin/env python3
"""The bridge's differential test: runs the 32-bit host of KELDOR_ESAOUSB_FP.dll and the 64-bit
host of KELDOR_ESAOUSB_FP64.dll (both built from differential_host.cpp) on the same simulated
inputs, and requires their outputs to be identical line for line: every export, every argument
case, four rounding modes, and the storage readings.

  compare_sides.py --wine-run scripts/wine-run --host32 X --host64 Y --scenario S --table T

With --no-server, each host calls every export once with a channel that does not exist, the
64-bit one without a server beside its library: every export must answer what the 32-bit
library answers for that channel; those that select no channel (the title, the description,
the constants of `stdeas` and `ceas`) the invalid value of their result type, the empty text
or -777.0.
"""
import argparse
import collections
import os
import re
import subprocess
import sys

MODES = ["nearest", "down", "up", "zero"]


def table_names(path):
    text = open(path, encoding="utf-8").read()
    return re.findall(r"^ESAO_EXPORT\((\w+),", text, re.M)


# The invalid value of a result type, as differential_host.cpp prints it.
NO_SERVER_BY_TYPE = {"TXT": '""', "F64": "d:c088480000000000", "F32": "f:c4424000"}


def table_rows(path):
    """(name, operation, result type, argument list) of each row of the export table."""
    text = open(path, encoding="utf-8").read()
    return re.findall(r"^ESAO_EXPORT\((\w+), (\w+), \w+, (\w+), \(([^)]*)\)", text, re.M)


def answers(lines):
    found = {}
    for line in lines:
        match = re.match(r"no-channel (\w+) = (.*)$", line)
        if match:
            found[match.group(1)] = match.group(2)
    return found


def compare_no_server(args, env):
    direct = answers(run([args.wine_run, args.host32, "no-channel"], env))
    bridged = answers(run([args.wine_run, "--win64", args.host64, "no-channel"], env))
    failures = []
    rows = table_rows(args.table)
    for name, operation, result, arguments in rows:
        # The title, the description and the constant of `stdeas` select no channel (an
        # argument they take is not read).
        takes_channel = arguments.strip() != "" and operation not in ("eas", "titre", "detail")
        expected = direct.get(name) if takes_channel else NO_SERVER_BY_TYPE.get(result)
        got = bridged.get(name)
        if expected is None or got != expected:
            failures.append(f"{name}: {got} without a server, expected {expected}")
    if len(rows) != 111:
        failures.append(f"{len(rows)} rows read from the table")
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print(f"{len(rows)} exports answer without a server as the 32-bit library does "
          "for a channel that does not exist")


def run(command, env):
    done = subprocess.run(command, env=env, capture_output=True, timeout=600)
    if done.returncode != 0:
        sys.exit(f"{command[-1]} failed ({done.returncode}):\n"
                 f"{done.stderr.decode(errors='replace')[-2000:]}")
    return done.stdout.decode("latin-1").splitlines()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine-run", required=True)
    parser.add_argument("--host32", required=True)
    parser.add_argument("--host64", required=True)
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--no-server", action="store_true")
    args = parser.parse_args()

    env = dict(os.environ, ESAOUSB_SIM_SCENARIO=args.scenario, ESAOUSB_SIM_TIME="12.5")
    if args.no_server:
        compare_no_server(args, env)
        return
    direct = run([args.wine_run, args.host32], env)
    bridged = run([args.wine_run, "--win64", args.host64], env)

    failures = []
    if len(direct) != len(bridged):
        failures.append(f"{len(direct)} lines in 32 bits, {len(bridged)} through the bridge")
    differences = [(a, b) for a, b in zip(direct, bridged) if a != b]
    for a, b in differences[:20]:
        failures.append(f"32-bit: {a}\n   bridge: {b}")
    if len(differences) > 20:
        failures.append(f"... {len(differences)} differing lines in all")

    # Every export under every mode, and the storage rule held by both sides.
    calls = collections.Counter()
    for line in direct:
        match = re.match(r"(\w+) (\w+)\(", line)
        if match and match.group(1) in MODES:
            calls[(match.group(1), match.group(2))] += 1
    names = table_names(args.table)
    missing = [(mode, name) for mode in MODES for name in names if calls[(mode, name)] == 0]
    if missing:
        failures.append(f"no calls of {missing[:10]}")
    storage = [line for line in bridged if line.startswith("storage ")]
    for line in storage:
        match = re.match(r"storage (\w+): (.*); after the others (.*); after itself again", line)
        if not match or match.group(2) != match.group(3):
            failures.append(f"result storage changed by another export: {line}")
    if not storage:
        failures.append("no storage readings")

    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print(f"{len(direct)} lines identical: {sum(calls.values())} calls of {len(names)} exports "
          f"under {len(MODES)} rounding modes, {len(storage)} storage readings")


if __name__ == "__main__":
    main()
