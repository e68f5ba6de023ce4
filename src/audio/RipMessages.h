#pragma once
// How a CD rip takes a track's failure, and the texts a rip tells its user: the same in the window
// and in `rova rip` (the text shown for a sink's failure is SinkFailureText's).
#include <exception>
#include <string>

namespace rova {

// True when the failure means no file of the rip can be created in its folder: the rip ends there.
bool RipFailureEndsRip(const std::exception& failure);

// "Das angegebene Zielverzeichnis existiert nicht." with the hint that it may have gone meanwhile.
extern const char* const kRipFolderMissingText;
// "Track Nr. 2 als Daten- und nicht als Audio- Spur erkannt!"
std::string DataTrackText(int track);
// The unreadable sectors of a track whose file was written nevertheless (two lines, CR LF).
std::string UnreadableSectorsText(int track, int sectors);
// The playlist at `path` could not be written.
std::string PlaylistNotWrittenText(const std::string& path);

}  // namespace rova
