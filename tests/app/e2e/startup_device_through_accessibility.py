#!/usr/bin/python3
"""Start-up without a working default device: no sound server answers (PULSE_SERVER names a socket
nobody listens on), so ALSA's default device cannot record; the window must start on the first
device that can, without a message, and record from it.

Usage: startup_device_through_accessibility.py PROGRAM
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, find, press, run_program, sensitive, type_into, wait_for  # noqa: E402

FILE_DEVICE = "Rova Datei-Aufnahme"


def main():
    session = Session()
    try:
        raw = os.path.join(session.folder, "tone.raw")
        subprocess.run(["sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "-e", "signed", raw, "synth", "5", "sine",
                        "440"], check=True)
        session.add_alsa_devices(capture=[("rova_file", FILE_DEVICE, raw)])
        program, target = session.prepare_recording(sys.argv[1])
        session.env["PULSE_SERVER"] = "unix:" + os.path.join(session.folder, "no-server")
        process, app, record, log = run_program(session, program, target)
        if log:
            raise AssertionError("a message at start instead of the working device: %s" % log)
        panel = find(app, "panel", "Eingang")
        devices = next(child for child in panel if child.getRoleName() == "combo box")
        names = [entry.name for entry in devices[0]]
        if not names or names[0] != FILE_DEVICE:
            raise AssertionError("the working device is not the first offered: %s" % names)
        press(find(app, "radio button", "WAVE"))
        type_into(find(app, "text", "Titel"), "Ohne Server")
        before = set(os.listdir(target))
        press(record)
        stop = find(app, "push button", "Stop")
        ok = wait_for(lambda: (find(app, "push button", "OK") if not sensitive(stop) else None) or sensitive(stop),
                      "Stop to become available")
        if ok is not True:
            raise AssertionError("a message instead of the recording")
        path = os.path.join(target, (set(os.listdir(target)) - before).pop())
        wait_for(lambda: os.path.getsize(path) > 44 + 176400, "a second of audio", folders=[target])
        press(stop)
        wait_for(lambda: sensitive(record), "Record to become available again")
        print("recorded %d bytes from %s" % (os.path.getsize(path), FILE_DEVICE))
        process.terminate()
        process.wait(30)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
