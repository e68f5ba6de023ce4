#!/usr/bin/python3
"""A paused recording holds only the time it ran, with either capture kind: the window driven
through the accessibility bus under Xvfb against a private PulseAudio playing a tone. For "WAV"
the device is the ALSA pulse plugin, which would keep the paused input in the sound server; for
"DS" the server's monitor source. Record, a few seconds, Pause, twelve seconds, Weiter, a few
seconds, Stop: the file must hold the time the stopwatch shows, within a second (less what passed
before the device delivered its first input).

Usage: pause_through_accessibility.py PROGRAM
"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (DEADLINE, Session, choose, find, hold_for, press, run_program, sensitive,  # noqa: E402
                             type_into, wait_for)

PAUSE_SECONDS = 12.0
WAV_HEADER_BYTES = 44
# Each kind, its device, and how many seconds the file may hold beyond the stopwatch: what the
# source had taken in for itself when the pause began comes after it (WAV: the four buffers at the
# device, 0.37 s; DS: nothing, its capture stops while paused), and half a second for timing.
KINDS = (("WAV", "Standard (PulseAudio)", 1.0),
         ("DS", "Primärer Soundaufnahmetreiber", 0.5))


def find_stopwatch(node, depth=0):
    """The label showing the recording's running time as hh:mm:ss.zzz."""
    if depth > 40:
        return None
    if node.getRoleName() == "label" and re.fullmatch(r"\d\d:\d\d:\d\d\.\d\d\d", node.name or ""):
        return node
    for child in node:
        found = find_stopwatch(child, depth + 1)
        if found is not None:
            return found
    return None


def message_texts(button):
    """The texts of the message box that holds `button`."""
    box = button.parent
    while box.parent is not None and box.parent.getRoleName() != "application":
        box = box.parent
    return [child.name for child in box if child.name]


def seconds_shown(stopwatch):
    hours, minutes, seconds = stopwatch.name.split(":")
    return int(hours) * 3600 + int(minutes) * 60 + float(seconds)


def device_list(app):
    """The list of recording devices on the Record page."""
    panel = find(app, "panel", "Eingang")
    return next(child for child in panel if child.getRoleName() == "combo box")


def record_with_pause(app, kind, device, target):
    """Records with one pause. Returns the file, the stopwatch's seconds at Stop and when the file
    first held audio, and the pause's length."""
    press(find(app, "radio button", kind))
    devices = device_list(app)
    wait_for(lambda: device in [entry.name for entry in devices[0]], "the device " + device)
    choose(devices, device)
    type_into(find(app, "text", "Titel"), "Pause " + kind)
    before = set(os.listdir(target))
    record, pause, stop = (find(app, "push button", name) for name in ("Record", "Pause", "Stop"))
    stopwatch = find_stopwatch(app)
    press(record)
    ok = wait_for(lambda: (find(app, "push button", "OK") if not sensitive(stop) else None) or sensitive(stop),
                  "Stop to become available")
    if ok is not True:
        raise AssertionError("%s: a message instead of the recording: %s" % (kind, message_texts(ok)))
    path = os.path.join(target, (set(os.listdir(target)) - before).pop())
    wait_for(lambda: os.path.getsize(path) > WAV_HEADER_BYTES, "the first audio in the file", folders=[target])
    first_audio = seconds_shown(stopwatch)
    wait_for(lambda: seconds_shown(stopwatch) >= 3.0, "three seconds of recording")
    press(pause)
    wait_for(lambda: pause.name == "Weiter", "the Pause button to offer Weiter")
    paused_at = time.monotonic()
    # The pause's length is the input under test (the sound server would keep this input for the
    # device); all along, the stopwatch stands still.
    frozen = seconds_shown(stopwatch)
    hold_for(PAUSE_SECONDS, lambda: seconds_shown(stopwatch) == frozen,
             "the stopwatch standing still while paused")
    press(pause)
    paused_for = time.monotonic() - paused_at
    wait_for(lambda: pause.name == "Pause", "the recording to go on")
    wait_for(lambda: seconds_shown(stopwatch) >= 6.0, "three more seconds of recording")
    press(stop)
    wait_for(lambda: sensitive(record), "Record to become available again")
    return path, seconds_shown(stopwatch), first_audio, paused_for


def main():
    session = Session()
    try:
        program, target = session.prepare_recording(sys.argv[1])
        process, app, _, log = run_program(session, program, target)
        press(find(app, "radio button", "WAVE"))
        failures = []
        for kind, device, beyond_stopwatch in KINDS:
            path, shown, first_audio, paused_for = record_with_pause(app, kind, device, target)
            length = float(subprocess.run(["soxi", "-D", path], capture_output=True, text=True, check=True).stdout)
            print("%s: file %.2f s, stopwatch %.2f s, first audio at %.2f s, paused %.2f s"
                  % (kind, length, shown, first_audio, paused_for), *log)
            if paused_for < PAUSE_SECONDS:
                failures.append("%s: paused only %.2f s" % (kind, paused_for))
            # Input that came while paused must not be there; what the device had not delivered yet
            # when the stopwatch started is allowed to be missing.
            if not shown - first_audio - 1.0 <= length <= shown + beyond_stopwatch:
                failures.append("%s: the file holds %.2f s, the stopwatch shows %.2f s (first audio at %.2f s)"
                                % (kind, length, shown, first_audio))
        process.terminate()
        if process.wait(DEADLINE) != 0:
            failures.append("the program ended with status %d" % process.returncode)
        if failures:
            raise AssertionError("\n".join(failures))
    finally:
        session.finish()


if __name__ == "__main__":
    main()
