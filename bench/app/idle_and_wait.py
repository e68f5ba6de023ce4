#!/usr/bin/env python3
"""What waiting costs: the CPU the window uses while it sits idle for 20 s (goal below 0.5 % of
one core), and the CPU that the main thread of `rova rip` uses while the workers rip and encode
(goal: nothing measurable; the main thread only sleeps until a run ends): one long track, and the
same length in four tracks ripped by four encoders (`--jobs 4`).

Usage: bench/app/idle_and_wait.py [BUILD_DIR]   (default: build)
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

IDLE_SECONDS = 20
SETTLE_SECONDS = 5
TRACK_MINUTES = 5
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(stat_path):
    """utime + stime of a process or thread, in seconds."""
    with open(stat_path) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def wakeups(status_path):
    """How often a thread went to sleep and was woken again (voluntary context switches)."""
    with open(status_path) as status:
        for line in status:
            if line.startswith("voluntary_ctxt_switches:"):
                return int(line.split()[1])
    return 0


def window_idle(build, work):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"),
               XDG_RUNTIME_DIR=work, XDG_DATA_HOME=os.path.join(work, "data"))
    window = subprocess.Popen([os.path.join(build, "bin", "rova-recorder")], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE_SECONDS)  # start-up work is not idling
        if window.poll() is not None:
            raise SystemExit("rova-recorder ended during start-up")
        stat = f"/proc/{window.pid}/stat"
        before, start = cpu_seconds(stat), time.monotonic()
        time.sleep(IDLE_SECONDS)
        used, wall = cpu_seconds(stat) - before, time.monotonic() - start
    finally:
        window.terminate()
        window.wait()
    share = 100 * used / wall
    print(f"window idle: {used:.2f} s CPU in {wall:.1f} s = {share:.2f} % of one core (goal < 0.5 %)")
    return share < 0.5


def rip_waiting(build, work, name, track_seconds, jobs):
    cue = measure.write_album(work, name, track_seconds)
    out_dir = os.path.join(work, name + "-out")
    os.mkdir(out_dir)
    env = dict(os.environ, ROVA_CD_IMAGES=cue)
    rova = os.path.join(build, "bin", "rova")
    drive = measure.cd_drive_number(rova, env, cue)
    tracks = ",".join(str(n) for n in range(1, len(track_seconds) + 1))
    start = time.monotonic()
    rip = subprocess.Popen([rova, "rip", "--drive", drive, "--tracks", tracks, "--format", "mp3", "--jobs", str(jobs),
                            "--out", out_dir], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # The last reading before the process ends; the main thread is the one whose id is the pid's.
    main_thread, whole, woken = 0.0, 0.0, 0
    while rip.poll() is None:
        try:
            main_thread = cpu_seconds(f"/proc/{rip.pid}/task/{rip.pid}/stat")
            whole = cpu_seconds(f"/proc/{rip.pid}/stat")
            woken = wakeups(f"/proc/{rip.pid}/task/{rip.pid}/status")
        except (FileNotFoundError, ProcessLookupError):
            break
        time.sleep(0.1)
    wall = time.monotonic() - start
    if rip.wait() != 0:
        raise SystemExit("rova rip failed")
    print(f"rova rip of {len(track_seconds)} track(s), {TRACK_MINUTES} minutes in all, to MP3 with --jobs {jobs}: "
          f"{wall:.1f} s, {whole:.2f} s CPU in all, "
          f"main thread {main_thread:.2f} s ({100 * main_thread / wall:.2f} % of one core), woken {woken} times "
          f"(start-up and lookup of the drive included)")


def main():
    build = measure.build_folder(sys.argv)
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        idle_ok = window_idle(build, work)
        rip_waiting(build, work, "one-track", [TRACK_MINUTES * 60], 1)
        rip_waiting(build, work, "four-tracks", [TRACK_MINUTES * 15] * 4, 4)
    sys.exit(0 if idle_ok else 1)


if __name__ == "__main__":
    main()
