#!/usr/bin/python3
"""The built window program ripping a generated disc image as a screen reader drives it: under
Xvfb, on a private D-Bus session bus with the accessibility bus. Two tracks ripped in one go must
leave the page locked until the rip ends (Start Rip refused while the second is written); during a
long track the dialog tells the track of how many, the whole rip's progress, the times and the read
speed, and "Abbrechen" then must leave no file of it.

Usage: cd_rip_through_accessibility.py PROGRAM
"""
import math
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (DEADLINE, Session, find, find_first, press, run_program,  # noqa: E402
                             sensitive, wait_for)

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


def toggle_row(session, grid, row):
    """Ticks or unticks row `row` (from 0) with a click on its check box, where the bus places it."""
    import pyatspi
    cell = [cell for cell in grid if cell is not None and cell.getRoleName() == "table cell"][row * 3]
    was_checked = cell.getState().contains(pyatspi.STATE_CHECKED)
    box = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.height // 2), str(box.y + box.height // 2), "click",
                    "1"], env=session.env, check=True)
    wait_for(lambda: cell.getState().contains(pyatspi.STATE_CHECKED) != was_checked, "the row's check box")


def prepare_cd_rips(session, program, seconds):
    """A private copy of the program, a disc image with tracks of `seconds` as its drive, and a rip
    folder the settings name as an earlier run kept it (the folder field takes no typing, only its
    dialog); returns (program, rip folder)."""
    program = session.private_copy(os.path.abspath(program))
    os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
    session.env["ROVA_CD_IMAGES"] = write_disc(session.make("disc"), seconds)
    target = session.make("rips")
    with open(os.path.join(os.path.dirname(program), "RecConfig.xml"), "w", encoding="iso-8859-1",
              newline="\r\n") as settings:
        settings.write('<?xml version="1.0" encoding="iso-8859-1"?>\n<Configuration>\n  <RovaRecorder>\n'
                       "    <txtCdAusgabeOrdner_Text>%s/</txtCdAusgabeOrdner_Text>\n"
                       "  </RovaRecorder>\n</Configuration>\n" % target)
    return program, target


def open_cd_page(session, program, target):
    """Starts the program and opens its CD Ripper page; returns (process, application, track list,
    Start Rip button, log) once Start Rip is available."""
    process, app, _, log = run_program(session, program, target)
    press(wait_for(lambda: find(app, "page tab", " CD Ripper"), "the CD Ripper page"))
    grid = wait_for(lambda: find(app, "tree", "CD Titel"), "the track list")
    start = find(app, "push button", "Start Rip.")
    wait_for(lambda: sensitive(start), "Start Rip to become available")
    return process, app, grid, start, log


def main():
    session = Session()
    try:
        program, target = prepare_cd_rips(session, sys.argv[1], [1, 20, 300])
        process, app, grid, start, log = open_cd_page(session, program, target)
        first, second, third = (os.path.join(target, "%02d Titel.mp3" % n) for n in (1, 2, 3))

        # Between the first and the second track the page stays locked: Start Rip is refused until
        # the second track has begun.
        toggle_row(session, grid, 0)
        toggle_row(session, grid, 1)
        press(start)
        wait_for(lambda: os.path.exists(first), "the first track", folders=[target])
        wait_for(lambda: sensitive(start) or os.path.exists(second), "the second track or Start Rip",
                 folders=[target])
        if sensitive(start):
            press(start)
            raise AssertionError("Start Rip was available while a rip ran")
        wait_for(lambda: sensitive(start), "the rip to end")
        print("during the rip: Start Rip refused;", sorted(os.listdir(target)))

        # "Abbrechen" during the long third track: nothing of it is left.
        toggle_row(session, grid, 2)
        press(start)
        dialog = wait_for(lambda: find(app, "dialog", " CD Ripper "), "the rip dialog")
        # Beside the bar a screen reader finds which track of how many, the whole rip and its times.
        details = wait_for(lambda: find_first(dialog, lambda node: node.getRoleName() == "label" and
                                              node.name.startswith("Titel 1 von 1 · gesamt") and
                                              "· noch etwa " in node.name and node.name.endswith("×")),
                           "the rip's progress with the time left and the read speed")
        print("rip dialog:", details.name.replace("\n", " | "))
        # The track is read whole before its file is written (its ReplayGain values are measured
        # from the blocks as they are read): "Abbrechen" while it is read leaves no file of it.
        press(find(dialog, "push button", "Abbrechen"))
        wait_for(lambda: sensitive(start), "the rip to end after Abbrechen")
        if os.path.exists(third):
            raise AssertionError("the cancelled track left %s (%d bytes)" % (third, os.path.getsize(third)))
        if not os.path.exists(first) or not os.path.exists(second):
            raise AssertionError("finished tracks went missing: %s" % sorted(os.listdir(target)))
        print("after Abbrechen:", sorted(os.listdir(target)), *log)
        process.terminate()
        if process.wait(DEADLINE) != 0:
            raise AssertionError("the program ended with status %d" % process.returncode)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
