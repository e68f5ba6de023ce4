#!/usr/bin/python3
"""Start-up without a working default device: no sound server answers (PULSE_SERVER names a socket
nobody listens on), so ALSA's default device cannot record; the window must start on the first
device that can, without a message, and record from it.

Usage: startup_device_through_accessibility.py PROGRAM
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, end_program, find, press, record_wav_seconds, run_program  # noqa: E402

FILE_DEVICE = "Rova Datei-Aufnahme"


def main():
    session = Session()
    try:
        session.add_alsa_devices(capture=[("rova_file", FILE_DEVICE, session.tone_file())])
        program, target = session.prepare_recording(sys.argv[1])
        session.env["PULSE_SERVER"] = "unix:" + os.path.join(session.folder, "no-server")
        process, app, _, log = run_program(session, program, target)
        if log:
            raise AssertionError("a message at start instead of the working device: %s" % log)
        panel = find(app, "panel", "Eingang")
        devices = next(child for child in panel if child.getRoleName() == "combo box")
        names = [entry.name for entry in devices[0]]
        if not names or names[0] != FILE_DEVICE:
            raise AssertionError("the working device is not the first offered: %s" % names)
        press(find(app, "radio button", "WAVE"))
        path = record_wav_seconds(app, target, "Ohne Server", 1)
        print("recorded %d bytes from %s" % (os.path.getsize(path), FILE_DEVICE))
        end_program(process)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
