#!/usr/bin/python3
"""The pictures mutagen finds in an MP3, FLAC, Ogg Vorbis or Opus file we wrote.

As a program: one line per picture, "type=N mime=M size=WxH bytes=SHA1" (size 0x0 where the format
does not tell, as ID3's APIC frame)."""
import base64
import hashlib
import sys

import mutagen
import mutagen.flac
import mutagen.id3


def pictures(path):
    """(type, mime, width, height, data) of each picture in the file."""
    audio = mutagen.File(path)
    if isinstance(audio, mutagen.flac.FLAC):
        return [(p.type, p.mime, p.width, p.height, p.data) for p in audio.pictures]
    if isinstance(audio.tags, mutagen.id3.ID3):
        return [(f.type, f.mime, 0, 0, f.data) for f in audio.tags.getall('APIC')]
    found = []
    for block in audio.tags.get('metadata_block_picture', []) if audio.tags else []:
        p = mutagen.flac.Picture(base64.b64decode(block))
        found.append((p.type, p.mime, p.width, p.height, p.data))
    return found


def main():
    for kind, mime, width, height, data in pictures(sys.argv[1]):
        print(f'type={int(kind)} mime={mime} size={width}x{height} bytes={hashlib.sha1(data).hexdigest()}')


if __name__ == '__main__':
    main()
