#include "audio/RipMessages.h"

#include "platform/FileErrorText.h"
#include "platform/FileStream.h"

namespace rova {

bool RipFailureEndsRip(const std::exception& failure) {
    const auto* notCreated = dynamic_cast<const EFCreateError*>(&failure);
    return notCreated && ErrorConcernsWholeFolder(notCreated->ErrorNumber());
}

const char* const kRipFolderMissingText =
    "Das angegebene Zielverzeichnis existiert nicht.\r\nVielleicht wurde es zwischenzeitlich gelöscht oder "
    "umbenannt.";

std::string DataTrackText(int track) {
    return "Track Nr. " + std::to_string(track) + " als Daten- und nicht als Audio- Spur erkannt!";
}

std::string UnreadableSectorsText(int track, int sectors) {
    return "Track Nr. " + std::to_string(track) + ": " + std::to_string(sectors) +
           " Sektoren konnten auch nach mehreren Leseversuchen nicht gelesen werden.\r\nDie Datei ist "
           "unvollständig.";
}

std::string PlaylistNotWrittenText(const std::string& path) {
    return "Die Playlist \"" + path + "\" konnte nicht geschrieben werden.";
}

}  // namespace rova
