#!/usr/bin/python3
"""The built window program driven as a screen reader drives it: under Xvfb, on a private D-Bus
session bus with the accessibility bus, against a private PulseAudio playing a tone. Sets the
folder and the title, presses Record, lets it run, presses Stop, and checks the file; then records
again and ends the program with SIGTERM, which must still leave a complete file.

Usage: record_through_accessibility.py PROGRAM
"""
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (DEADLINE, Session, find, press, run_program, sensitive,  # noqa: E402
                             type_into, wait_for)


def check_window_menu_readable(app):
    """A click on the menu button opens the window menu; its entries must be on the bus."""
    import pyatspi
    button = find(app, "push button", "Menü")
    extents = button.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(extents.x + extents.width // 2),
                    str(extents.y + extents.height // 2), "click", "1"], check=True)
    entry = wait_for(lambda: find(app, "menu item", "Full-Duplex Check"), "the open menu on the bus")
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    wait_for(lambda: find(app, "menu item", "Full-Duplex Check") is None, "the menu to close")
    return entry.parent.childCount


def record(app, record_button, target, file_name):
    type_into(find(app, "text", "Titel"), os.path.splitext(file_name)[0].split(" - ")[-1])
    press(record_button)
    stop = find(app, "push button", "Stop")
    wait_for(lambda: sensitive(stop), "Stop to become available")
    path = os.path.join(target, file_name)
    # Two seconds of audio at least (PCM, or MP3 at 128 kbit/s): the tone comes in real time.
    two_seconds = 2 * (176400 if path.endswith(".wav") else 16000)
    wait_for(lambda: os.path.exists(path) and os.path.getsize(path) > two_seconds, "the file to grow",
             folders=[target])
    return stop, path


def check_tone(path):
    stats = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True)
    amplitude = next(float(line.split(":")[1]) for line in stats.stderr.splitlines()
                     if line.startswith("Maximum amplitude"))
    length = next(float(line.split(":")[1]) for line in stats.stderr.splitlines()
                  if line.startswith("Length (seconds)"))
    if amplitude < 0.3:
        raise AssertionError("%s holds no tone (maximum amplitude %.3f)" % (path, amplitude))
    if length < 1.9:
        raise AssertionError("%s is only %.2f s long" % (path, length))
    return length


def check_complete_wav(path):
    samples = int(subprocess.run(["soxi", "-s", path], capture_output=True, text=True, check=True).stdout)
    if samples * 4 + 44 != os.path.getsize(path):
        raise AssertionError("%s: header says %d samples, file has %d bytes" % (path, samples, os.path.getsize(path)))


def main():
    session = Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        session.play_tone()
        target = session.make("recordings")

        # Record and Stop through the buttons, MP3 as the window starts.
        process, app, record_button, log = run_program(session, program, target)
        print("window menu readable: %d entries" % check_window_menu_readable(app))
        stop, path = record(app, record_button, target, "01 -  - Ton.mp3")
        press(stop)
        wait_for(lambda: sensitive(record_button), "Record to become available again")
        print("mp3: %.2f s of tone" % check_tone(path), *log)
        process.terminate()
        if process.wait(DEADLINE) != 0:
            raise AssertionError("the program ended with status %d" % process.returncode)

        # The session ends during a recording: SIGTERM closes the window, which finishes the file.
        process, app, record_button, log = run_program(session, program, target)
        press(find(app, "radio button", "WAVE"))
        stop, path = record(app, record_button, target, "01 -  - Abbruch.wav")
        process.send_signal(signal.SIGTERM)
        if process.wait(DEADLINE) != 0:
            raise AssertionError("the program ended with status %d after SIGTERM" % process.returncode)
        check_complete_wav(path)
        print("wav after SIGTERM: %.2f s of tone, header complete" % check_tone(path), *log)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
