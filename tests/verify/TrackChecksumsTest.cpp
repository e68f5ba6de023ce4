// Per-track checksums against whipper's accuraterip-checksum, and fed in blocks of any size.
#include <gtest/gtest.h>

#include "verify/TrackVerdict.h"
#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;

struct ReferenceCase {
    const char* name;
    DiscTrack track;
    int number;
    int total;
    TrackPosition position;
};

TEST(TrackChecksums, EqualTheReferenceToolOnTonesAndNoiseInEveryPosition) {
    // Tracks longer than the edge skips and than sector 450, tones and noise whose high bits
    // matter for v2.
    const std::vector<ReferenceCase> cases{
        {"first, tone", DiscTrack::Frames(500, 440, 660), 1, 3, TrackPosition::First},
        {"middle, noise", DiscTrack::Noise(460, 11), 2, 3, TrackPosition::Middle},
        {"last, noise", DiscTrack::Noise(300, 12), 3, 3, TrackPosition::Last},
        {"only, tone and silence", DiscTrack::Frames(40, 1000, 0), 1, 1, TrackPosition::Only},
        {"only, noise", DiscTrack::Noise(470, 13), 1, 1, TrackPosition::Only},
    };
    for (const auto& c : cases) {
        const std::string pcm = TrackBytes({c.track}, 1);
        const TrackChecksums sums = ChecksumsOf(pcm, c.position);
        EXPECT_EQ(Hex8(sums.arV1), Hex8(ReferenceChecksum(pcm, 1, c.number, c.total))) << c.name;
        EXPECT_EQ(Hex8(sums.arV2), Hex8(ReferenceChecksum(pcm, 2, c.number, c.total))) << c.name;
    }
}

TEST(TrackChecksums, Sector450IsTheChecksumOfThatSectorAlone) {
    const std::string pcm = TrackBytes({DiscTrack::Noise(455, 21)}, 1);
    const std::string sector = pcm.substr(size_t(kProbeSector) * kSamplesPerSector * kBytesPerSample,
                                          size_t(kSamplesPerSector) * kBytesPerSample);
    // A middle track of one sector: multipliers 1 to 588, nothing skipped.
    EXPECT_EQ(Hex8(ChecksumsOf(pcm, TrackPosition::First).sector450), Hex8(ReferenceChecksum(sector, 1, 2, 3)));
    EXPECT_EQ(ChecksumsOf(pcm.substr(0, pcm.size() / 2), TrackPosition::Middle).sector450, 0u);
}

TEST(TrackChecksums, BlocksOfAnySizeGiveTheSameSumsAsOnePiece) {
    const std::string pcm = TrackBytes({DiscTrack::Noise(460, 31)}, 1);
    const TrackChecksums whole = ChecksumsOf(pcm, TrackPosition::Last);
    for (const size_t block : {size_t(1), size_t(3), size_t(2351), size_t(4099), size_t(176400)}) {
        TTrackChecksumAccumulator accumulator(TrackPosition::Last, int64_t(pcm.size() / kBytesPerSample));
        for (size_t at = 0; at < pcm.size(); at += block)
            accumulator.Add(reinterpret_cast<const uint8_t*>(pcm.data()) + at, std::min(block, pcm.size() - at));
        const TrackChecksums split = accumulator.Result();
        EXPECT_EQ(split.crc32, whole.crc32) << block;
        EXPECT_EQ(split.arV1, whole.arV1) << block;
        EXPECT_EQ(split.arV2, whole.arV2) << block;
        EXPECT_EQ(split.sector450, whole.sector450) << block;
        EXPECT_EQ(split.peak, whole.peak) << block;
        EXPECT_EQ(accumulator.SamplesAdded(), int64_t(pcm.size() / kBytesPerSample));
    }
}

TEST(TrackChecksums, Crc32AndPeakOfKnownSamples) {
    // Left -32768, right 12000: the CRC32 of these bytes, and the most negative sample as the peak;
    // a 441 Hz tone reaches its amplitude exactly.
    const std::string pcm("\x00\x80\xE0\x2E", 4);
    const TrackChecksums sums = ChecksumsOf(pcm, TrackPosition::Middle);
    EXPECT_EQ(Hex8(sums.crc32), "42d93abf");
    EXPECT_EQ(sums.peak, 32768);
    EXPECT_EQ(ChecksumsOf(TrackBytes({DiscTrack::Frames(75, 441, 0)}, 1), TrackPosition::Middle).peak, 12000);
}

}  // namespace
}  // namespace rova::test
