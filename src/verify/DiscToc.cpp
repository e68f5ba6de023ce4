#include "verify/DiscToc.h"

namespace rova::verify {

int32_t DiscToc::EndOf(size_t index) const {
    return index + 1 < tracks.size() ? tracks[index + 1].start : leadout;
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
