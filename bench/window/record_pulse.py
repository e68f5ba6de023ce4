#!/usr/bin/env python3
"""The window recording MP3 at 128 kbit/s for SECONDS from a private PulseAudio server through
ALSA's pulse plugin, as on a desktop, beside `rova record` and `parec | lame` recording the same
source with the same encoder settings. The server plays music-like material into a null sink
whose monitor is recorded, so every recording runs in real time. The three take turns for ROUNDS
rounds; prints the median CPU seconds of each and the ratios (goal: window / rova record at most
1.0). The window's figure includes its start-up.

Usage: bench/window/record_pulse.py [BUILD_DIR] [ROUNDS]   (default: build, 5)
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


def main():
    build = measure.build_folder(sys.argv)
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory(prefix="rova-bench-") as work:
        sound = os.path.join(work, "music.wav")
        subprocess.run(["sox", "-n", "-r", str(RATE), "-c", "2", "-b", "16", sound, "synth", "30", "sine", "440",
                        "pinknoise", "vol", "0.4"], check=True)
        # The pulse device is the first the window lists, as its only capture device.
        config = os.path.join(work, "asoundrc")
        with open(config, "w") as out:
            out.write('pcm.rova_bench { type pulse hint { show on description "Rova Benchmark" } }\n')
        pulse = measure.PrivatePulse(work, sound)
        try:
            env = dict(pulse.env, ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:" + config,
                       QT_QPA_PLATFORM="offscreen", HOME=work, XDG_CONFIG_HOME=work)
            rova = os.path.join(build, "bin", "rova")
            listing = subprocess.run([rova, "devices"], env=env, capture_output=True, text=True).stdout
            # Where the sound server runs, the list names it as one device rather than its ALSA aliases.
            device = next(line.split("\t")[1] for line in listing.splitlines()
                          if line.startswith("wave\t") and ("Rova Benchmark" in line or "PulseAudio" in line))
            commands = {
                "window": None,
                "rova record": [rova, "record", "--seconds", str(SECONDS), "--format", "mp3", "--device", device,
                                "--out", os.path.join(work, "rova.mp3")],
                "parec | lame": ["sh", "-c",
                                 f"timeout -s INT {SECONDS} parec --raw --format=s16le --rate={RATE} --channels=2 | "
                                 f"lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m s -b 128 -q 5 "
                                 f"- '{os.path.join(work, 'theirs.mp3')}'"],
            }
            window = os.path.join(build, "bin", "bench_window_record")
            runs = {name: [] for name in commands}
            window_main, window_paints = [], []
            for _ in range(rounds):
                for name, command in commands.items():
                    if command is None:
                        out = subprocess.run([window, str(SECONDS), "0", work], env=env, check=True,
                                             capture_output=True, text=True).stdout
                        figures = dict(line.split() for line in out.splitlines())
                        runs[name].append(float(figures["cpu_seconds"]))
                        window_main.append(float(figures["main_thread_cpu_seconds"]))
                        window_paints.append(int(figures["paints"]))
                    else:
                        runs[name].append(measure.cpu_seconds(command, env))
        finally:
            pulse.close()
        median = {name: statistics.median(values) for name, values in runs.items()}
        for name, value in median.items():
            print(f"{name:13s}: {value:.3f} s CPU for {SECONDS} s of MP3, median of {rounds}")
        print(f"window's main thread: {statistics.median(window_main):.3f} s CPU, "
              f"{statistics.median(window_paints) / SECONDS:.1f} widget paints a second (start-up included)")
        print(f"ratio window / rova record: {median['window'] / median['rova record']:.2f} (goal <= 1.0); "
              f"window / parec | lame: {median['window'] / median['parec | lame']:.2f}")


if __name__ == "__main__":
    main()
