#!/usr/bin/env python3
"""CPU time of `rova record --seconds 60 --format mp3` from a file-backed ALSA capture device,
beside `arecord | lame` reading the same device with the same encoder settings (128 kbit/s CBR,
plain stereo, quality 5, as the window's MP3 sink encodes). The two take turns for ROUNDS rounds
(a busy machine skews single runs); prints the median CPU of each and their ratio ours / theirs
(goal: at most 1).

Usage: bench/capture/record_cpu.py [BUILD_DIR]   (default: build)
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

SECONDS = 60
RATE = 44100
ROUNDS = 7


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
    rova = os.path.join(build, "bin", "rova")
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        fixture = os.path.join(work, "fixture.raw")
        # Music-like material: two tones and pink noise, a little longer than the recording.
        subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", "-e", "signed", "-t", "raw", fixture,
                        "synth", str(SECONDS + 5), "sine", "440", "pinknoise", "vol", "0.4"], check=True)
        config = os.path.join(work, "asoundrc")
        with open(config, "w") as out:
            out.write('pcm.rova_bench { type file slave.pcm "null" file "/dev/null" format "raw" '
                      f'infile "{fixture}" hint {{ show on description "Rova Benchmark" }} }}\n')
        env = dict(os.environ, ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:" + config)
        listing = subprocess.run([rova, "devices"], env=env, capture_output=True, text=True).stdout
        device = next(line.split("\t")[1] for line in listing.splitlines()
                      if line.startswith("wave\t") and line.endswith("\tRova Benchmark"))

        ours_command = [rova, "record", "--seconds", str(SECONDS), "--format", "mp3", "--device", device,
                        "--out", os.path.join(work, "ours.mp3")]
        theirs_command = ["sh", "-c",
                          f"arecord -q -D rova_bench -f S16_LE -r {RATE} -c 2 -d {SECONDS} -t raw | "
                          f"lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m s -b 128 -q 5 "
                          f"- '{os.path.join(work, 'theirs.mp3')}'"]
        ours_runs, theirs_runs = [], []
        for _ in range(ROUNDS):
            ours_runs.append(measure.cpu_seconds(ours_command, env))
            theirs_runs.append(measure.cpu_seconds(theirs_command, env))
        ours, theirs = statistics.median(ours_runs), statistics.median(theirs_runs)
        sizes = [os.path.getsize(os.path.join(work, name)) for name in ("ours.mp3", "theirs.mp3")]
        print(f"rova record   : {ours:.3f} s CPU, median of {ROUNDS} ({sizes[0]} bytes)")
        print(f"arecord | lame: {theirs:.3f} s CPU, median of {ROUNDS} ({sizes[1]} bytes)")
        print(f"ratio ours/theirs: {ours / theirs:.3f}")


if __name__ == "__main__":
    main()
