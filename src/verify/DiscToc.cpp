#include "verify/DiscToc.h"

#include <cstdio>

namespace rova::verify {

std::string SectorTime(int32_t sectors, char sectorSeparator) {
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d%c%02d", sectors / kSectorsPerSecond / 60,
                  sectors / kSectorsPerSecond % 60, sectorSeparator, sectors % kSectorsPerSecond);
    return text;
}

int32_t DiscToc::EndOf(size_t index) const {
    if (index + 1 >= tracks.size()) return leadout;
    const DiscTocTrack& next = tracks[index + 1];
    return tracks[index].audio && !next.audio ? next.start - kEnhancedCdSessionGap : next.start;
}

std::vector<DiscTocTrack> DiscToc::AudioTracks() const {
    std::vector<DiscTocTrack> audio;
    for (const auto& track : tracks)
        if (track.audio) audio.push_back(track);
    return audio;
}

TrackPosition DiscToc::PositionOf(size_t audioOrdinal) const {
    const size_t count = AudioTracks().size();
    const bool first = audioOrdinal == 0;
    const bool last = audioOrdinal + 1 == count;
    if (first && last) return TrackPosition::Only;
    if (first) return TrackPosition::First;
    return last ? TrackPosition::Last : TrackPosition::Middle;
}

}  // namespace rova::verify
