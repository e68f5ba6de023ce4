#!/usr/bin/python3
"""The window on small screens as a user meets it: under Xvfb on a 1024x600 screen, and at scale
factor 2 on a 1280x900 screen, the main window is wholly on the screen, and on both pages every
button a screen reader finds is inside the screen and the window; one that lies in a page's
scrolling part comes into view when the page is scrolled (through its scroll bar on the bus).

Usage: window_fit_through_accessibility.py PROGRAM [SCREEN SCALE]
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import desktop_session as e2e  # noqa: E402

SCREENS = [("1024x600", "1"), ("1280x900", "2")]
# Each page by its tab and a button only it shows.
PAGES = [("Record", "Record"), ("CD Ripper", "Start Rip.")]


def window_on_x(session):
    """The main window's rectangle as the X server has it, in the screen's pixels."""
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Rova Recorder 2.1"], env=session.env,
                         capture_output=True, text=True).stdout.split()
    for window in ids:
        info = subprocess.run(["xwininfo", "-id", window], env=session.env, capture_output=True, text=True).stdout
        numbers = {key: int(value) for key, value in
                   re.findall(r"(Absolute upper-left X|Absolute upper-left Y|Width|Height):\s+(-?\d+)", info)}
        if numbers.get("Width", 0) > 200:
            return (numbers["Absolute upper-left X"], numbers["Absolute upper-left Y"], numbers["Width"],
                    numbers["Height"])
    raise AssertionError("the main window is not on the X server")


def inside(inner, outer):
    x, y, w, h = inner
    ox, oy, ow, oh = outer
    return w > 0 and h > 0 and x >= ox and y >= oy and x + w <= ox + ow and y + h <= oy + oh


class Geometry:
    """Rectangles from the bus in the screen's pixels (Qt may report them unscaled)."""

    def __init__(self, frame, on_x):
        import pyatspi
        self.pyatspi = pyatspi
        extents = frame.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        self.ratio = on_x[2] / extents.width

    def of(self, node):
        e = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return tuple(round(v * self.ratio) for v in (e.x, e.y, e.width, e.height))


def showing(node, role):
    import pyatspi
    found = []

    def walk(current, depth=0):
        if current is None or depth > 40:
            return
        state = current.getState()
        if not state.contains(pyatspi.STATE_SHOWING):
            return
        if current.getRoleName() == role:
            found.append(current)
        for child in current:
            walk(child, depth + 1)

    walk(node)
    return found


def scroll_positions(scroll_bar):
    """Moves the bar through its whole range in steps of half its page; yields after each step."""
    value = scroll_bar.queryValue()
    low, high = int(value.minimumValue), int(value.maximumValue)
    step = max(10, (high - low) // 8)
    for position in list(range(low, high, step)) + [high]:
        value.currentValue = position
        yield position


def check_page(app, frame, geometry, screen, page, report):
    page, own_button = page
    tab = e2e.wait_for(lambda: e2e.find_first(app, lambda n: n.getRoleName() == "page tab" and n.name.strip() == page),
                       "the tab " + page)
    e2e.press(tab)
    e2e.wait_for(lambda: any(b.name == own_button for b in showing(frame, "push button")), "the page " + page)
    window = geometry.of(frame)
    area = tuple(window) if inside(window, screen) else None
    if area is None:
        raise AssertionError("%s: window %r not inside the screen %r" % (page, window, screen))
    buttons = {id(b): b for b in showing(frame, "push button")}
    seen = {}

    def look():
        for key, button in buttons.items():
            if key not in seen and inside(geometry.of(button), area):
                seen[key] = button.name

    look()
    # The vertical bars (taller than wide): the pages scroll up and down, never sideways.
    bars = [bar for bar in showing(frame, "scroll bar") if geometry.of(bar)[3] > geometry.of(bar)[2]]
    for bar in bars:
        # The program scrolls while it answers the call, before it answers the next question.
        for _ in scroll_positions(bar):
            look()
    missing = [b.name or b.getRoleName() for k, b in buttons.items() if k not in seen]
    if missing:
        raise AssertionError("%s: buttons never wholly on the screen: %r" % (page, missing))
    report.append("%s: %d buttons, %d scroll bars" % (page, len(buttons), len(bars)))


def check_screen(program, size, scale):
    session = e2e.Session(screen=size)
    try:
        copy = session.private_copy(program)
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        process, app, _, log = e2e.run_program(session, copy, session.make("recordings"), env={"QT_SCALE_FACTOR": scale})
        frame = e2e.find(app, "frame", " Rova Recorder 2.1 ")
        width, height = (int(n) for n in size.split("x"))
        screen = (0, 0, width, height)
        on_x = window_on_x(session)
        if not inside(on_x, screen):
            raise AssertionError("window %r not inside the %s screen" % (on_x, size))
        geometry = Geometry(frame, on_x)
        report = []
        for page in PAGES:
            check_page(app, frame, geometry, screen, page, report)
        print("%s at scale %s: window %r;" % (size, scale, on_x), "; ".join(report), *log)
        e2e.end_program(process)
    finally:
        session.close()
        subprocess.run(["rm", "-rf", session.folder])


def main():
    program = os.path.abspath(sys.argv[1])
    if len(sys.argv) > 2:
        check_screen(program, sys.argv[2], sys.argv[3])
        return
    # Each screen in a process of its own: the accessibility registry stays with the first bus.
    for size, scale in SCREENS:
        subprocess.run([sys.executable, os.path.abspath(__file__), program, size, scale], check=True)


if __name__ == "__main__":
    main()
