#!/usr/bin/env python3
"""Peak memory (RSS) of `rova rip` to MP3 at 128 kbit/s beside cd-paranoia | lame at the same
settings, in one run, median of ROUNDS rounds:
- a 10-minute, 3-track image ripped track after track (--jobs 1) against the largest sum of
  cd-paranoia's and lame's peaks over the three tracks (goal: at most 1.2);
- the same with one encoder per core (the default) against cd-paranoia plus a lame per encoder;
- --jobs 1 on images of 1, 3 and 10 tracks of one minute each (goal: no growth with the tracks);
- MP3 from the images of 1 and 10 tracks of one minute against cd-paranoia | lame on one of their
  tracks (goals: at most 1.1 and 1.2);
- WAV from the images of 1 and 10 tracks against cd-paranoia writing a WAV file (goal: at most 1.2);
- the peaks of the programs started and ended at once (`rova --help`, `cd-paranoia -V`,
  `lame --version`): what the libraries and start-up cost before any ripping, and the ratios the
  rips would reach if ripping cost rova no more than it costs the peers.

Usage: bench/cd/rip_memory.py [BUILD_DIR]   (default: build)
"""
import os
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import measure  # noqa: E402

ROUNDS = 5


def mib(kib):
    return kib / 1024


def main():
    rova = os.path.join(measure.build_folder(sys.argv), "bin", "rova")
    cores = os.cpu_count() or 1
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        images = {"3 x 200 s": measure.write_album(work, "three", [200] * 3)}
        for tracks in (1, 3, 10):
            images[f"{tracks} x 60 s"] = measure.write_album(work, f"minutes{tracks}", [60] * tracks)
        env = dict(os.environ, ROVA_CD_IMAGES=":".join(images.values()))
        out = os.path.join(work, "out")

        def ours(image, jobs, format="mp3"):
            return [rova, "rip", "--drive", measure.cd_drive_number(rova, env, images[image]), "--tracks", "all",
                    "--format", format, "--bitrate", "128", "--jobs", str(jobs), "--out", out]

        def reference(track, image="3 x 200 s"):
            return [["cd-paranoia", "-q", "-d", images[image], str(track), "-"],
                    ["lame", "--quiet", "-m", "s", "-b", "128", "-q", "5", "-", os.path.join(out, "ref.mp3")]]

        commands = {"jobs 1": ours("3 x 200 s", 1), f"jobs {cores}": ours("3 x 200 s", cores)}
        for tracks in (1, 3, 10):
            commands[f"growth {tracks}"] = ours(f"{tracks} x 60 s", 1)
        for tracks in (1, 10):
            commands[f"wav {tracks}"] = ours(f"{tracks} x 60 s", 1, "wav")
        started = {"rova": [rova, "--help"], "cd-paranoia": ["cd-paranoia", "-V"], "lame": ["lame", "--version"]}
        runs = {name: [] for name in list(commands) + ["reference", "reference 60 s", "cd-paranoia", "lame"] +
                [f"start {name}" for name in started]}
        for _ in range(ROUNDS):
            for name, command in commands.items():
                measure.fresh_folder(out)
                runs[name].append(measure.run(command, env))
            measure.fresh_folder(out)
            pipelines = [measure.run(reference(track)) for track in (1, 2, 3)]
            runs["reference"].append(max(pipelines, key=lambda r: r.peak_kib))
            runs["cd-paranoia"].append(measure.run(reference(1)[0][:-1] + [os.path.join(out, "t.wav")]))
            runs["lame"].append(measure.run(reference(1)[1][:-2] + [os.path.join(out, "t.wav"),
                                                                   os.path.join(out, "t.mp3")]))
            runs["reference 60 s"].append(measure.run(reference(1, "1 x 60 s")))
            for name, command in started.items():
                runs[f"start {name}"].append(measure.run(command))
        peak = {name: measure.median(runs[name], "peak_kib") for name in runs}
        print(f"cd-paranoia | lame (largest of 3 tracks): {mib(peak['reference']):6.1f} MiB "
              f"(cd-paranoia alone {mib(peak['cd-paranoia']):.1f} MiB, lame alone {mib(peak['lame']):.1f} MiB)")
        print(f"rova rip --jobs 1, 3 x 200 s           : {mib(peak['jobs 1']):6.1f} MiB; "
              f"ratio {peak['jobs 1'] / peak['reference']:.3f} (goal <= 1.2)")
        encoders = min(cores, 3)
        parallel_reference = peak["cd-paranoia"] + encoders * peak["lame"]
        print(f"rova rip --jobs {cores}, 3 x 200 s           : {mib(peak[f'jobs {cores}']):6.1f} MiB; ratio "
              f"{peak[f'jobs {cores}'] / parallel_reference:.3f} to cd-paranoia + {encoders} x lame "
              f"({mib(parallel_reference):.1f} MiB)")
        growth = ", ".join(f"{tracks} tracks {mib(peak[f'growth {tracks}']):.1f} MiB" for tracks in (1, 3, 10))
        print(f"rova rip --jobs 1, tracks of 60 s      : {growth} (median of {ROUNDS})")
        for tracks, goal in ((1, 1.1), (10, 1.2)):
            print(f"rova rip MP3, {tracks:2d} x 60 s               : {mib(peak[f'growth {tracks}']):6.1f} MiB; ratio "
                  f"{peak[f'growth {tracks}'] / peak['reference 60 s']:.3f} to cd-paranoia | lame on one track "
                  f"({mib(peak['reference 60 s']):.1f} MiB) (goal <= {goal})")
        for tracks in (1, 10):
            print(f"rova rip WAV, {tracks:2d} x 60 s               : {mib(peak[f'wav {tracks}']):6.1f} MiB; ratio "
                  f"{peak[f'wav {tracks}'] / peak['cd-paranoia']:.3f} to cd-paranoia -w (goal <= 1.2)")
        start = {name: peak[f"start {name}"] for name in started}
        print(f"started and ended at once              : rova {mib(start['rova']):.1f} MiB, cd-paranoia "
              f"{mib(start['cd-paranoia']):.1f} MiB, lame {mib(start['lame']):.1f} MiB")
        extra = start["rova"] - start["cd-paranoia"] - start["lame"]
        print(f"ratios if ripping cost no more than in the peers: MP3 "
              f"{(peak['reference 60 s'] + extra) / peak['reference 60 s']:.3f}, WAV "
              f"{(peak['cd-paranoia'] + start['rova'] - start['cd-paranoia']) / peak['cd-paranoia']:.3f}")


if __name__ == "__main__":
    main()
