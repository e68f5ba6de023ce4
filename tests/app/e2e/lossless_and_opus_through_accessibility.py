#!/usr/bin/python3
"""The new formats driven as a screen reader drives the window: under Xvfb, on a private D-Bus
session bus with the accessibility bus, against a private PulseAudio playing a tone. Chooses FLAC,
records and stops, and checks the file with flac; starts
the program again, which must come back with FLAC chosen, then records in Opus and checks the file
with opusinfo and ffprobe.

Usage: lossless_and_opus_through_accessibility.py PROGRAM
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, end_program, find, press, run_program, sensitive, wait_for  # noqa: E402
from record_through_accessibility import check_tone, record  # noqa: E402


def seconds_in(path):
    """The length the file says it holds so far (FLAC's header, Opus's last page), 0 before any."""
    probed = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                             "default=nw=1:nk=1", path], capture_output=True, text=True)
    try:
        return float(probed.stdout.strip())
    except ValueError:
        return 0.0


def record_and_stop(app, record_button, target, file_name):
    stop, path = record(app, record_button, target, file_name)
    # Neither format grows by a fixed rate: the file itself says how much it holds (it is brought
    # up to date about once a second while it is written).
    wait_for(lambda: seconds_in(path) >= 2.2, "two seconds in " + file_name, folders=[target])
    press(stop)
    wait_for(lambda: sensitive(record_button), "Record to become available again")
    return path


def choose_format(app, name):
    """Presses the format's radio button and waits until it is the chosen one."""
    import pyatspi
    button = find(app, "radio button", name)
    press(button)
    wait_for(lambda: button.getState().contains(pyatspi.STATE_CHECKED), name + " to be chosen")
    return button


def main():
    session = Session()
    try:
        program, target = session.prepare_recording(sys.argv[1])

        process, app, record_button, log = run_program(session, program, target)
        choose_format(app, "FLAC")
        path = record_and_stop(app, record_button, target, "01 -  - Verlustfrei.flac")
        subprocess.run(["flac", "-t", "-s", path], check=True)
        print("flac: %.2f s of tone, flac -t clean" % check_tone(path), *log)
        end_program(process)

        # The choice beyond the classic formats comes back from the extra settings.
        process, app, record_button, log = run_program(session, program, target)
        import pyatspi
        flac = find(app, "radio button", "FLAC")
        wait_for(lambda: flac.getState().contains(pyatspi.STATE_CHECKED), "FLAC to be chosen again")
        choose_format(app, "OPUS")
        path = record_and_stop(app, record_button, target, "01 -  - Sprache.opus")
        subprocess.run(["opusinfo", path], check=True, stdout=subprocess.DEVNULL)
        probed = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration:stream=sample_rate",
                                 "-of", "default=nw=1:nk=1", path], capture_output=True, text=True, check=True)
        rate, seconds = probed.stdout.split()
        if rate != "48000" or float(seconds) < 1.9:
            raise AssertionError("%s: %s Hz, %s s" % (path, rate, seconds))
        print("opus: %s s at %s Hz, opusinfo clean" % (seconds, rate), *log)
        end_program(process)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
