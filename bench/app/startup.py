#!/usr/bin/env python3
"""The window's start-up beside a minimal Qt 6 window (bench_minimal_window), both offscreen with
a private PulseAudio server as on a desktop, taking turns for ROUNDS rounds: the CPU each uses in
its first SECONDS seconds (goal: at most 2 times the minimal window's) and its resident memory
then. Then both on a private X server (Xvfb): the wall time from the start until the program's
first window is mapped (goal: at most 1.3 times the minimal window's), as an X client watching
the root window sees it. Each start gets a runtime folder (XDG_RUNTIME_DIR) of its own: the
window's one-instance lock lies there, so a window left over from elsewhere cannot turn the start
into a hand-over to it. Prints the medians and the ratios.

Usage: bench/app/startup.py [BUILD_DIR]   (default: build)
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

ROUNDS = 7
SECONDS = 3


def own_runtime_folder(env, work):
    """`env` with a fresh, private XDG_RUNTIME_DIR inside `work`."""
    return dict(env, XDG_RUNTIME_DIR=tempfile.mkdtemp(prefix="runtime-", dir=work))


def first_seconds(command, env):
    """(CPU seconds, resident KiB) of a program SECONDS seconds after its start. The CPU comes from
    the kernel's account of the killed process (to the microsecond, threads that have ended
    included); /proc's clock ticks would be too coarse beside the minimal window's few ticks. A kill
    leaves no shutdown work in the figure and no settings written for the next round."""
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SECONDS)
        if process.poll() is not None:
            raise SystemExit(f"{command[0]} ended during start-up")
        with open(f"/proc/{process.pid}/status") as status:
            resident = next(int(line.split()[1]) for line in status if line.startswith("VmRSS:"))
        process.kill()
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        return usage.ru_utime + usage.ru_stime, resident
    finally:
        if process.returncode is None:
            process.kill()
            process.wait()


class PrivateDisplay:
    """An Xvfb of its own (a free display number) and `xev` watching its root window for windows
    being mapped."""

    def __init__(self):
        readable, writable = os.pipe()
        self.server = subprocess.Popen(["Xvfb", "-displayfd", str(writable), "-screen", "0", "1280x1024x24",
                                        "-nolisten", "tcp"], pass_fds=[writable],
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(writable)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(readable, 16)
            if not chunk:
                raise SystemExit("Xvfb did not start")
            number += chunk
        os.close(readable)
        self.display = ":" + number.decode().strip()
        self.watcher = subprocess.Popen(["stdbuf", "-oL", "xev", "-root", "-event", "substructure"],
                                        env=dict(os.environ, DISPLAY=self.display), stdout=subprocess.PIPE)
        time.sleep(0.5)  # xev says nothing once it listens; what it misses here is no one's start

    def events(self, timeout):
        """What xev printed within `timeout` seconds (empty when nothing)."""
        if not select.select([self.watcher.stdout], [], [], timeout)[0]:
            return ""
        return os.read(self.watcher.stdout.fileno(), 65536).decode()

    def seconds_until_mapped(self, command, env):
        """Wall seconds from starting `command` until a window is mapped on the display."""
        on_display = dict(env, DISPLAY=self.display)
        on_display.pop("QT_QPA_PLATFORM", None)
        start = time.monotonic()
        process = subprocess.Popen(command, env=on_display, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            while time.monotonic() - start < 10:
                if "MapNotify" in self.events(0.5):
                    return time.monotonic() - start
            raise SystemExit(f"{command[0]} mapped no window")
        finally:
            process.terminate()
            process.wait()
            # What the ending program's windows report is no one's start any more.
            while self.events(0.2):
                pass

    def close(self):
        for process in (self.watcher, self.server):
            process.terminate()
            process.wait()


def main():
    build = measure.build_folder(sys.argv)
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        sound = os.path.join(work, "music.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", sound, "synth", "30", "sine", "440",
                        "pinknoise", "vol", "0.4"], check=True)
        pulse = measure.PrivatePulse(work, sound)
        try:
            env = dict(pulse.env, QT_QPA_PLATFORM="offscreen", HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
                       XDG_DATA_HOME=os.path.join(work, "data"))
            commands = {"rova-recorder": [os.path.join(build, "bin", "rova-recorder")],
                        "minimal Qt window": [os.path.join(build, "bin", "bench_minimal_window")]}
            runs = {name: [] for name in commands}
            for _ in range(ROUNDS):
                for name, command in commands.items():
                    runs[name].append(first_seconds(command, own_runtime_folder(env, work)))
            display = PrivateDisplay()
            try:
                mapped = {name: [] for name in commands}
                for _ in range(ROUNDS):
                    for name, command in commands.items():
                        mapped[name].append(display.seconds_until_mapped(command, own_runtime_folder(env, work)))
            finally:
                display.close()
        finally:
            pulse.close()
    cpu = {name: statistics.median(r[0] for r in values) for name, values in runs.items()}
    rss = {name: statistics.median(r[1] for r in values) for name, values in runs.items()}
    for name in commands:
        print(f"{name:17s}: {cpu[name] * 1000:6.0f} ms CPU in its first {SECONDS} s, {rss[name] / 1024:.1f} MiB "
              f"resident (median of {ROUNDS})")
    print(f"ratio CPU: {cpu['rova-recorder'] / cpu['minimal Qt window']:.2f} (goal <= 2); "
          f"ratio memory: {rss['rova-recorder'] / rss['minimal Qt window']:.2f}")
    wall = {name: statistics.median(values) for name, values in mapped.items()}
    for name in commands:
        print(f"{name:17s}: {wall[name] * 1000:6.1f} ms from start until its first window is mapped "
              f"(median of {ROUNDS})")
    print(f"ratio until mapped: {wall['rova-recorder'] / wall['minimal Qt window']:.2f} (goal <= 1.3)")


if __name__ == "__main__":
    main()
