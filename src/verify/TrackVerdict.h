#pragma once
// What the database says about one ripped track.
#include <string>
#include <vector>

#include "verify/DbarReply.h"
#include "verify/TrackChecksums.h"

namespace rova::verify {

// The outcome of one disc's lookup; message tells the user why when nothing was found.
struct AccurateRipLookup {
    enum class Status { Found, NotInDatabase, Unreachable };
    Status status = Status::Unreachable;
    std::vector<DbarBlock> blocks;
    std::string message;
};

struct TrackVerdict {
    enum class Kind { Accurate, Mismatch, NotInDatabase, Unreachable };
    Kind kind = Kind::Unreachable;
    int confidence = 0;  // accurate: the highest confidence among the matching rips
    int version = 0;     // accurate: 1 or 2, the checksum that matched with that confidence
};

// audioOrdinal: the track's place among the disc's audio tracks, from 0.
TrackVerdict JudgeTrack(const AccurateRipLookup& lookup, size_t audioOrdinal, const TrackChecksums& sums);

// "accurate confidence 12 v2", "mismatch", "not-in-database" or "unreachable".
std::string VerdictWords(const TrackVerdict& verdict);
// The line `rova rip` prints for a track: "track 3 crc32 … arv1 … arv2 … accurate confidence 12 v2"
// (lower-case hex).
std::string TrackResultLine(int number, const TrackChecksums& sums, const TrackVerdict& verdict);
// Eight lower-case hex digits.
std::string Hex8(uint32_t value);

}  // namespace rova::verify
