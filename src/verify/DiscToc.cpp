#include "verify/DiscToc.h"

#include <algorithm>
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

std::optional<size_t> DiscToc::IndexOf(int number) const {
    // The numbers run on from the first track's without a gap.
    if (tracks.empty() || number < tracks.front().number) return std::nullopt;
    const auto index = static_cast<size_t>(number - tracks.front().number);
    if (index >= tracks.size() || tracks[index].number != number) return std::nullopt;
    return index;
}

size_t DiscToc::AudioOrdinalOf(size_t index) const {
    return static_cast<size_t>(std::count_if(tracks.begin(), tracks.begin() + static_cast<std::ptrdiff_t>(index),
                                             [](const DiscTocTrack& track) { return track.audio; }));
}

int64_t DiscToc::SamplesOf(size_t index) const {
    return int64_t(EndOf(index) - tracks[index].start) * kSamplesPerSector;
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
