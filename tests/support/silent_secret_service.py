#!/usr/bin/python3
"""A Secret Service that never answers, as a keyring daemon that hangs: it owns
org.freedesktop.secrets on the session bus and takes every call made to it without ever replying.
Prints "ready" once the name is its own; runs until it is ended.
"""
import sys

from gi.repository import Gio, GLib


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    held = []  # a call dropped unanswered would get an error reply from the library

    def swallow(_connection, message, incoming):
        if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
            held.append(message)
            return None
        return message

    bus.add_filter(swallow)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", ("org.freedesktop.secrets", 4)), None, Gio.DBusCallFlags.NONE, -1, None)
    if reply.unpack()[0] != 1:
        sys.exit("org.freedesktop.secrets is taken")
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
