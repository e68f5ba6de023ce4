#pragma once
// A disc's table of contents as the verification needs it: sector numbers without the 150-sector
// lead-in, each track starting at its index 01.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "verify/TrackChecksums.h"

namespace rova::verify {

constexpr int32_t kSectorsPerSecond = 75;
constexpr int32_t kLeadInSectors = 150;
// Between an enhanced CD's audio session and its data track: the first session's lead-out
// (6750 sectors), the second's lead-in (4500) and the data track's pregap (150).
constexpr int32_t kEnhancedCdSessionGap = 11400;

// A number of sectors as minutes, seconds and sectors: "03:27:12" (or with another separator
// before the sectors, "03:27.12").
std::string SectorTime(int32_t sectors, char sectorSeparator = ':');

struct DiscTocTrack {
    int number = 0;         // as on the disc, from 1
    int32_t start = 0;      // sector of index 01
    bool audio = true;
    int32_t pregap = 0;     // sectors from index 00 to index 01
};

struct DiscToc {
    std::vector<DiscTocTrack> tracks;
    int32_t leadout = 0;  // the disc's real lead-out (after the data track of an enhanced CD)

    // A track runs from its index 01 to the next track's index 01 (or to the lead-out). The last
    // audio track of an enhanced CD ends where its session does, kEnhancedCdSessionGap before the
    // data track that follows it.
    int32_t EndOf(size_t index) const;
    // The place in `tracks` of the track with this number; none when the disc has no such track.
    std::optional<size_t> IndexOf(int number) const;
    // The place among the audio tracks of the audio track at tracks[index], from 0.
    size_t AudioOrdinalOf(size_t index) const;
    // The track's length in stereo samples, from its index 01 to its end.
    int64_t SamplesOf(size_t index) const;
    // The audio tracks in disc order.
    std::vector<DiscTocTrack> AudioTracks() const;
    // Where the audio track with this ordinal (0-based among the audio tracks) sits for the edge skips.
    TrackPosition PositionOf(size_t audioOrdinal) const;
};

}  // namespace rova::verify
