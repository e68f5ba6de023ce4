"""What every end-to-end test of the window needs: a private desktop session (Xvfb, a session bus
with the accessibility bus, a PulseAudio daemon), the program started in it, and waits that wake on
accessibility events, folder changes and process ends instead of polling.
"""
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

DEADLINE = 60.0
# How often a wait looks again without being woken.
RECHECK_MS = 500


# Every event the program sends on the accessibility bus wakes a wait (registering for them also
# makes Qt send them).
BUS_EVENTS = ("object", "window", "focus")


class _Waiter:
    """Wakes the running wait, once per turn of the main loop however many events arrive."""
    listening = False
    wake = None

    @classmethod
    def on_event(cls, *_):
        if cls.wake is not None:
            cls.wake()


def wait_for(condition, what, timeout=DEADLINE, folders=(), processes=(), bus=True, stacks=True):
    """Returns the first true value of `condition()`. It is looked at again whenever an event
    arrives on the accessibility bus (unless `bus` is false: before the bus is there), whenever
    something changes in one of `folders`, when one of `processes` ends and every RECHECK_MS
    milliseconds; fails once `timeout` seconds have passed, showing first (unless `stacks` is
    false) where the programs under test stand."""
    value = condition()
    if value:
        return value
    from gi.repository import Gio, GLib
    loop = GLib.MainLoop()
    outcome = {}
    pending = []

    def look():
        pending.clear()
        try:
            found = condition()
        except Exception as error:  # noqa: BLE001 - the condition's own failure ends the wait
            outcome["error"] = error
            found = None
        if found or "error" in outcome:
            outcome.setdefault("value", found)
            loop.quit()
        return False

    def wake(*_):
        if not pending:
            pending.append(GLib.idle_add(look))

    def expire():
        loop.quit()
        return False

    if bus:
        import pyatspi
        if not _Waiter.listening:
            pyatspi.Registry.registerEventListener(_Waiter.on_event, *BUS_EVENTS)
            _Waiter.listening = True
    monitors = []
    for folder in folders:
        monitor = Gio.File.new_for_path(folder).monitor_directory(Gio.FileMonitorFlags.NONE, None)
        monitor.connect("changed", wake)
        monitors.append(monitor)
    endings = [os.pidfd_open(process.pid) for process in processes]
    watches = [GLib.unix_fd_add_full(GLib.PRIORITY_DEFAULT, fd, GLib.IOCondition.IN, lambda *_: wake() or False)
               for fd in endings]
    _Waiter.wake = wake
    deadline = GLib.timeout_add(int(timeout * 1000), expire)
    # The bus announces a new window before its children are exposed, and on a loaded machine the
    # last event can come before they are: a look every half second finds what no event follows.
    recheck = GLib.timeout_add(RECHECK_MS, lambda: wake() or True)
    try:
        wake()  # a change between the first look and the listeners
        loop.run()
    finally:
        _Waiter.wake = None
        for monitor in monitors:
            monitor.cancel()
        for fd in endings:
            os.close(fd)
        for source in [deadline, recheck] + watches + pending:
            if GLib.MainContext.default().find_source_by_id(source):
                GLib.source_remove(source)
    if "error" in outcome:
        raise outcome["error"]
    if outcome.get("value"):
        return outcome["value"]
    if stacks:
        print_program_stacks("timed out waiting for " + what)
    raise WaitTimedOut("timed out waiting for " + what)


def print_program_stacks(why):
    """Prints the stacks of all threads of the programs under test that still run (the processes
    named rova* that this script started, directly or not), through gdb where it is installed: what
    a window that stopped answering was doing."""
    if shutil.which("gdb") is None:
        return
    children = {}
    for entry in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                parent = stat.read().rsplit(")", 1)[1].split()[1]
            with open("/proc/%s/comm" % entry) as comm:
                children.setdefault(parent, []).append((entry, comm.read().strip()))
        except (OSError, IndexError):
            continue
    pending = [str(os.getpid())]
    while pending:
        for pid, name in children.get(pending.pop(), []):
            pending.append(pid)
            if name.startswith("rova"):
                threads = subprocess.run(["gdb", "-p", pid, "-batch", "-ex", "thread apply all bt"],
                                         capture_output=True, text=True, timeout=DEADLINE).stdout
                print("%s; the threads of %s (%s):\n%s" % (why, name, pid, threads), flush=True)


class WaitTimedOut(AssertionError):
    """A wait's deadline passed before its condition came true."""


def hold_for(seconds, steady, what, folders=()):
    """Watches for `seconds` that `steady()` stays true: the span is what a test sets (a pause of a
    given length), not a wait for something to happen. `steady` is looked at whenever an event
    arrives on the accessibility bus or something changes in one of `folders`; fails as soon as it
    turns false."""
    try:
        wait_for(lambda: not steady(), what, timeout=seconds, folders=folders, stacks=False)
    except WaitTimedOut:
        return
    raise AssertionError("did not hold: " + what)


class Session:
    """Xvfb, a session bus and a PulseAudio daemon, all in one temporary folder."""

    def __init__(self, screen="1024x768"):
        self.screen = screen
        self.folder = tempfile.mkdtemp(prefix="rova-e2e-")
        self.processes = []
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ALSA_CONFIG_PATH", "SESSION_MANAGER"):
            self.env.pop(name, None)
        self.env["HOME"] = self.make("home")
        self.env["XDG_RUNTIME_DIR"] = self.make("runtime", mode=0o700)
        self.env["XDG_CONFIG_HOME"] = self.make("config")
        try:
            self.env["DISPLAY"] = self.start_display()
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self.start_bus()
            self.env["PULSE_SERVER"] = self.start_pulse()
        except BaseException:
            self.close()  # nothing started may outlive the test
            raise

    def private_copy(self, program):
        """The program with the libraries it loads from its own folder, copied into this session, so
        that the settings it keeps beside itself start fresh and no other run shares them."""
        folder = self.make("bin")
        source = os.path.dirname(program)
        for name in [os.path.basename(program)] + [n for n in os.listdir(source) if n.endswith(".so")]:
            shutil.copy2(os.path.join(source, name), folder)
        return os.path.join(folder, os.path.basename(program))

    def prepare_recording(self, program):
        """For a test that records: this process on the session's buses, a tone playing, the
        program's private copy and a folder for the recordings, returned as (copy, folder)."""
        os.environ.update({k: self.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        self.play_tone()
        return self.private_copy(os.path.abspath(program)), self.make("recordings")

    def make(self, name, mode=0o755):
        path = os.path.join(self.folder, name)
        os.makedirs(path, mode=mode, exist_ok=True)
        return path

    def spawn(self, argv, env=None, stdin=subprocess.DEVNULL, **kwargs):
        process = subprocess.Popen(argv, env=env or self.env, stdin=stdin, **kwargs)
        self.processes.append(process)
        return process

    def start_display(self):
        """An Xvfb of our own, on a display number far from the ones desktops and other test runs take
        first (the abstract X socket is shared beyond this machine's /tmp), and answering before use.
        Without -noreset the server resets whenever its last client leaves (the check below, the
        accessibility bus launcher) and refuses the program that connects in that moment."""
        numbers = random.Random(os.getpid()).sample(range(100, 30000), 5)
        for number in numbers:
            read_end, write_end = os.pipe()
            server = self.spawn(["Xvfb", ":%d" % number, "-displayfd", str(write_end), "-screen", "0", self.screen + "x24",
                                 "-nolisten", "tcp", "-noreset"], pass_fds=[write_end], stderr=subprocess.DEVNULL)
            os.close(write_end)
            with os.fdopen(read_end) as pipe:
                ready = pipe.readline().strip() == str(number)
            display = ":%d" % number
            if ready and subprocess.run(["xwininfo", "-root"], env=dict(self.env, DISPLAY=display),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0:
                return display
            server.kill()
            server.wait()
        raise AssertionError("Xvfb did not start")

    def start_bus(self):
        bus = self.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
                         stdout=subprocess.PIPE, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise AssertionError("no session bus")
        return address

    def start_pulse(self):
        run = self.make("pulse-run", mode=0o700)
        socket = os.path.join(run, "native")
        env = dict(self.env, XDG_RUNTIME_DIR=run, PULSE_RUNTIME_PATH=run, PULSE_STATE_PATH=self.make("pulse-state"),
                   DBUS_SESSION_BUS_ADDRESS="disabled:", DISPLAY="")
        env.pop("PULSE_SERVER", None)
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                    "--disable-shm=yes", "--no-cpu-limit", "--log-target=stderr",
                    "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket,
                    "--load=module-null-sink sink_name=rova_null"],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(socket), "PulseAudio", folders=[run], bus=False)
        return "unix:" + socket

    def tone_file(self, seconds=5):
        """A raw 440 Hz tone (16-bit stereo 44100 Hz) for a file-backed capture PCM."""
        raw = os.path.join(self.folder, "tone.raw")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", raw, "synth", str(seconds),
                        "sine", "440"], check=True)
        return raw

    def add_alsa_devices(self, capture=(), playback_only=()):
        """ALSA PCMs beside the system's own for the programs this session starts: capture PCMs that
        replay a raw file, as (pcm, description, raw file), and PCMs that can only play, as (pcm,
        description)."""
        path = os.path.join(self.folder, "asoundrc")
        with open(path, "w") as out:
            for pcm, description, raw in capture:
                out.write('pcm.%s { type file slave.pcm "null" file "/dev/null" format "raw" infile "%s" '
                          'hint { show on description "%s" } }\n' % (pcm, raw, description))
            for pcm, description in playback_only:
                out.write('pcm.%s { type asym playback.pcm "null" hint { show on description "%s" } }\n'
                          % (pcm, description))
        self.env["ALSA_CONFIG_PATH"] = "/usr/share/alsa/alsa.conf:" + path

    def pactl(self, *args):
        """pactl's answer from this session's PulseAudio."""
        return subprocess.run(["pactl", *args], env=self.env, capture_output=True, text=True, check=True).stdout

    def start_tray(self):
        """trayer as the desktop's notification area: the X11 system tray, which Qt docks its icons in
        while no StatusNotifier host is on the session bus. Returns once its panel is there."""
        self.spawn(["trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                    "--SetDockType", "true"], stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "search", "--sync", "--class", "trayer"], env=self.env, stdout=subprocess.DEVNULL,
                       check=True, timeout=DEADLINE)

    def play_tone(self):
        tone = os.path.join(self.folder, "tone.wav")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", tone, "synth", "600", "sine", "1000",
                        "vol", "0.5"], check=True)
        self.spawn(["paplay", "-d", "rova_null", tone])

    def finish(self):
        """Ends the session, shows the end of the program's output and removes the session's folder."""
        self.close()
        log_file = os.path.join(self.folder, "program.log")
        if os.path.exists(log_file):
            with open(log_file, errors="replace") as output:
                sys.stdout.write(output.read()[-4000:])
        shutil.rmtree(self.folder, ignore_errors=True)

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()


def end_program(process):
    """Asks the program to end as the desktop does at log-out; it must end cleanly."""
    process.terminate()
    if process.wait(DEADLINE) != 0:
        raise AssertionError("the program ended with status %d" % process.returncode)


def mapped_libraries(process, names):
    """Those of the library file names `names` that the running process has mapped."""
    with open("/proc/%d/maps" % process.pid) as maps:
        files = {os.path.basename(line.split()[-1]) for line in maps if "/" in line}
    return [name for name in names if any(file.startswith(name) for file in files)]


def find(node, role, name):
    """The first object below `node` with this role name and accessible name."""
    return find_first(node, lambda found: found.getRoleName() == role and found.name == name)


def find_first(node, matches, depth=0):
    """The first object at or below `node` for which `matches(object)` is true."""
    if node is None or depth > 40:
        return None
    try:
        if matches(node):
            return node
        for child in node:
            found = find_first(child, matches, depth + 1)
            if found is not None:
                return found
    except Exception:  # objects vanish while the tree is walked
        return None
    return None


def same(node, other):
    return node is not None and other is not None and node == other


def focus_main_window():
    """Gives the main window the keyboard, as a window manager does when a dialog closes (there is
    none on this display)."""
    subprocess.run(["xdotool", "search", "--name", "Rova Recorder 2.1", "windowfocus"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def key(name):
    """Presses keys as xdotool names them ("Tab", "alt+Down") on the window that has the focus."""
    subprocess.run(["xdotool", "key", name], check=True)


def type_keys(text):
    """Types `text` key by key, as fast as a quick typist."""
    subprocess.run(["xdotool", "type", "--delay", "30", text], check=True)


def sensitive(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_SENSITIVE)


def press(node):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("Press", "press", "click", "Toggle"):
            action.doAction(index)
            return
    action.doAction(0)


def click(node, button=1):
    """A mouse click in the middle of `node`, which also brings its window forward; unlike press, it
    returns at once when it opens a dialog."""
    import pyatspi
    extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    click_at(extents.x + extents.width // 2, extents.y + extents.height // 2, button)


def click_at(x, y, button=1):
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", str(button)], check=True)


def choose(combo, name):
    """Selects the entry `name` of a combo box as a user does: a click opens its list, the keys go
    to the first entry and down to it, Return takes it."""
    import pyatspi
    entries = combo[0]
    index = [entry.name for entry in entries].index(name)
    click(combo)
    wait_for(lambda: entries.getState().contains(pyatspi.STATE_FOCUSED), "the list of " + combo.name + " to open")
    subprocess.run(["xdotool", "key", "Home"] + ["Down"] * index + ["Return"], check=True)
    wait_for(lambda: combo.name == name, "the entry " + name)


def type_into(node, text):
    node.queryEditableText().setTextContents(text)


def gone(node):
    """True once the node left the screen (closed, or its object is already released)."""
    import pyatspi
    try:
        state = node.getState()
        return state.contains(pyatspi.STATE_DEFUNCT) or not state.contains(pyatspi.STATE_SHOWING)
    except Exception:
        return True


def record_wav_seconds(app, target, title, seconds):
    """Records at least `seconds` of 16-bit stereo 44100 Hz WAV (the WAVE format chosen) under
    `title` through Record and Stop; returns the file. A message box instead of the recording fails."""
    type_into(find(app, "text", "Titel"), title)
    before = set(os.listdir(target))
    record, stop = find(app, "push button", "Record"), find(app, "push button", "Stop")
    press(record)
    started = wait_for(lambda: (find(app, "push button", "OK") if not sensitive(stop) else None) or sensitive(stop),
                       "Stop to become available")
    if started is not True:
        raise AssertionError("a message box instead of the recording")
    path = os.path.join(target, (set(os.listdir(target)) - before).pop())
    wait_for(lambda: os.path.getsize(path) > 44 + seconds * 176400, "%s s of audio" % seconds, folders=[target])
    press(stop)
    wait_for(lambda: sensitive(record), "Record to become available again")
    return path


def dismiss_message_boxes(app, log):
    """Start-up warnings (a device BASS refuses) are answered as a user would, and recorded."""
    for _ in range(5):
        ok = find(app, "push button", "OK")
        if ok is None:
            return
        log.append("message box answered")
        press(ok)
        wait_for(lambda: gone(ok), "the message box to close", timeout=10)


def run_program(session, program, target, env=None):
    """Starts the program (with `env` added to the session's environment) and waits until its
    window is on the accessibility bus; returns (process, application, Record button, log)."""
    env = dict(session.env, QT_QPA_PLATFORM="xcb", QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               **(env or {}))
    process = session.spawn([program], env=env, cwd=session.folder,
                            stdout=open(os.path.join(session.folder, "program.log"), "ab"), stderr=subprocess.STDOUT)
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)

    def on_the_bus():
        if process.poll() is not None:
            with open(os.path.join(session.folder, "program.log"), errors="replace") as output:
                raise AssertionError("the program ended at start with %d:\n%s" % (process.returncode, output.read()))
        return next((a for a in desktop if a is not None and a.name == "rova-recorder"), None)

    app = wait_for(on_the_bus, "the program on the accessibility bus", processes=[process])
    record = wait_for(lambda: find(app, "push button", "Record"), "the Record button")
    # The caption once, as the window manager shows it, and the window as a frame.
    tree = subprocess.run(["xwininfo", "-root", "-children"], env=session.env, capture_output=True, text=True).stdout
    if '" Rova Recorder 2.1 ": ("rova-recorder"' not in tree:
        raise AssertionError("window title not shown as \" Rova Recorder 2.1 \":\n" + tree)
    if find(app, "frame", " Rova Recorder 2.1 ") is None:
        raise AssertionError("the main window is no frame on the bus")
    log = []
    dismiss_message_boxes(app, log)
    type_into(wait_for(lambda: find(app, "text", "Zielverzeichnis"), "the folder field"), target + "/")
    return process, app, record, log


FRAMES_PER_SECOND = 75
BYTES_PER_FRAME = 2352


def write_disc(folder, seconds):
    """A .bin of tones (16-bit stereo, 44.1 kHz) with one track per entry of `seconds`, and its .cue."""
    cue = ['FILE "disc.bin" BINARY']
    start = 0
    with open(os.path.join(folder, "disc.bin"), "wb") as image:
        for number, length in enumerate(seconds, 1):
            frames = int(length * FRAMES_PER_SECOND)
            samples = frames * BYTES_PER_FRAME // 4
            hz = 300.0 + 100 * number
            one_second = b"".join(struct.pack("<hh", value, value) for value in
                                  (int(8000 * math.sin(2 * math.pi * hz * i / 44100)) for i in range(44100)))
            data = (one_second * (samples // 44100 + 1))[:samples * 4]
            image.write(data)
            minutes, rest = divmod(start, 60 * FRAMES_PER_SECOND)
            cue += ["  TRACK %02d AUDIO" % number,
                    "    INDEX 01 %02d:%02d:%02d" % (minutes, rest // FRAMES_PER_SECOND, rest % FRAMES_PER_SECOND)]
            start += frames
    path = os.path.join(folder, "disc.cue")
    with open(path, "w") as sheet:
        sheet.write("\n".join(cue) + "\n")
    return path


def keep_rip_folder(program, target):
    """The rip folder as an earlier run kept it (the folder field takes no typing, only its dialog)."""
    with open(os.path.join(os.path.dirname(program), "RecConfig.xml"), "w", encoding="iso-8859-1",
              newline="\r\n") as settings:
        settings.write('<?xml version="1.0" encoding="iso-8859-1"?>\n<Configuration>\n  <RovaRecorder>\n'
                       "    <txtCdAusgabeOrdner_Text>%s/</txtCdAusgabeOrdner_Text>\n"
                       "  </RovaRecorder>\n</Configuration>\n" % target)


def prepare_cd_rips(session, program, seconds):
    """A private copy of the program, a disc image with tracks of `seconds` as its drive, and a rip
    folder the settings name as an earlier run kept it (the folder field takes no typing, only its
    dialog); returns (program, rip folder)."""
    program = session.private_copy(os.path.abspath(program))
    os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
    session.env["ROVA_CD_IMAGES"] = write_disc(session.make("disc"), seconds)
    target = session.make("rips")
    keep_rip_folder(program, target)
    # The checksum lookup's message at the end of a rip is the verified rip test's matter.
    with open(os.path.join(os.path.dirname(program), "RovaExtras.ini"), "w") as extras:
        extras.write("[AccurateRip]\nVerify=false\n")
    return program, target


def open_cd_page(session, program, target, env=None):
    """Starts the program (with `env` added to its environment) and opens its CD Ripper page; returns
    (process, application, track list, Start Rip button, log) once Start Rip is available."""
    process, app, _, log = run_program(session, program, target, env=env)
    press(wait_for(lambda: find(app, "page tab", " CD Ripper"), "the CD Ripper page"))
    grid = wait_for(lambda: find(app, "tree", "CD Titel"), "the track list")
    start = find(app, "push button", "Start Rip.")
    wait_for(lambda: sensitive(start), "Start Rip to become available")
    return process, app, grid, start, log


def track_cell(grid, row, column):
    """The cell of the track list at `row` and `column` (both from 0)."""
    cells = [cell for cell in grid if cell is not None and cell.getRoleName() == "table cell"]
    return cells[row * grid.queryTable().nColumns + column]


def toggle_row(session, grid, row):
    """Ticks or unticks row `row` (from 0) with a click on its check box, where the bus places it."""
    import pyatspi
    cell = track_cell(grid, row, 0)
    was_checked = cell.getState().contains(pyatspi.STATE_CHECKED)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.height // 2), str(box.y + box.height // 2), "click",
                    "1"], env=session.env, check=True)
    wait_for(lambda: cell.getState().contains(pyatspi.STATE_CHECKED) != was_checked, "the row's check box")
