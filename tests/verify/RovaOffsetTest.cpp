// `rova offset` on a disc image whose audio lies some samples late, against a stand-in database.
#include <gtest/gtest.h>

#include "verify/VerifyFixtures.h"

namespace rova::test {
namespace {

using namespace verify;

const std::vector<DiscTrack> kDisc{DiscTrack::Noise(470, 91), DiscTrack::Noise(480, 92), DiscTrack::Noise(460, 93)};

TEST(RovaOffset, FindsHowManySamplesLateTheDriveDeliversTheAudio) {
    const DiscToc toc = ImageToc(kDisc);
    const auto known = ImageChecksums(kDisc);
    DatabaseServer server({{DbarPath(toc), {200, DbarBytes({BlockOf(toc, known, 6, true), BlockOf(toc, known, 2, false)})}}});
    ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", server.BaseUrl()}});
    for (const int offset : {667, -472}) {
        ShiftedImage image(kDisc, offset);
        const auto result = Rova({"offset", "--drive", image.Drive()});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "offset " + std::string(offset > 0 ? "+" : "") + std::to_string(offset) +
                                  "\nconfidence 6\ntracks 2\n");
    }
}

TEST(RovaOffset, NeedsADiscTheDatabaseKnowsAndTwoTracksThatAgree) {
    DatabaseServer server({});
    ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", server.BaseUrl()}});
    ShiftedImage unknown(kDisc, 6);
    const auto missing = Rova({"offset", "--drive", unknown.Drive()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "rova: Die CD ist nicht in der AccurateRip-Datenbank. Für die Suche nach dem Leseversatz "
                           "bitte eine bekanntere CD einlegen.\n");

    // One track cannot agree with another.
    const std::vector<DiscTrack> single{DiscTrack::Noise(470, 94)};
    const DiscToc toc = ImageToc(single);
    DatabaseServer known({{DbarPath(toc), {200, DbarBytes({BlockOf(toc, ImageChecksums(single), 4, true)})}}});
    ScopedEnvironment knownUrl({{"ROVA_ACCURATERIP_URL", known.BaseUrl()}});
    ShiftedImage image(single, 6);
    const auto alone = Rova({"offset", "--drive", image.Drive()});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_NE(alone.err.find("Kein Leseversatz gefunden"), std::string::npos) << alone.err;
}

}  // namespace
}  // namespace rova::test
