#include "verify/ReadOffsetFinder.h"

#include <algorithm>
#include <map>

namespace rova::verify {

namespace {

const uint8_t* SamplesAt(const OffsetProbe& probe, int offset) {
    return reinterpret_cast<const uint8_t*>(probe.pcm.data()) + int64_t(kMaxReadOffset + offset) * kBytesPerSample;
}

}  // namespace

std::vector<OffsetMatch> MatchingOffsets(const OffsetProbe& probe) {
    std::vector<OffsetMatch> matches;
    const int64_t probeSample = int64_t(kProbeSector) * kSamplesPerSector;
    if (probe.trackSamples < probeSample + kSamplesPerSector ||
        int64_t(probe.pcm.size()) < (probe.trackSamples + 2 * kMaxReadOffset) * kBytesPerSample)
        return matches;
    if (std::all_of(SamplesAt(probe, 0) + probeSample * kBytesPerSample,
                    SamplesAt(probe, 0) + (probeSample + kSamplesPerSector) * kBytesPerSample,
                    [](uint8_t byte) { return byte == 0; }))
        return matches;
    for (int offset = -kMaxReadOffset; offset <= kMaxReadOffset; ++offset) {
        const uint32_t sector = SectorChecksum(SamplesAt(probe, offset) + probeSample * kBytesPerSample);
        if (std::none_of(probe.entries.begin(), probe.entries.end(),
                         [&](const DbarTrackEntry& entry) { return entry.sector450 == sector; }))
            continue;
        TTrackChecksumAccumulator accumulator(probe.position, probe.trackSamples);
        accumulator.Add(SamplesAt(probe, offset), static_cast<size_t>(probe.trackSamples) * kBytesPerSample);
        const TrackChecksums sums = accumulator.Result();
        std::optional<OffsetMatch> match;
        for (const auto& entry : probe.entries)
            if ((entry.checksum == sums.arV1 || entry.checksum == sums.arV2) &&
                (!match || entry.confidence > match->confidence))
                match = OffsetMatch{offset, entry.confidence};
        if (match) matches.push_back(*match);
    }
    return matches;
}

void TReadOffsetFinder::AddTrack(const OffsetProbe& probe) { FMatches.push_back(MatchingOffsets(probe)); }

std::optional<ReadOffsetFinding> TReadOffsetFinder::Finding() const {
    std::map<int, ReadOffsetFinding> byOffset;
    for (const auto& track : FMatches)
        for (const auto& match : track) {
            auto& finding = byOffset.try_emplace(match.offset, ReadOffsetFinding{match.offset, match.confidence, 0})
                                .first->second;
            finding.confidence = std::min(finding.confidence, match.confidence);
            ++finding.tracks;
        }
    std::optional<ReadOffsetFinding> best;
    for (const auto& [offset, finding] : byOffset)
        if (finding.tracks >= kTracksToAgree && (!best || finding.tracks > best->tracks)) best = finding;
    return best;
}

}  // namespace rova::verify
