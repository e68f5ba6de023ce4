#pragma once
// Finds a drive's read offset with a disc the database knows: for each track it tries every offset
// in ±kMaxReadOffset (the checksum of the sector at frame 450 picks the candidates, the whole
// track's checksum decides), and an offset counts once two tracks agree on it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "verify/DbarReply.h"
#include "audio/CdReadOffset.h"
#include "verify/TrackChecksums.h"

namespace rova::verify {

// One audio track as the drive delivered it (offset 0), with kMaxReadOffset samples more on
// either side (zeros beyond the disc), and the database's entries for it from every block.
struct OffsetProbe {
    TrackPosition position = TrackPosition::Middle;
    int64_t trackSamples = 0;
    std::string pcm;  // (trackSamples + 2 * kMaxReadOffset) samples
    std::vector<DbarTrackEntry> entries;
};

struct OffsetMatch {
    int offset = 0;
    int confidence = 0;  // the best among the entries that match at this offset
};

// Every offset at which the track's v1 or v2 checksum equals an entry's. None when the track is
// too short to hold sector 450 or that sector is silent (it would let every offset through).
std::vector<OffsetMatch> MatchingOffsets(const OffsetProbe& probe);

struct ReadOffsetFinding {
    int offset = 0;
    int confidence = 0;  // the lowest of the agreeing tracks' best confidences
    int tracks = 0;      // how many tracks agree
};

class TReadOffsetFinder {
public:
    static constexpr int kTracksToAgree = 2;

    void AddTrack(const OffsetProbe& probe);
    // The offset most tracks agree on, once at least kTracksToAgree do.
    std::optional<ReadOffsetFinding> Finding() const;

private:
    std::vector<std::vector<OffsetMatch>> FMatches;  // per track added
};

}  // namespace rova::verify
