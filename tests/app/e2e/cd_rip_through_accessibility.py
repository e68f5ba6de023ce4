#!/usr/bin/python3
"""The built window program ripping a generated disc image as a screen reader drives it: under
Xvfb, on a private D-Bus session bus with the accessibility bus. Two tracks ripped in one go must
leave the page locked until the rip ends (Start Rip refused while the second is written); during a
long track the dialog tells the track of how many, the whole rip's progress, the times and the read
speed, and "Abbrechen" then must leave no half-written file of it.

Usage: cd_rip_through_accessibility.py PROGRAM
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (DEADLINE, Session, find, find_first, press, run_program,  # noqa: E402
                             keep_rip_folder, sensitive, toggle_row, wait_for, write_disc)


def main():
    session = Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        session.env["ROVA_CD_IMAGES"] = write_disc(session.make("disc"), [1, 20, 60])
        target = session.make("rips")
        keep_rip_folder(program, target)
        # The checksum lookup's message at the end of a rip is the verified rip test's matter.
        with open(os.path.join(os.path.dirname(program), "RovaExtras.ini"), "w") as extras:
            extras.write("[AccurateRip]\nVerify=false\n")
        process, app, _, log = run_program(session, program, target)
        press(wait_for(lambda: find(app, "page tab", " CD Ripper"), "the CD Ripper page"))
        grid = wait_for(lambda: find(app, "tree", "CD Titel"), "the track list")
        start = find(app, "push button", "Start Rip.")
        wait_for(lambda: sensitive(start), "Start Rip to become available")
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
        wait_for(lambda: os.path.exists(third), "the third track's file", folders=[target])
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
