#pragma once
// Setting up a file sink for one ripped track and writing the rip's playlist; shared by the
// window's ripper and `rova rip`. Main thread (the sink must be idle).
#include <memory>
#include <string>
#include <vector>

#include "audio/ACS_Classes.h"
#include "audio/CoverImage.h"

namespace rova {

// What the album fields and the quality controls say for every track of a rip.
struct RipTags {
    std::string album;
    std::string artist;
    std::string year;
    int mp3Kbps = 128;       // one of the MP3 bit rates
    int vorbisQuality = 40;  // 10 … 100
    int flacLevel = 5;       // 0 … 8
    int opusKbps = 128;      // 6 … 510
    // The album's front cover, in every file that carries pictures and saved beside them; null: none.
    std::shared_ptr<const CoverImage> cover{};
};

// File name, tags or comments (by the sink's kind) and the cover, raised priority and the 5 ms
// cycle delay; a track that does not finish leaves no file.
void SetUpRipSink(TACSFileOut& sink, const std::string& path, int track, const std::string& title,
                  const RipTags& tags);

// Writes the playlist of `fileNames` (bare names) to `path`, replacing an older file; false when
// it could not be written.
bool WriteRipPlaylistFile(const std::string& path, const std::vector<std::string>& fileNames);

}  // namespace rova
