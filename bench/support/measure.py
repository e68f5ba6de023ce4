"""What the command-line benchmarks share: disc images made with sox, and runs of a command or a
pipeline measured per process (wall seconds, CPU seconds and the sum of the stages' peak RSS)."""
import os
import shutil
import statistics
import subprocess
import time


def write_album(folder, name, track_seconds):
    """A disc image with one audio track per entry of `track_seconds`, music-like material (two
    tones and pink noise) in one .bin; returns the path of its cue sheet."""
    binary = os.path.join(folder, name + ".bin")
    seconds = sum(track_seconds)
    subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", "-L", "-t", "raw", binary,
                    "synth", str(seconds), "sine", "440", "pinknoise", "vol", "0.4"], check=True)
    cue = os.path.join(folder, name + ".cue")
    with open(cue, "w") as out:
        out.write(f'FILE "{name}.bin" BINARY\n')
        start = 0
        for number, length in enumerate(track_seconds, 1):
            minutes, rest = divmod(start, 60)
            out.write(f"  TRACK {number:02d} AUDIO\n    INDEX 01 {minutes:02d}:{rest:02d}:00\n")
            start += length
    return cue


def fresh_folder(path):
    """Empties an output folder: overwriting large files makes ext4 flush them at close, which
    would time the disk."""
    shutil.rmtree(path, ignore_errors=True)
    os.mkdir(path)


class Run:
    def __init__(self, wall, cpu, peak_kib):
        self.wall, self.cpu, self.peak_kib = wall, cpu, peak_kib


def run(stages, env=None, cwd=None, check=True):
    """Runs one command, or several (a list of lists) as a pipeline, to the end. The peak RSS is
    the sum of the stages' peaks, as the stages of a pipeline are all alive at once."""
    if isinstance(stages[0], str):
        stages = [stages]
    start = time.monotonic()
    processes = []
    previous = None
    for index, command in enumerate(stages):
        last = index == len(stages) - 1
        process = subprocess.Popen(command, env=env, cwd=cwd, stdin=previous, stderr=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL if last else subprocess.PIPE)
        if previous is not None:
            previous.close()
        previous = process.stdout
        processes.append(process)
    cpu, peak = 0.0, 0
    for process in processes:
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if check and process.returncode != 0:
            raise RuntimeError(f"{process.args[0]} ended with {process.returncode}")
        cpu += usage.ru_utime + usage.ru_stime
        peak += usage.ru_maxrss
    return Run(time.monotonic() - start, cpu, peak)


def run_all(commands, env=None):
    """Several commands one after the other, summed (e.g. a reference run track after track)."""
    runs = [run(command, env) for command in commands]
    return Run(sum(r.wall for r in runs), sum(r.cpu for r in runs), max(r.peak_kib for r in runs))


def median(runs, field):
    return statistics.median(getattr(r, field) for r in runs)


def cd_drive_number(rova, env, cue):
    listing = subprocess.run([rova, "devices"], env=env, capture_output=True, text=True).stdout
    return next(line.split("\t")[1] for line in listing.splitlines()
                if line.startswith("cd\t") and line.endswith("\t" + cue))


def build_folder(argv):
    top = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    return os.path.abspath(argv[1] if len(argv) > 1 else os.path.join(top, "build"))
