#!/usr/bin/python3
"""The built window program ripping a generated disc image with "Mit AccurateRip prüfen" on (as it
starts), against a stand-in AccurateRip database that knows this rip: as a screen reader finds it,
each row's AccurateRip cell says "genau, Vertrauen 9" and one message says all tracks are accurate.

The stand-in answers any dBAR request with the ids the request names and this disc's checksums: the
disc ids themselves are the verification tests' matter.

Usage: accuraterip_through_accessibility.py PROGRAM
"""
import http.server
import os
import re
import struct
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from desktop_session import (BYTES_PER_FRAME, FRAMES_PER_SECOND, Session, end_program, find,  # noqa: E402
                             find_first, keep_rip_folder, press, run_program, sensitive, toggle_row, track_cell,
                             wait_for, write_disc)

SECONDS = [2, 3]
CONFIDENCE = 9
EDGE_SKIP = 5 * 588  # samples left out at the disc's start and end


def accuraterip_v1(disc_bin, seconds):
    """Each track's AccurateRip v1 checksum: every stereo sample as one little-endian word, times its
    place in the track from 1; the first track leaves out its first 2939 samples, the last its last 2940."""
    with open(disc_bin, "rb") as image:
        audio = image.read()
    sums, start = [], 0
    for number, length in enumerate(seconds, 1):
        end = start + int(length * FRAMES_PER_SECOND) * BYTES_PER_FRAME
        words = [word for (word,) in struct.iter_unpack("<I", audio[start:end])]
        start = end
        first = EDGE_SKIP - 1 if number == 1 else 0
        last = len(words) - EDGE_SKIP if number == len(seconds) else len(words)
        sums.append(sum(words[i] * (i + 1) for i in range(first, last)) & 0xFFFFFFFF)
    return sums


class Database(http.server.BaseHTTPRequestHandler):
    checksums = []
    requests = []

    def do_GET(self):
        Database.requests.append(self.path)
        match = re.search(r"/dBAR-(\d{3})-([0-9a-f]{8})-([0-9a-f]{8})-([0-9a-f]{8})\.bin$", self.path)
        if not match:
            self.send_error(404)
            return
        body = struct.pack("<BIII", len(self.checksums), *(int(match.group(n), 16) for n in (2, 3, 4)))
        body += b"".join(struct.pack("<BII", CONFIDENCE, crc, 0) for crc in self.checksums)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


def main():
    session = Session()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Database)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        program = session.private_copy(os.path.abspath(sys.argv[1]))
        os.environ.update({k: session.env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        disc = session.make("disc")
        session.env["ROVA_CD_IMAGES"] = write_disc(disc, SECONDS)
        Database.checksums = accuraterip_v1(os.path.join(disc, "disc.bin"), SECONDS)
        target = session.make("rips")
        keep_rip_folder(program, target)
        process, app, _, log = run_program(
            session, program, target,
            env={"ROVA_ACCURATERIP_URL": "http://127.0.0.1:%d/accuraterip" % server.server_address[1]})
        press(wait_for(lambda: find(app, "page tab", " CD Ripper"), "the CD Ripper page"))
        option = wait_for(lambda: find(app, "check box", "Mit AccurateRip prüfen"), "the AccurateRip option")
        import pyatspi
        if not option.getState().contains(pyatspi.STATE_CHECKED):
            raise AssertionError("Mit AccurateRip prüfen is not on at the first start")
        grid = wait_for(lambda: find(app, "tree", "CD Titel"), "the track list")
        start = find(app, "push button", "Start Rip.")
        wait_for(lambda: sensitive(start), "Start Rip to become available")
        for row in range(len(SECONDS)):
            toggle_row(session, grid, row)
        press(start)

        summary = "Alle %d Titel sind genau (AccurateRip)." % len(SECONDS)
        message = wait_for(lambda: find_first(app, lambda node: node.name == summary), "the summary message")
        spoken = [track_cell(grid, row, 3).name for row in range(len(SECONDS))]
        print("AccurateRip column:", spoken, "| message:", message.name, "| requests:", Database.requests)
        if spoken != ["genau, Vertrauen %d" % CONFIDENCE] * len(SECONDS):
            raise AssertionError("the AccurateRip column reads %s" % spoken)
        if len(Database.requests) != 1:
            raise AssertionError("the database was asked %d times" % len(Database.requests))
        ok = find(app, "push button", "OK")
        press(ok)
        wait_for(lambda: sensitive(start), "the rip to end")
        for name in ("01 Titel.mp3", "02 Titel.mp3", "Rip.log", "Rip.cue"):
            if not os.path.exists(os.path.join(target, name)):
                raise AssertionError("%s is missing beside the rip: %s" % (name, sorted(os.listdir(target))))
        print("beside the rip:", sorted(os.listdir(target)), *log)
        end_program(process)
    finally:
        server.shutdown()
        session.finish()


if __name__ == "__main__":
    main()
