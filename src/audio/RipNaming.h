#pragma once
// How a CD rip names, tags and lists its files; shared by the window's ripper and `rova rip`.
#include <string>
#include <vector>

#include "audio/OutputFormat.h"

namespace rova {

// "01 " … "09 ", then "10 ", "11 " …: the file name prefix and the track tag.
std::string RipTrackPrefix(int track);
// "01 Titel.mp3" for track 1, title "Titel", MP3.
std::string RipFileName(int track, const std::string& title, OutputFormat format);
// The comment every ripped file carries.
extern const char* const kRipComment;
// True when the text holds one of \ / : * ? " < > |, which no file name may contain.
bool HasForbiddenFileNameChar(const std::string& text);

// Vorbis quality for the quality setting 10 … 100: setting / 100, with 100 taken as 0.9.
float RipVorbisQuality(int setting);
// ARTIST, TITLE, ALBUM, TRACKNUMBER, DESCRIPTION and DATE in this order.
std::vector<std::string> RipVorbisComments(int track, const std::string& title, const std::string& artist,
                                           const std::string& album, const std::string& year);

// "MP3 Playlist Album Artist.m3u" (prefix by format), forbidden characters replaced by "-".
std::string RipPlaylistFileName(OutputFormat format, const std::string& album, const std::string& artist);
// The rip's log and cue sheet: "Album.log", "Album.cue"; "Rip.log" without an album. Forbidden
// characters replaced by "-".
std::string RipRecordFileName(const std::string& album, const char* extension);
// Bare file names, each line ending in CR LF.
std::string RipPlaylistText(const std::vector<std::string>& fileNames);

}  // namespace rova
