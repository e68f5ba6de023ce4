#!/usr/bin/python3
"""The window menu as a screen reader meets it: under Xvfb, on a private session bus with the
accessibility bus, the "Menü" button is on the bus by its name, Alt+M opens the menu, and arrowing
through it announces each entry a user can choose (focus events, as Qt reports open menus).

Usage: window_menu_through_accessibility.py PROGRAM
"""
import os
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as e2e  # noqa: E402

# Record, Stop and Pause are disabled while nothing runs; the keys pass over them.
EXPECTED = ["Ins Tray minimieren", "Immer im Vordergrund", "Hinweise am Mauszeiger", "Full-Duplex Check", "Info"]


class Announcements:
    """The menu entries the screen reader was told of, in order; the listener adds them on the main
    loop, the thread that presses the keys waits for them."""

    def __init__(self):
        self.names = []
        self.changed = threading.Condition()

    def add(self, name):
        with self.changed:
            self.names.append(name)
            self.changed.notify_all()

    def within(self, count, seconds):
        with self.changed:
            return self.changed.wait_for(lambda: len(self.names) >= count, timeout=seconds)


def main():
    session = e2e.Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        process, app, _, log = e2e.run_program(session, program, session.make("recordings"))
        e2e.wait_for(lambda: e2e.find(app, "push button", "Menü"), "the Menü button")

        import pyatspi
        from gi.repository import GLib
        announced = Announcements()

        def on_focus(event):
            try:
                if event.detail1 == 1 and event.source.getRoleName() == "menu item":
                    announced.add(event.source.name)
            except Exception:  # the item may be gone already
                pass

        def drive():
            try:
                # The menu opens with no entry chosen; the first Down chooses the first. Until the
                # window is mapped, has the focus and the menu is up, the keys are tried again.
                for _ in range(10):
                    e2e.focus_main_window()
                    e2e.key("alt+m")
                    e2e.key("Down")
                    if announced.within(1, 2):
                        break
                    e2e.key("Escape")
                for count in range(2, len(EXPECTED) + 1):
                    e2e.key("Down")
                    announced.within(count, 10)
                e2e.key("Escape")
            finally:
                GLib.idle_add(pyatspi.Registry.stop)

        pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
        threading.Thread(target=drive).start()
        pyatspi.Registry.start()

        # Each entry once, in menu order (an item may announce itself twice as the menu opens).
        names = announced.names
        heard = [name for i, name in enumerate(names) if i == 0 or names[i - 1] != name]
        if heard != EXPECTED:
            raise AssertionError("menu announced %r, expected %r" % (heard, EXPECTED))
        print("menu read:", " | ".join(heard), *log)
        process.terminate()
        if process.wait(e2e.DEADLINE) != 0:
            raise AssertionError("the program ended with status %d" % process.returncode)
    finally:
        session.close()
        subprocess.run(["rm", "-rf", session.folder])


if __name__ == "__main__":
    main()
