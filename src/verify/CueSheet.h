#pragma once
// The cue sheet written beside a rip's files: one FILE per track, each starting at the track's
// index 01. A track's pregap lies at the end of the previous track's file (a track runs up to the
// next one's index 01), so its INDEX 00 points there; the first track's pregap is not in any file.
#include <cstdint>
#include <string>
#include <vector>

#include "verify/DiscToc.h"

namespace rova::verify {

struct CueTrackEntry {
    int number = 0;  // on the disc
    std::string fileName;
    std::string title;
    std::string performer;
};

struct CueSheetInput {
    std::string title;
    std::string performer;
    std::string date;  // REM DATE, usually the year
    uint32_t cddbId = 0;
    DiscToc toc;
    std::vector<CueTrackEntry> tracks;  // the ripped tracks, in disc order
};

std::string WriteCueSheet(const CueSheetInput& input);
// The FILE type for a file name: "MP3", "AIFF", or "WAVE" (what players accept for the rest).
std::string CueFileType(const std::string& fileName);

}  // namespace rova::verify
