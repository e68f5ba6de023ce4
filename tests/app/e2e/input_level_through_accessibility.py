#!/usr/bin/python3
"""Input lines and level on a device that records through the sound server, and the device list:
the window driven through the accessibility bus under Xvfb against a private PulseAudio playing a
tone into its null sink, whose monitor is the default source. The list offers the default device
and a file-backed capture PCM, not a PCM that can only play nor the system's converter plugins;
"Quelle" names the source, "Master" shows the source's volume set before the start, moving it sets
the source's volume (read with pactl) and a recording's level follows; "Volume" sets the default
output's volume.

Usage: input_level_through_accessibility.py PROGRAM
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import Session, end_program, find, press, record_wav_seconds, run_program, wait_for  # noqa: E402

FILE_DEVICE = "Rova Datei-Aufnahme"
PLAYBACK_ONLY = "Rova Nur Wiedergabe"
MONITOR = "Wiedergabe von Null Output"
TONE_AMPLITUDE = 0.5


def input_lists(app):
    """The Record page's list of devices and list of input lines ("Quelle")."""
    panel = find(app, "panel", "Eingang")
    combos = [child for child in panel if child.getRoleName() == "combo box"]
    return combos[0], combos[1]


def combo_entries(combo):
    return [entry.name for entry in combo[0]] if combo.childCount else []


def volume_percent(pactl_answer):
    """The first channel's percentage in pactl's get-source-volume / get-sink-volume answer."""
    return int(re.search(r"(\d+)%", pactl_answer).group(1))


def set_value(slider, value):
    slider.queryValue().currentValue = value


def maximum_amplitude(path):
    stats = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True).stderr
    return next(float(line.split(":")[1]) for line in stats.splitlines() if line.startswith("Maximum amplitude"))


def main():
    session = Session()
    try:
        session.add_alsa_devices(capture=[("rova_file", FILE_DEVICE, session.tone_file())],
                                 playback_only=[("rova_speakers", PLAYBACK_ONLY)])
        session.pactl("set-source-volume", "rova_null.monitor", "40%")
        program, target = session.prepare_recording(sys.argv[1])
        process, app, _, log = run_program(session, program, target)
        if log:
            raise AssertionError("a message at start: %s" % log)
        press(find(app, "radio button", "WAVE"))

        devices, lines = input_lists(app)
        names = combo_entries(devices)
        print("devices:", names)
        if not names or names[0] != "Standard (PulseAudio)":
            raise AssertionError("the default device is not first: %s" % names)
        if FILE_DEVICE not in names or PLAYBACK_ONLY in names:
            raise AssertionError("the file-backed device must be listed, the playback-only one not: %s" % names)
        if any("Plugin" in name or "JACK" in name for name in names):
            raise AssertionError("converter plugins listed: %s" % names)

        wait_for(lambda: combo_entries(lines) == [MONITOR], "the source as the input line")
        master = find(app, "slider", "Master")
        wait_for(lambda: master.queryValue().currentValue == 40, "Master to show the source's volume of 40 %")

        set_value(master, 50)
        wait_for(lambda: volume_percent(session.pactl("get-source-volume", "rova_null.monitor")) == 50,
                 "the source's volume to follow Master")
        amplitude = maximum_amplitude(record_wav_seconds(app, target, "Halb", 2))
        # The server's volume scale is cubic: 50 % lets an eighth of the amplitude through.
        print("recorded at Master 50: maximum amplitude %.4f" % amplitude)
        if not 0.5 * TONE_AMPLITUDE ** 3 <= amplitude / TONE_AMPLITUDE <= 2 * 0.5 ** 3:
            raise AssertionError("the recording does not follow Master: maximum amplitude %.4f" % amplitude)

        volume = find(app, "slider", "Volume")
        set_value(volume, 51)  # of 255
        wait_for(lambda: volume_percent(session.pactl("get-sink-volume", "rova_null")) == 20,
                 "the default output's volume to follow Volume")
        end_program(process)
    finally:
        session.finish()


if __name__ == "__main__":
    main()
