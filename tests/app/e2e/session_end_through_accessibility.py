#!/usr/bin/python3
"""The desktop session ends (SIGTERM) while a message box stands over the window: the program
closes the box, then ends through the window's shutdown (status 0, RecConfig.xml written).

Usage: session_end_through_accessibility.py PROGRAM
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import DEADLINE, Session, click, find, run_program, wait_for  # noqa: E402


def main():
    session = Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        process, app, _, log = run_program(session, program, session.make("recordings"))
        click(find(app, "push button", "Menü"))
        click(wait_for(lambda: find(app, "menu item", "Info"), "the window menu"))
        wait_for(lambda: find(app, "push button", "OK"), "the Info message")
        process.terminate()
        if process.wait(DEADLINE) != 0:
            raise AssertionError("the program ended with status %d" % process.returncode)
        if not os.path.exists(os.path.join(os.path.dirname(program), "RecConfig.xml")):
            raise AssertionError("RecConfig.xml was not written")
        print("ended with a message box open, through its shutdown", *log)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
