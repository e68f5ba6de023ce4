#!/usr/bin/env python3
"""`rova devices` beside `arecord -L` and `cd-drive` (the CD part), in one run: the commands
take turns for ROUNDS rounds; prints the median wall and CPU time of each and the ratio
rova / (arecord -L + CD part) (goal: at most 1.2), plus the openat calls of one run of each.
`rova --help` runs beside them: the start-up (libraries and Qt) every command pays before it
does anything, and what is left of `rova devices` without it.

Usage: bench/capture/devices_scan.py [BUILD_DIR]   (default: build)
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

ROUNDS = 21


def openat_calls(command):
    trace = subprocess.run(["strace", "-f", "-c", "-e", "trace=openat", "-o", "/dev/stderr"] + command,
                           stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True).stderr
    return next((line.split()[3] for line in trace.splitlines() if line.strip().endswith("openat")), "?")


def main():
    rova = os.path.join(measure.build_folder(sys.argv), "bin", "rova")
    commands = {"rova devices": [rova, "devices"], "arecord -L": ["arecord", "-L"],
                "CD part (cd-drive -q)": ["cd-drive", "-q"], "rova start-up (--help)": [rova, "--help"]}
    runs = {name: [] for name in commands}
    for _ in range(ROUNDS):
        for name, command in commands.items():
            # cd-drive ends with an error when it finds no drive, after the scan that is timed
            runs[name].append(measure.run(command, check=False))
    for name in commands:
        print(f"{name:22s}: {measure.median(runs[name], 'wall') * 1000:6.1f} ms wall, "
              f"{measure.median(runs[name], 'cpu') * 1000:6.1f} ms CPU (median of {ROUNDS}), "
              f"{openat_calls(commands[name])} openat calls")
    for field in ("wall", "cpu"):
        reference = sum(measure.median(runs[name], field) for name in ("arecord -L", "CD part (cd-drive -q)"))
        ours = measure.median(runs["rova devices"], field)
        print(f"ratio {field}: rova devices / (arecord -L + CD part) = {ours / reference:.2f}; without rova's "
              f"start-up {(ours - measure.median(runs['rova start-up (--help)'], field)) / reference:.2f}")


if __name__ == "__main__":
    main()
