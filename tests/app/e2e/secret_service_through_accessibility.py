#!/usr/bin/python3
"""The proxy password's keyring never holds up the window: under Xvfb, on a private session bus with
the accessibility bus, a Secret Service that takes every call and never answers (as a hung keyring
daemon does) stands in for the keyring. The program starts with a settings file of an earlier
version, whose password it moves to the keyring when it ends: ended with SIGTERM, it gives up on the
keyring within its deadline, says once that the password lasts for this session only, and writes
RecConfig.xml (without the old password element).

Usage: secret_service_through_accessibility.py PROGRAM
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, find, gone, press, run_program, wait_for  # noqa: E402

STAND_IN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support",
                        "silent_secret_service.py")
# The program's own deadline for the keyring, and room for a loaded machine beside it.
KEYRING_DEADLINE = 5.0
SLACK = 30.0

# "Pässwort1" in the scrambled form earlier versions wrote.
LEGACY_SETTINGS = ('<?xml version="1.0" encoding="iso-8859-1"?>\r\n<Configuration>\r\n  <RovaRecorder>\r\n'
                   '    <kljuc>028b0512250a115563</kljuc>\r\n  </RovaRecorder>\r\n</Configuration>\r\n')


def main():
    session = Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        settings = os.path.join(os.path.dirname(program), "RecConfig.xml")
        with open(settings, "w", newline="") as file:
            file.write(LEGACY_SETTINGS)
        keyring = session.spawn(["/usr/bin/python3", STAND_IN], stdout=subprocess.PIPE, text=True)
        if keyring.stdout.readline().strip() != "ready":
            raise AssertionError("the silent Secret Service did not start")
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        process, app, _, log = run_program(session, program, session.make("recordings"))

        process.terminate()
        asked = time.monotonic()
        ok = wait_for(lambda: find(app, "push button", "OK"), "the message that the keyring did not answer",
                      timeout=KEYRING_DEADLINE + SLACK, processes=[process])
        waited = time.monotonic() - asked
        texts = _texts(_window_of(ok))
        if not any(text.startswith("Das Proxy-Passwort kann nicht gespeichert werden") for text in texts):
            raise AssertionError("unexpected message: %r" % texts)
        press(ok)
        wait_for(lambda: gone(ok), "the message to close", timeout=SLACK)
        wait_for(lambda: process.poll() is not None, "the program to end", timeout=SLACK, processes=[process])
        if process.returncode != 0:
            raise AssertionError("the program ended with status %d" % process.returncode)
        with open(settings, encoding="latin-1") as file:
            written = file.read()
        if "<kljuc>" in written or "wort1" in written:
            raise AssertionError("the password went into the settings file:\n" + written)
        if "<cbUseProxy_Checked>" not in written:
            raise AssertionError("the settings were not written:\n" + written)
        print("keyring given up after %.1f s, settings written" % waited, *log)
    finally:
        session.close()
        subprocess.run(["rm", "-rf", session.folder])


def _window_of(node):
    """The top-level window that holds `node`."""
    while node.parent is not None and node.parent.getRoleName() != "application":
        node = node.parent
    return node


def _texts(node, depth=0):
    """The names and descriptions below `node` (a message box's text is one of them)."""
    found = []
    if node is None or depth > 10:
        return found
    try:
        for child in node:
            found += [child.name, child.description]
            found += _texts(child, depth + 1)
    except Exception:  # objects vanish while the tree is walked
        pass
    return found


if __name__ == "__main__":
    main()
