#!/usr/bin/python3
"""The window in a real system tray (trayer under Xvfb): "Info" from the tray icon's menu, answered
with OK, leaves the program running in the tray; ending it there later (the session's SIGTERM)
goes through the window's shutdown: RecConfig.xml written, the rip library's tmp.rova deleted.

Usage: tray_message_through_accessibility.py PROGRAM
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (DEADLINE, Session, click, click_at, find, gone, press, run_program,  # noqa: E402
                             wait_for)


def while_running(process, look):
    """`look`, as a condition that fails the wait as soon as the program has ended."""
    def condition():
        if process.poll() is not None:
            raise AssertionError("the program ended with status %d" % process.returncode)
        return look()
    return condition


def tray_icon(session):
    """The middle of the program's icon docked in the tray: its window on screen that the tray embeds."""
    def run(*argv):
        return subprocess.run(argv, env=session.env, capture_output=True, text=True, check=True,
                              timeout=DEADLINE).stdout
    for window in run("xdotool", "search", "--sync", "--onlyvisible", "--class", "rova-recorder").split():
        if "=" in run("xprop", "-id", window, "_XEMBED_INFO"):
            geometry = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", window).split())
            return (int(geometry["X"]) + int(geometry["WIDTH"]) // 2,
                    int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2)
    raise AssertionError("the icon is not in the tray")


def open_icon_menu(process, app, icon):
    """Right-clicks the icon and returns the menu's entry "Info" once the menu is on the bus."""
    click_at(*icon, button=3)
    return wait_for(while_running(process, lambda: find(app, "menu item", "Info")), "the tray icon's menu",
                    processes=[process])


def main():
    session = Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        session.start_tray()
        beside = os.path.dirname(program)
        rip_settings = os.path.join(beside, "tmp.rova")
        with open(rip_settings, "w") as settings:
            settings.write("[CD]\n")
        process, app, _, log = run_program(session, program, session.make("recordings"))

        frame = find(app, "frame", " Rova Recorder 2.1 ")
        click(find(app, "push button", "Menü"))
        click(wait_for(lambda: find(app, "menu item", "Ins Tray minimieren"), "the window menu"))
        wait_for(lambda: gone(frame), "the window to leave the screen")
        icon = tray_icon(session)

        click(open_icon_menu(process, app, icon))
        ok = wait_for(while_running(process, lambda: find(app, "push button", "OK")), "the Info message",
                      processes=[process])
        press(ok)
        wait_for(while_running(process, lambda: gone(ok)), "the Info message to close", processes=[process])
        # Still there, still in the tray: its menu opens again.
        open_icon_menu(process, app, icon)
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        wait_for(while_running(process, lambda: find(app, "menu item", "Info") is None), "the menu to close",
                 processes=[process])
        if not gone(frame):
            raise AssertionError("the window left the tray")

        process.terminate()
        if process.wait(DEADLINE) != 0:
            raise AssertionError("the program ended with status %d" % process.returncode)
        if not os.path.exists(os.path.join(beside, "RecConfig.xml")):
            raise AssertionError("RecConfig.xml was not written")
        if os.path.exists(rip_settings):
            raise AssertionError("tmp.rova was left behind")
        print("Info answered in the tray; ended there with its shutdown", *log)
    finally:
        session.close()
        subprocess.run(["rm", "-rf", session.folder])


if __name__ == "__main__":
    main()
