#!/usr/bin/python3
"""The built window program taking album data and the front cover from local stand-ins for
MusicBrainz and the Cover Art Archive, as a screen reader drives it: MusicBrainz chosen as the
source, GO, two releases offered in the choice dialog, the second chosen; the fields and titles
then hold that release's data, the cover shows beside them, and a rip carries the cover in its file
(read by ffprobe and mutagen) and saves it beside the file. Until the lookup the program has loaded
no network library (nor the keyring's); the lookup loads the web library.

Usage: musicbrainz_cover_through_accessibility.py PROGRAM
"""
import base64
import hashlib
import http.server
import json
import os
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "support"))
from desktop_session import (Session, choose, click, click_at, end_program, find, find_first,  # noqa: E402
                             mapped_libraries, open_cd_page, prepare_cd_rips, press, sensitive, toggle_row, track_cell, wait_for)
from front_cover import pictures  # noqa: E402

NETWORK_LIBRARIES = ["librovaweb.so", "libQt6Network.so", "librovasecret.so", "libsecret-1.so", "libgio-2.0.so"]
FIRST_ID = "11111111-2222-4333-8444-555555555555"
SECOND_ID = "66666666-7777-4888-9999-000000000000"
def disc_id(starts, lead_out):
    """The MusicBrainz disc id from its published definition: SHA-1 over the table of contents in
    hexadecimal, base64 with "._-"."""
    toc = "%02X%02X" % (1, len(starts)) + "".join(
        "%08X" % (lead_out if i == 0 else starts[i - 1] if i <= len(starts) else 0) for i in range(100))
    digest = base64.b64encode(hashlib.sha1(toc.encode()).digest()).decode()
    return digest.replace("+", ".").replace("/", "_").replace("=", "-")


def release(mbid, title, titles):
    return {"id": mbid, "title": title, "date": "2009-04-01", "country": "DE",
            "artist-credit": [{"name": "Die Band", "joinphrase": ""}],
            "media": [{"position": 1, "discs": [{"id": DISC_ID}],
                       "tracks": [{"position": n, "title": t, "recording": {"title": t}}
                                  for n, t in enumerate(titles, 1)]}]}


# The disc below: tracks of 2 and 3 seconds from sector 150 on.
DISC_ID = disc_id([150, 300], 525)


class StandIns(http.server.BaseHTTPRequestHandler):
    """MusicBrainz's discid lookup, and the archive's front cover behind a redirect, as they answer."""
    requests = []
    cover = b""

    def do_GET(self):
        StandIns.requests.append(self.path)
        if self.path == "/ws/2/discid/%s?inc=artists+recordings&fmt=json" % DISC_ID:
            self.answer(200, json.dumps({"id": DISC_ID, "releases": [
                release(FIRST_ID, "Erstausgabe", ["Eins", "Zwei"]),
                release(SECOND_ID, "Neuausgabe", ["Anfang", "Ende"])]}).encode(), "application/json")
        elif self.path == "/release/%s/front" % SECOND_ID:
            self.send_response(307)
            self.send_header("Location", "/images/front.jpg")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif self.path == "/images/front.jpg":
            self.answer(200, StandIns.cover, "image/jpeg")
        else:
            self.answer(404, b"Not Found", "text/plain")

    def answer(self, status, body, kind):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


def find_showing(node, role, name):
    """As find, among the objects on the screen: the record page has fields of the same names."""
    import pyatspi
    return find_first(node, lambda n: n.getRoleName() == role and n.name == name and
                      n.getState().contains(pyatspi.STATE_SHOWING))


def text_of(node):
    return node.queryText().getText(0, -1)


def main():
    # 48x48 pixels of noise as ffmpeg writes a JPEG.
    StandIns.cover = subprocess.run(["ffmpeg", "-v", "error", "-f", "lavfi", "-i", "nullsrc=s=48x48,geq=random(1)*255:128:128",
                                     "-frames:v", "1", "-f", "image2pipe", "-c:v", "mjpeg", "-"],
                                    capture_output=True, check=True).stdout
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), StandIns)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = "http://127.0.0.1:%d" % server.server_port
    session = Session()
    try:
        program, target = prepare_cd_rips(session, sys.argv[1], [2, 3])
        process, app, grid, start, log = open_cd_page(
            session, program, target, env={"ROVA_MUSICBRAINZ_URL": base, "ROVA_COVERARTARCHIVE_URL": base})
        loaded = mapped_libraries(process, NETWORK_LIBRARIES)
        if loaded:
            raise AssertionError("loaded before any lookup: %r" % loaded)

        # On the bus a combo box is named by its current entry.
        choose(find(app, "combo box", "FreeDB"), "MusicBrainz")
        # A click returns at once, while the lookup waits on the message box it opens.
        click(find(app, "push button", "GO"))
        press(wait_for(lambda: find(app, "push button", "OK"), "the note that several releases are known"))
        dialog = wait_for(lambda: find(app, "dialog", " CD Ripper "), "the choice dialog")
        second = wait_for(lambda: find_first(dialog, lambda n: n.getRoleName() == "list item" and
                                             n.name == "Die Band / Neuausgabe (2009-04-01, DE)"), "the second release")
        import pyatspi
        box = second.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        click_at(box.x + box.width // 2, box.y + box.height // 2)
        subprocess.run(["xdotool", "key", "Return"], env=session.env, check=True)

        cover = wait_for(lambda: find_first(app, lambda n: n.name == "Cover" and n.description),
                         "the cover beside the album fields")
        if not cover.description.startswith("Titelbild der Veröffentlichung") or cover.getRoleName() != "image":
            raise AssertionError("the cover shows as %s: %r" % (cover.getRoleName(), cover.description))
        fields = {name: text_of(find_showing(app, "text", name)) for name in ("Album", "Künstler", "Jahr")}
        if fields != {"Album": "Neuausgabe", "Künstler": "Die Band", "Jahr": "2009"}:
            raise AssertionError("fields: %r" % fields)
        titles = [track_cell(grid, row, 0).name for row in range(2)]
        if titles[:2] != ["Anfang", "Ende"]:
            raise AssertionError("titles: %r" % titles)
        loaded = mapped_libraries(process, NETWORK_LIBRARIES)
        if loaded != ["librovaweb.so", "libQt6Network.so"]:
            raise AssertionError("loaded after the lookup: %r" % loaded)
        print("filled:", fields, titles[:2], "cover:", cover.description)

        toggle_row(session, grid, 0)
        press(start)
        ripped = os.path.join(target, "01 Anfang.mp3")
        wait_for(lambda: os.path.exists(ripped) and sensitive(start), "the rip to end", folders=[target])
        probed = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=codec_name:stream_disposition="
                                 "attached_pic", "-of", "csv=p=0", ripped], capture_output=True, text=True, check=True)
        if "mjpeg,1" not in probed.stdout.split():
            raise AssertionError("ffprobe finds no attached picture: %r" % probed.stdout)
        found = pictures(ripped)
        if [(kind, mime, data) for kind, mime, _, _, data in found] != [(3, "image/jpeg", StandIns.cover)]:
            raise AssertionError("mutagen finds %r" % [(kind, mime, len(data)) for kind, mime, _, _, data in found])
        with open(os.path.join(target, "cover.jpg"), "rb") as saved:
            if saved.read() != StandIns.cover:
                raise AssertionError("cover.jpg is not the archive's image")
        print("ripped:", sorted(os.listdir(target)), "requests:", StandIns.requests, *log)
        end_program(process)
    finally:
        session.finish()
        server.shutdown()


if __name__ == "__main__":
    main()
