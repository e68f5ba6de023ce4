#!/usr/bin/python3
"""The built window program ripping a generated disc image as a screen reader drives it: under
Xvfb, on a private D-Bus session bus with the accessibility bus. Two tracks ripped in one go must
leave the page locked until the rip ends (Start Rip refused while the second is written); during a
long track the dialog tells the track of how many, the whole rip's progress, the times and the read
speed, and "Abbrechen" then must leave no file of it.

Usage: cd_rip_through_accessibility.py PROGRAM
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (DEADLINE, Session, find, find_first, open_cd_page, prepare_cd_rips,  # noqa: E402
                             press, sensitive, toggle_row, wait_for)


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
