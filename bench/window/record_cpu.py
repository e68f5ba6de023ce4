#!/usr/bin/env python3
"""The window recording MP3 at 128 kbit/s for 60 s from a file-backed ALSA capture device, beside
`arecord | lame` reading the same device with the same settings, in one run (they take turns for
ROUNDS rounds; a busy machine skews single runs): median CPU time of each and the ratio (goal: at
most 1). Then the window's peak memory after 1 and after 10 minutes of audio, and one meter tick.

Usage: bench/window/record_cpu.py [BUILD_DIR]   (default: build)
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

RATE = 44100
ROUNDS = 5


def window_figures(program, seconds, work, env):
    out = subprocess.run([program, str(seconds), "0", work], env=env, check=True, capture_output=True,
                         text=True).stdout
    return dict(line.split() for line in out.splitlines())


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
    window = os.path.join(build, "bin", "bench_window_record")
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        fixture = os.path.join(work, "fixture.raw")
        # Music-like material: a tone and pink noise, a little longer than the recording.
        subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", "-e", "signed", "-t", "raw", fixture,
                        "synth", "65", "sine", "440", "pinknoise", "vol", "0.4"], check=True)
        config = os.path.join(work, "asoundrc")
        with open(config, "w") as out:
            out.write('pcm.rova_bench { type file slave.pcm "null" file "/dev/null" format "raw" '
                      f'infile "{fixture}" hint {{ show on description "Rova Benchmark" }} }}\n')
        # The benchmark device is the first the window lists.
        env = dict(os.environ, ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:" + config, QT_QPA_PLATFORM="offscreen",
                   HOME=work, XDG_CONFIG_HOME=work)
        env.pop("PULSE_SERVER", None)
        theirs_command = ["sh", "-c",
                          f"arecord -q -D rova_bench -f S16_LE -r {RATE} -c 2 -d 60 -t raw | "
                          f"lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m s -b 128 -q 5 "
                          f"- '{os.path.join(work, 'theirs.mp3')}'"]
        ours_runs, theirs_runs = [], []
        for _ in range(ROUNDS):
            ours_runs.append(float(window_figures(window, 60, work, env)["cpu_seconds"]))
            theirs_runs.append(measure.cpu_seconds(theirs_command, env))
        ours, theirs = statistics.median(ours_runs), statistics.median(theirs_runs)
        # The window's own start (libraries, devices, widgets), from a one-second recording.
        startup = statistics.median(float(window_figures(window, 1, work, env)["cpu_seconds"]) for _ in range(3))
        print(f"window, MP3 60 s : {ours:.3f} s CPU, median of {ROUNDS} (start-up of about {startup:.3f} s included)")
        print(f"arecord | lame   : {theirs:.3f} s CPU, median of {ROUNDS}")
        print(f"ratio ours/theirs: {ours / theirs:.3f}; the recording alone: {(ours - startup) / theirs:.3f}")
        # The file device is not paced: the capture runs ahead of the encoder, and what it has read
        # waits in the source's queue. A real-time device shows the program's own memory.
        for seconds in (60, 600):
            figures = window_figures(window, seconds, work, env)
            print(f"peak RSS after {seconds // 60:2d} min of audio: {int(figures['peak_rss_kib']) / 1024:.1f} MiB "
                  f"({figures['file_bytes']} bytes written)")
        subprocess.run([os.path.join(build, "bin", "bench_meter_tick"), "--benchmark_repetitions=3",
                        "--benchmark_report_aggregates_only=true"], env=env, check=True)


if __name__ == "__main__":
    main()
