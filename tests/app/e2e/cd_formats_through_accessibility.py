#!/usr/bin/python3
"""The CD page's formats beyond the classic ones, driven as a screen reader drives the window: under
Xvfb, on a private D-Bus session bus with the accessibility bus, ripping a generated disc image.
Chooses FLAC (its compression control at 5), rips a track with the ReplayGain box ticked and
checks the file with flac and metaflac; chooses OPUS (its bit rate at 128 kbit/s), clears the box and
rips another track, which opusinfo must pass without R128 gains; started again, the program must
come back with OPUS chosen and the box cleared.

Usage: cd_formats_through_accessibility.py PROGRAM
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (Session, end_program, find, find_first, open_cd_page, prepare_cd_rips,  # noqa: E402
                             press, sensitive, toggle_row, wait_for)


def checked(node):
    import pyatspi
    return node.getState().contains(pyatspi.STATE_CHECKED)


def format_group(app):
    """The CD page's format choice (its caption names the chosen format)."""
    return wait_for(lambda: find_first(app, lambda node: node.getRoleName() in ("panel", "filler") and
                                       node.name.startswith("Ripp- Format")), "the CD page's format choice")


def choose_rip_format(app, name):
    button = find(format_group(app), "radio button", name)
    press(button)
    wait_for(lambda: checked(button), name + " to be chosen on the CD page")


def rip_row(session, app, grid, start, row, path, target):
    toggle_row(session, grid, row)
    press(start)
    wait_for(lambda: os.path.exists(path), os.path.basename(path), folders=[target])
    wait_for(lambda: sensitive(start), "the rip to end")


def main():
    session = Session()
    try:
        program, target = prepare_cd_rips(session, sys.argv[1], [3, 3])
        process, app, grid, start, log = open_cd_page(session, program, target)
        replay_gain = find(app, "check box", "ReplayGain-Werte schreiben")
        if replay_gain is None or not checked(replay_gain):
            raise AssertionError("the ReplayGain box is missing or not ticked at first")

        choose_rip_format(app, "FLAC")
        level = wait_for(lambda: find(format_group(app), "spin button", "FLAC Kompression"), "the FLAC compression control")
        if level.queryValue().currentValue != 5:
            raise AssertionError("FLAC compression starts at %s" % level.queryValue().currentValue)
        flac = os.path.join(target, "01 Titel.flac")
        rip_row(session, app, grid, start, 0, flac, target)
        subprocess.run(["flac", "-t", "-s", flac], check=True)
        tags = subprocess.run(["metaflac", "--export-tags-to=-", flac], capture_output=True, text=True,
                              check=True).stdout
        gains = [line for line in tags.splitlines() if line.startswith("REPLAYGAIN_")]
        if len(gains) != 4:
            raise AssertionError("FLAC rip without its four ReplayGain values:\n" + tags)
        print("flac:", ", ".join(gains))

        choose_rip_format(app, "OPUS")
        # A combo box speaks its current text as its name: the Opus bit rate follows MP3's.
        opus_rate = [node for node in format_group(app) if node is not None and node.getRoleName() == "combo box"][-1]
        if opus_rate.name != "128":
            raise AssertionError("the Opus bit rate starts at %s kbit/s" % opus_rate.name)
        press(replay_gain)
        wait_for(lambda: not checked(replay_gain), "the ReplayGain box to be cleared")
        opus = os.path.join(target, "02 Titel.opus")
        rip_row(session, app, grid, start, 1, opus, target)
        info = subprocess.run(["opusinfo", opus], capture_output=True, text=True, check=True).stdout
        if "R128_" in info:
            raise AssertionError("the box was cleared, yet the Opus file has R128 gains:\n" + info)
        print("opus: opusinfo clean, no R128 gains", *log)
        end_program(process)

        process, app, grid, start, log = open_cd_page(session, program, target)
        opus_choice = find(format_group(app), "radio button", "OPUS")
        wait_for(lambda: checked(opus_choice), "OPUS to be chosen again")
        if checked(find(app, "check box", "ReplayGain-Werte schreiben")):
            raise AssertionError("the cleared ReplayGain box came back ticked")
        print("started again: OPUS chosen, ReplayGain box cleared", *log)
        end_program(process)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
