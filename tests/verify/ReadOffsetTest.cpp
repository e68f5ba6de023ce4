// Shifting a track by the drive's read offset, and finding the offset from the database's rips.
#include <gtest/gtest.h>

#include "verify/AccurateRipIds.h"
#include "verify/ReadOffsetFinder.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;

constexpr int64_t kSectorBytes = int64_t(kSamplesPerSector) * kBytesPerSample;

TEST(ReadOffset, ShiftedTrackHoldsTheSamplesTheOffsetNamesAndZerosBeyondTheDisc) {
    const std::vector<DiscTrack> tracks{DiscTrack::Noise(12, 61), DiscTrack::Noise(7, 62), DiscTrack::Noise(9, 63)};
    const std::string disc = DiscBytes(tracks);
    const DiscToc toc = ImageToc(tracks);
    for (const int offset : {-kMaxReadOffset, -589, -1, 0, 1, 588, 700, kMaxReadOffset})
        for (size_t track = 0; track < tracks.size(); ++track) {
            const int32_t start = toc.tracks[track].start;
            const int32_t end = toc.EndOf(track);
            const OffsetReadPlan plan = PlanOffsetRead(start, end, toc.leadout, offset);
            std::string shifted;
            TReadOffsetShift shift(plan, [&](const uint8_t* pcm, size_t bytes) {
                shifted.append(reinterpret_cast<const char*>(pcm), bytes);
            });
            // The reader hands the planned sectors over in odd pieces.
            const std::string read = disc.substr(size_t(plan.firstSector * kSectorBytes),
                                                 size_t((plan.endSector - plan.firstSector) * kSectorBytes));
            for (size_t at = 0; at < read.size(); at += 1001)
                shift.Push(reinterpret_cast<const uint8_t*>(read.data()) + at, std::min<size_t>(1001, read.size() - at));
            shift.Finish();
            const std::string expected =
                SamplesWithZeros(disc, int64_t(start) * kSamplesPerSector + offset, int64_t(end) * kSamplesPerSector + offset);
            EXPECT_TRUE(shifted == expected) << "track " << track + 1 << " offset " << offset << ": "
                                             << shifted.size() << " bytes, expected " << expected.size();
        }
}

// Probes of every audio track as a drive with `offset` delivers them.
std::vector<OffsetProbe> Probes(const std::vector<DiscTrack>& tracks, int offset, const std::vector<DbarBlock>& blocks) {
    const DiscToc toc = ImageToc(tracks);
    const std::string delivered = DriveDelivers(DiscBytes(tracks), offset);
    std::vector<OffsetProbe> probes;
    for (size_t i = 0; i < tracks.size(); ++i) {
        OffsetProbe probe;
        probe.position = toc.PositionOf(i);
        probe.trackSamples = toc.SamplesOf(i);
        const int64_t first = int64_t(toc.tracks[i].start) * kSamplesPerSector - kMaxReadOffset;
        probe.pcm = SamplesWithZeros(delivered, first, first + probe.trackSamples + 2 * kMaxReadOffset);
        for (const auto& block : blocks) probe.entries.push_back(block.tracks[i]);
        probes.push_back(std::move(probe));
    }
    return probes;
}

TEST(ReadOffset, FinderNeedsTwoTracksToAgreeOnTheDrivesOffset) {
    const std::vector<DiscTrack> tracks{DiscTrack::Noise(460, 71), DiscTrack::Noise(455, 72), DiscTrack::Noise(470, 73)};
    const DiscToc toc = ImageToc(tracks);
    const auto known = ImageChecksums(tracks);
    const std::vector<DbarBlock> blocks{BlockOf(toc, known, 3, false), BlockOf(toc, known, 8, true)};
    for (const int offset : {6, -472, 667, kMaxReadOffset}) {
        const auto probes = Probes(tracks, offset, blocks);
        TReadOffsetFinder finder;
        finder.AddTrack(probes[0]);
        EXPECT_FALSE(finder.Finding()) << "one track alone decides nothing, offset " << offset;
        finder.AddTrack(probes[1]);
        const auto finding = finder.Finding();
        ASSERT_TRUE(finding) << offset;
        EXPECT_EQ(finding->offset, offset);
        EXPECT_EQ(finding->confidence, 8);
        EXPECT_EQ(finding->tracks, 2);
    }
    // A drive whose audio the database does not know finds nothing.
    const auto strange = Probes({DiscTrack::Noise(460, 81), DiscTrack::Noise(455, 82), DiscTrack::Noise(470, 83)}, 0, blocks);
    TReadOffsetFinder finder;
    for (const auto& probe : strange) finder.AddTrack(probe);
    EXPECT_FALSE(finder.Finding());
}

}  // namespace
}  // namespace rova::test
