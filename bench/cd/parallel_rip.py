#!/usr/bin/env python3
"""`rova rip --jobs 8` beside `cd-paranoia | lame` run track after track, on a 10-track album
image to MP3 at 128 kbit/s (the MP3 sink's settings: CBR, plain stereo, quality 5), in one run.
`rova rip --jobs 1` runs too, and the files of --jobs 8 are checked to equal its files byte for
byte. The commands take turns for ROUNDS rounds; prints the median wall-clock and CPU seconds and
the ratios (goal: --jobs 8 wall at most 0.35 of the reference's wall). On a machine shared with
other work the wall-clock ratio depends on the free cores; the CPU ratio shows the work done.

Usage: bench/cd/parallel_rip.py [BUILD_DIR]   (default: build)
"""
import filecmp
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

ROUNDS = 5
TRACKS = 10
SECONDS = 60


def main():
    rova = os.path.join(measure.build_folder(sys.argv), "bin", "rova")
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        cue = measure.write_album(work, "album", [SECONDS] * TRACKS)
        env = dict(os.environ, ROVA_CD_IMAGES=cue)
        drive = measure.cd_drive_number(rova, env, cue)
        folders = {name: os.path.join(work, name) for name in ("jobs8", "jobs1", "reference")}

        def ours(jobs):
            return [rova, "rip", "--drive", drive, "--tracks", "all", "--format", "mp3", "--bitrate", "128",
                    "--jobs", str(jobs), "--out", folders[f"jobs{jobs}"]]

        reference = [[["cd-paranoia", "-q", "-d", cue, str(track), "-"],
                      ["lame", "--quiet", "-m", "s", "-b", "128", "-q", "5", "-",
                       os.path.join(folders["reference"], f"{track:02d}.mp3")]] for track in range(1, TRACKS + 1)]
        runs = {name: [] for name in folders}
        for _ in range(ROUNDS):
            for name in folders:
                measure.fresh_folder(folders[name])
                runs[name].append(measure.run_all(reference) if name == "reference" else
                                  measure.run(ours(int(name[4:])), env))
        files = sorted(os.listdir(folders["jobs1"]))
        same = filecmp.cmpfiles(folders["jobs1"], folders["jobs8"], files, shallow=False)[0] == files
        base = {field: measure.median(runs["reference"], field) for field in ("wall", "cpu")}
        for name in ("jobs8", "jobs1", "reference"):
            wall, cpu = measure.median(runs[name], "wall"), measure.median(runs[name], "cpu")
            label = "cd-paranoia | lame, track after track" if name == "reference" else f"rova rip --jobs {name[4:]}"
            print(f"{label:38s}: {wall:6.2f} s wall ({cpu:6.2f} s CPU); ratio {wall / base['wall']:.3f} wall, "
                  f"{cpu / base['cpu']:.3f} CPU (median of {ROUNDS})")
        print(f"--jobs 8 files equal --jobs 1 files: {'yes' if same and len(files) == TRACKS else 'NO'}")


if __name__ == "__main__":
    main()
