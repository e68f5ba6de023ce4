#!/usr/bin/python3
"""The window as a keyboard and screen-reader user meets it: under Xvfb, on a private session bus
with the accessibility bus, against a private PulseAudio playing a tone. Typing "a:b" into the title
keeps "ab" and tells of the colon without a box; the Pause button is read as "Weiter" while paused;
Tab reaches the folder field and its "…" button, and keys open the folder dialog, which a user
cancels or in which a user chooses a folder.

Usage: keyboard_through_accessibility.py PROGRAM
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as e2e  # noqa: E402

FOLDER_DIALOG = "Zielverzeichnis wählen"


def focused(app):
    """The control that has the keyboard focus, or None."""
    import pyatspi
    return e2e.find_first(app, lambda node: node.getState().contains(pyatspi.STATE_FOCUSED)
                          and node.getRoleName() not in ("frame", "page tab list", "page tab", "filler"))


def focus(app, node):
    """Clicks into `node` and waits until it has the keyboard focus."""
    e2e.click(node)
    e2e.wait_for(lambda: e2e.same(focused(app), node), "the focus on " + node.name)


def tab_to(app, node, most=40):
    """Presses Tab until `node` has the focus, at most `most` times."""
    for _ in range(most):
        if e2e.same(focused(app), node):
            return
        before = focused(app)
        e2e.key("Tab")
        e2e.wait_for(lambda: not e2e.same(focused(app), before), "the focus to move on")
    if not e2e.same(focused(app), node):
        raise AssertionError("Tab did not reach %s" % node.name)


def text_of(node):
    return node.queryText().getText(0, -1)


def check_typing_goes_on(app):
    title = e2e.find(app, "text", "Titel")
    focus(app, title)
    e2e.type_keys("a:b")
    e2e.wait_for(lambda: text_of(title) == "ab", "the title to read \"ab\"")
    e2e.wait_for(lambda: e2e.find_first(app, lambda node: node.getRoleName() == "tool tip"
                                        and node.name.startswith("Folgenden Zeichen")), "the note at the title")
    if e2e.find(app, "push button", "OK") is not None:
        raise AssertionError("the refused colon opened a message box")
    e2e.type_into(title, "")


def check_pause_name(app, record_button):
    e2e.press(record_button)
    pause = e2e.find(app, "push button", "Pause")
    e2e.wait_for(lambda: e2e.sensitive(pause), "Pause to become available")
    e2e.press(pause)
    e2e.wait_for(lambda: pause.name == "Weiter", "the paused button to be read as \"Weiter\"")
    e2e.press(pause)
    e2e.wait_for(lambda: pause.name == "Pause", "the button to be read as \"Pause\" again")
    e2e.press(e2e.find(app, "push button", "Stop"))
    e2e.wait_for(lambda: e2e.sensitive(record_button), "Record to become available again")


def open_folder_dialog(app, keys):
    e2e.key(keys)
    return e2e.wait_for(lambda: e2e.find(app, "dialog", FOLDER_DIALOG), "the folder dialog after " + keys)


def close_folder_dialog(app, dialog, keys, field):
    """Closes the dialog with `keys`; the keyboard is back in the folder field."""
    e2e.key(keys)
    e2e.wait_for(lambda: e2e.gone(dialog), "the folder dialog to close")

    def focus_returned():
        # Without a window manager nobody hands the keyboard back; the dialog's window may still be
        # going away when it is first given, so it is given again at each event until it is there.
        if e2e.same(focused(app), field):
            return True
        e2e.focus_main_window()
        return False
    e2e.wait_for(focus_returned, "the focus back in the folder field")


def check_folder_by_keyboard(session, app, target):
    field = e2e.find(app, "text", "Zielverzeichnis")
    focus(app, e2e.find(app, "text", "Titel"))
    tab_to(app, field)
    for keys in ("Return", "space"):
        close_folder_dialog(app, open_folder_dialog(app, keys), "Escape", field)
        if text_of(field) != target + "/":
            raise AssertionError("a cancelled dialog changed the folder to %r" % text_of(field))
    chosen = session.make("chosen")
    dialog = open_folder_dialog(app, "alt+Down")
    e2e.type_keys(chosen)
    close_folder_dialog(app, dialog, "Return", field)
    e2e.wait_for(lambda: text_of(field) == chosen + "/", "the chosen folder in the field")
    button = e2e.find(field, "push button", "Ordner wählen")
    tab_to(app, button, most=1)
    close_folder_dialog(app, open_folder_dialog(app, "space"), "Escape", button)


def main():
    session = e2e.Session()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        session.play_tone()
        target = session.make("recordings")
        process, app, record_button, log = e2e.run_program(session, program, target)
        check_typing_goes_on(app)
        check_pause_name(app, record_button)
        check_folder_by_keyboard(session, app, target)
        print("keyboard and names: typing goes on past a refused key, Pause reads Weiter, folder by keys", *log)
        e2e.end_program(process)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
