// AccurateRip and CDDB ids of real tables of contents, and where the disc's entry lies.
#include <gtest/gtest.h>

#include "verify/AccurateRipIds.h"
#include "verify/TrackVerdict.h"

namespace rova::verify {
namespace {

DiscToc Toc(const std::vector<int32_t>& audioStarts, int32_t leadout, std::optional<int32_t> dataFirst = {},
            std::optional<int32_t> dataLast = {}) {
    DiscToc toc;
    if (dataFirst) toc.tracks.push_back({1, *dataFirst, false});
    for (const int32_t start : audioStarts) toc.tracks.push_back({int(toc.tracks.size()) + 1, start, true});
    if (dataLast) toc.tracks.push_back({int(toc.tracks.size()) + 1, *dataLast, false});
    toc.leadout = leadout;
    return toc;
}

TEST(DiscIds, EnhancedCdCountsItsAudioTracksAndTheRealLeadOut) {
    const DiscToc toc = Toc({0, 15537, 31691, 50866, 66466, 81202, 99409, 115920, 133093, 149847, 161560, 177682},
                            210385, std::nullopt, 207106);
    const AccurateRipIds ids = ComputeAccurateRipIds(toc);
    EXPECT_EQ(ids.audioTracks, 12);
    EXPECT_EQ(Hex8(ids.id1), "0013bd5a");
    EXPECT_EQ(Hex8(ids.id2), "00b8d489");
    EXPECT_EQ(Hex8(ids.cddb), "c60af50d");
    EXPECT_EQ(DbarUrl("http://www.accuraterip.com/accuraterip", ids),
              "http://www.accuraterip.com/accuraterip/a/5/d/dBAR-012-0013bd5a-00b8d489-c60af50d.bin");
    // The last audio track ends with its session, not at the data track; the others at the next track.
    EXPECT_EQ(toc.EndOf(11), 207106 - 11400);
    EXPECT_EQ(toc.EndOf(10), 177682);
    EXPECT_EQ(toc.EndOf(12), 210385);
    EXPECT_EQ(toc.PositionOf(11), TrackPosition::Last);
}

TEST(DiscIds, DataTrackFirstIsNotCountedAndAStartAtZeroCountsAsOne) {
    // Audio at 0 (counted as 1 in id2) and 300, then the same audio behind a data track.
    const AccurateRipIds plain = ComputeAccurateRipIds(Toc({0, 300}, 600));
    EXPECT_EQ(plain.id1, 0u + 300 + 600);
    EXPECT_EQ(plain.id2, 1u * 1 + 300 * 2 + 600 * 3);
    const AccurateRipIds mixed = ComputeAccurateRipIds(Toc({1000, 1300}, 1600, 0));
    EXPECT_EQ(mixed.audioTracks, 2);
    EXPECT_EQ(mixed.id1, 1000u + 1300 + 1600);
    EXPECT_EQ(mixed.id2, 1000u * 1 + 1300 * 2 + 1600 * 3);
}

TEST(DiscIds, CddbIdAsRovaTocPrintsIt) {
    // Starts 150, 300 and 525 with the lead-in, 6 seconds: the id the CDDB tests know for this image.
    EXPECT_EQ(Hex8(CddbDiscId(Toc({0, 150, 375}, 450))), "0d000603");
}

}  // namespace
}  // namespace rova::verify
