#!/usr/bin/env python3
"""Fixed cost per track of `rova rip` beside cd-paranoia, in one run: the same 120 s of audio as
one track and as 20 tracks of 6 s, ripped to WAV (written track after track). The cost of one
extra track is (time for 20 tracks - time for 1 track) / 19, from the medians of ROUNDS rounds in
which the commands take turns (goal: at most 2 ms per extra track, CPU and wall).

Usage: bench/cd/track_cost.py [BUILD_DIR]   (default: build)
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

ROUNDS = 5
TRACKS = 20
SECONDS = 6


def main():
    rova = os.path.join(measure.build_folder(sys.argv), "bin", "rova")
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        many = measure.write_album(work, "many", [SECONDS] * TRACKS)
        one = measure.write_album(work, "one", [SECONDS * TRACKS])
        env = dict(os.environ, ROVA_CD_IMAGES=f"{one}:{many}")
        out = os.path.join(work, "out")
        commands = {
            ("rova", 1): [rova, "rip", "--drive", measure.cd_drive_number(rova, env, one), "--tracks", "all",
                          "--format", "wav", "--out", out],
            ("rova", TRACKS): [rova, "rip", "--drive", measure.cd_drive_number(rova, env, many), "--tracks",
                               "all", "--format", "wav", "--out", out],
            ("cd-paranoia", 1): ["cd-paranoia", "-q", "-B", "-d", one, f"1-1"],
            ("cd-paranoia", TRACKS): ["cd-paranoia", "-q", "-B", "-d", many, f"1-{TRACKS}"],
        }
        runs = {key: [] for key in commands}
        for _ in range(ROUNDS):
            for key, command in commands.items():
                measure.fresh_folder(out)
                runs[key].append(measure.run(command, env, cwd=out))
        for tool in ("rova", "cd-paranoia"):
            per_track = {field: (measure.median(runs[(tool, TRACKS)], field) -
                                 measure.median(runs[(tool, 1)], field)) / (TRACKS - 1) * 1000
                         for field in ("wall", "cpu")}
            print(f"{tool:12s}: 1 x {SECONDS * TRACKS} s {measure.median(runs[(tool, 1)], 'wall'):.3f} s wall "
                  f"({measure.median(runs[(tool, 1)], 'cpu'):.3f} s CPU), {TRACKS} x {SECONDS} s "
                  f"{measure.median(runs[(tool, TRACKS)], 'wall'):.3f} s wall "
                  f"({measure.median(runs[(tool, TRACKS)], 'cpu'):.3f} s CPU); per extra track "
                  f"{per_track['wall']:.2f} ms wall, {per_track['cpu']:.2f} ms CPU (median of {ROUNDS})")


if __name__ == "__main__":
    main()
