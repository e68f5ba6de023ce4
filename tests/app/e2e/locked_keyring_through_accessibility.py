#!/usr/bin/python3
"""A locked keyring never keeps the window from appearing: under Xvfb, on a private session bus with
the accessibility bus, GNOME Keyring holds the program's proxy password in a locked login keyring.
The settings switch the proxy on, so the program asks for the password at start and the keyring
asks for its own (its prompt opens); the window is on the accessibility
bus within seconds all the same, while the prompt waits, its password field still empty; and
ended while the prompt still waits, it ends and writes its settings file.

Usage: locked_keyring_through_accessibility.py PROGRAM
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, find, press, run_program, wait_for  # noqa: E402

KEYRING_PASSWORD = "Schlüssel"
PROXY_PASSWORD = "Geh3im"
SCHEMA = "de.rova-recorder.ProxyPassword"
PROXY_SETTINGS = ('<?xml version="1.0" encoding="iso-8859-1"?>\r\n<Configuration>\r\n  <RovaRecorder>\r\n'
                  '    <cbUseProxy_Checked>TRUE</cbUseProxy_Checked>\r\n  </RovaRecorder>\r\n</Configuration>\r\n')
SECRETS = "org.freedesktop.secrets"


def call(bus, path, interface, method, args, reply):
    from gi.repository import Gio, GLib
    return bus.call_sync(SECRETS, path, interface, method, args, GLib.VariantType(reply), Gio.DBusCallFlags.NONE,
                         30000, None).unpack()


def start_locked_keyring(session, settings_file):
    """GNOME Keyring with a login keyring that holds the proxy password of `settings_file`, locked."""
    from gi.repository import Gio, GLib
    keyring = session.spawn(["gnome-keyring-daemon", "--foreground", "--components=secrets", "--unlock"],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    keyring.stdin.write(KEYRING_PASSWORD.encode())
    keyring.stdin.close()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    owner = {}
    watch = Gio.bus_watch_name_on_connection(bus, SECRETS, Gio.BusNameWatcherFlags.NONE,
                                             lambda *_: owner.setdefault("yes", True), None)
    loop = GLib.MainContext.default()
    deadline = time.monotonic() + 30
    while "yes" not in owner and time.monotonic() < deadline and keyring.poll() is None:
        loop.iteration(True)
    Gio.bus_unwatch_name(watch)
    if "yes" not in owner:
        raise AssertionError("GNOME Keyring did not start")
    service = "/org/freedesktop/secrets"
    _, secret_session = call(bus, service, "org.freedesktop.Secret.Service", "OpenSession",
                             GLib.Variant("(sv)", ("plain", GLib.Variant("s", ""))), "(vo)")
    (collection,) = call(bus, service, "org.freedesktop.Secret.Service", "ReadAlias", GLib.Variant("(s)", ("default",)),
                         "(o)")
    properties = {"org.freedesktop.Secret.Item.Label": GLib.Variant("s", "Rova Recorder: Proxy-Passwort"),
                  "org.freedesktop.Secret.Item.Attributes": GLib.Variant(
                      "a{ss}", {"xdg:schema": SCHEMA, "settings-file": settings_file})}
    secret = (secret_session, b"", PROXY_PASSWORD.encode(), "text/plain")
    call(bus, collection, "org.freedesktop.Secret.Collection", "CreateItem",
         GLib.Variant("(a{sv}(oayays)b)", (properties, secret, True)), "(oo)")
    call(bus, service, "org.freedesktop.Secret.Service", "Lock", GLib.Variant("(ao)", ([collection],)), "(aoo)")


def main():
    session = Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        settings = os.path.join(os.path.dirname(program), "RecConfig.xml")
        with open(settings, "w", newline="") as file:
            file.write(PROXY_SETTINGS)
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        start_locked_keyring(session, settings)

        import pyatspi
        desktop = pyatspi.Registry.getDesktop(0)
        started = time.monotonic()
        process, app, _, log = run_program(session, program, session.make("recordings"))
        shown = time.monotonic() - started
        prompter = wait_for(lambda: next((a for a in desktop if a is not None and a.name == "gcr-prompter"), None),
                            "the keyring's unlock prompt")
        wait_for(lambda: find(prompter, "password text", ""), "the prompt's password field")
        # Both at once: the window does not wait for the prompt.
        if process.poll() is not None:
            raise AssertionError("the program ended")
        # Three seconds on a quiet machine; the bound leaves room for a loaded one.
        if shown > 15.0:
            raise AssertionError("the window took %.1f s to appear" % shown)
        press(wait_for(lambda: find(app, "page tab", " CD Ripper"), "the CD Ripper page"))
        proxy_password = wait_for(lambda: find(app, "password text", "Passwort"), "the proxy password field")
        if proxy_password.queryText().characterCount != 0:
            raise AssertionError("the password field is filled before the keyring is unlocked")

        # Ended while the prompt still waits, the program does not wait for it either.
        print("window up after %.1f s with the unlock prompt open" % shown, *log)
        process.terminate()
        if process.wait(60) != 0:
            raise AssertionError("the program ended with status %d" % process.returncode)
        with open(settings, encoding="latin-1") as file:
            if "<txtProxyPort_Text>" not in file.read():
                raise AssertionError("the settings file was not written")
    finally:
        session.close()
        subprocess.run(["rm", "-rf", session.folder])


if __name__ == "__main__":
    main()
