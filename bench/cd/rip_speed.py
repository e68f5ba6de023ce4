#!/usr/bin/env python3
"""Rip speed of `rova rip` beside cd-paranoia on the same 10-minute disc-image track, in one run:
WAV (`rova rip --format wav` against `cd-paranoia -w`, both with full paranoia verification) and
MP3 (`rova rip --format mp3 --bitrate 128` against `cd-paranoia | lame` at the MP3 sink's settings:
128 kbit/s CBR, plain stereo, quality 5). The commands take turns for ROUNDS rounds; prints the
median wall-clock and CPU seconds of each and the ratios ours / theirs (goals: WAV at most 1.0,
MP3 at most 1.05). The goals are judged on CPU time, which a busy machine skews far less than
wall-clock time; on an idle machine the two agree.

Usage: bench/cd/rip_speed.py [BUILD_DIR]   (default: build)
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MINUTES = 10
ROUNDS = 5


def timed(command, env, output_folder):
    """(wall seconds, CPU seconds of the command and its children). The output folder is emptied
    first: overwriting a large file makes ext4 flush it at close, which would time the disk."""
    shutil.rmtree(output_folder, ignore_errors=True)
    os.mkdir(output_folder)
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.monotonic()
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.monotonic() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def write_image(work):
    """One audio track of music-like material (two tones and pink noise) and its cue sheet."""
    binary = os.path.join(work, "disc.bin")
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", binary,
                    "synth", str(MINUTES * 60), "sine", "440", "pinknoise", "vol", "0.4"], check=True)
    cue = os.path.join(work, "disc.cue")
    with open(cue, "w") as out:
        out.write('FILE "disc.bin" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n')
    return cue


def compare(label, ours_command, theirs_command, env, work):
    ours_runs, theirs_runs = [], []
    for _ in range(ROUNDS):
        ours_runs.append(timed(ours_command, env, os.path.join(work, "ours")))
        theirs_runs.append(timed(theirs_command, env, os.path.join(work, "theirs")))
    ours_wall = statistics.median(run[0] for run in ours_runs)
    theirs_wall = statistics.median(run[0] for run in theirs_runs)
    ours_cpu = statistics.median(run[1] for run in ours_runs)
    theirs_cpu = statistics.median(run[1] for run in theirs_runs)
    print(f"{label}: rova rip {ours_wall:.2f} s ({ours_cpu:.2f} s CPU), "
          f"reference {theirs_wall:.2f} s ({theirs_cpu:.2f} s CPU); "
          f"ratio {ours_wall / theirs_wall:.3f} wall, {ours_cpu / theirs_cpu:.3f} CPU (median of {ROUNDS})")
    return ours_cpu / theirs_cpu


def main():
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "build"))
    rova = os.path.join(build, "bin", "rova")
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        cue = write_image(work)
        env = dict(os.environ, ROVA_CD_IMAGES=cue)
        listing = subprocess.run([rova, "devices"], env=env, capture_output=True, text=True).stdout
        drive = next(line.split("\t")[1] for line in listing.splitlines()
                     if line.startswith("cd\t") and line.endswith("\t" + cue))
        rip = [rova, "rip", "--drive", drive, "--tracks", "1", "--out", os.path.join(work, "ours")]
        theirs = os.path.join(work, "theirs")

        wav = compare("WAV", rip + ["--format", "wav"],
                      ["cd-paranoia", "-q", "-d", cue, "1", "-w", os.path.join(theirs, "track.wav")], env, work)
        mp3 = compare("MP3", rip + ["--format", "mp3", "--bitrate", "128"],
                      ["sh", "-c", f"cd-paranoia -q -d '{cue}' 1 - | "
                                   f"lame --quiet -m s -b 128 -q 5 - '{os.path.join(theirs, 'track.mp3')}'"], env, work)
        print(f"goals (CPU): WAV {wav:.3f} <= 1.0 {'met' if wav <= 1.0 else 'MISSED'}, "
              f"MP3 {mp3:.3f} <= 1.05 {'met' if mp3 <= 1.05 else 'MISSED'}")


if __name__ == "__main__":
    main()
