#include "verify/TrackVerdict.h"

#include <cstdio>

namespace rova::verify {

TrackVerdict JudgeTrack(const AccurateRipLookup& lookup, size_t audioOrdinal, const TrackChecksums& sums) {
    using Kind = TrackVerdict::Kind;
    if (lookup.status == AccurateRipLookup::Status::NotInDatabase) return {Kind::NotInDatabase};
    if (lookup.status == AccurateRipLookup::Status::Unreachable) return {Kind::Unreachable};
    TrackVerdict verdict{Kind::Mismatch};
    for (const auto& block : lookup.blocks) {
        if (audioOrdinal >= block.tracks.size()) continue;
        const DbarTrackEntry& entry = block.tracks[audioOrdinal];
        const int version = entry.checksum == sums.arV2 ? 2 : entry.checksum == sums.arV1 ? 1 : 0;
        if (version == 0 || (verdict.kind == Kind::Accurate && entry.confidence <= verdict.confidence)) continue;
        verdict = {Kind::Accurate, entry.confidence, version};
    }
    return verdict;
}

std::string VerdictWords(const TrackVerdict& verdict) {
    switch (verdict.kind) {
        case TrackVerdict::Kind::Accurate:
            return "accurate confidence " + std::to_string(verdict.confidence) + " v" + std::to_string(verdict.version);
        case TrackVerdict::Kind::Mismatch:
            return "mismatch";
        case TrackVerdict::Kind::NotInDatabase:
            return "not-in-database";
        case TrackVerdict::Kind::Unreachable:
            break;
    }
    return "unreachable";
}

std::string Hex8(uint32_t value) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

std::string TrackResultLine(int number, const TrackChecksums& sums, const TrackVerdict& verdict) {
    return "track " + std::to_string(number) + " crc32 " + Hex8(sums.crc32) + " arv1 " + Hex8(sums.arV1) + " arv2 " +
           Hex8(sums.arV2) + " " + VerdictWords(verdict);
}

}  // namespace rova::verify
