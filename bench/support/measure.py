"""What the command-line benchmarks share: disc images made with sox, and runs of a command or a
pipeline measured per process (wall seconds, CPU seconds and the sum of the stages' peak RSS)."""
import os
import resource
import shutil
import statistics
import subprocess
import tempfile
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
    the sum of the stages' peaks, as the stages of a pipeline are all alive at once. Each stage's
    peak comes from /usr/bin/time: a program started from this process directly would count this
    process's own peak as its own (the kernel carries the peak over from before the exec)."""
    if isinstance(stages[0], str):
        stages = [stages]
    start = time.monotonic()
    processes = []
    previous = None
    with tempfile.TemporaryDirectory(prefix="rova-peak-") as folder:
        peak_files = [os.path.join(folder, str(index)) for index in range(len(stages))]
        for index, command in enumerate(stages):
            last = index == len(stages) - 1
            process = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", peak_files[index]] + command,
                                       env=env, cwd=cwd, stdin=previous, stderr=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL if last else subprocess.PIPE)
            if previous is not None:
                previous.close()
            previous = process.stdout
            processes.append(process)
        cpu, peak = 0.0, 0
        for process, peak_file in zip(processes, peak_files):
            _, status, usage = os.wait4(process.pid, 0)
            process.returncode = os.waitstatus_to_exitcode(status)
            if check and process.returncode != 0:
                raise RuntimeError(f"{process.args[7]} ended with {process.returncode}")
            cpu += usage.ru_utime + usage.ru_stime
            with open(peak_file) as figures:
                peak += int(figures.read().split()[-1])
    return Run(time.monotonic() - start, cpu, peak)


def cpu_seconds(command, env):
    """User + system CPU of a command and everything it started."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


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


class PrivatePulse:
    """A PulseAudio server of its own in `folder`, with a null sink that plays `sound` (a WAV file)
    over and over; its monitor is the server's default source. `env` reaches it."""

    def __init__(self, folder, sound):
        run = os.path.join(folder, "pulse-run")
        os.makedirs(run, mode=0o700)
        os.makedirs(os.path.join(folder, "pulse-state"))
        socket = os.path.join(run, "native")
        daemon_env = dict(os.environ, HOME=folder, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=run,
                          PULSE_STATE_PATH=os.path.join(folder, "pulse-state"), DBUS_SESSION_BUS_ADDRESS="disabled:",
                          DISPLAY="")
        daemon_env.pop("PULSE_SERVER", None)
        self.daemon = subprocess.Popen(
            ["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--disable-shm=yes",
             "--no-cpu-limit", "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
             "--load=module-null-sink sink_name=rova_null", "--load=module-always-sink"],
            env=daemon_env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env = dict(os.environ, PULSE_SERVER="unix:" + socket)
        while subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode != 0:
            if self.daemon.poll() is not None:
                raise RuntimeError("pulseaudio did not start")
            time.sleep(0.05)
        subprocess.run(["pactl", "set-default-source", "rova_null.monitor"], env=self.env, check=True)
        self.player = subprocess.Popen(["sh", "-c", f"while paplay -d rova_null '{sound}'; do :; done"],
                                       env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def close(self):
        for process in (self.player, self.daemon):
            process.terminate()
            process.wait()
