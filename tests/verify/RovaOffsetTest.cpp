// `rova offset` on a disc image whose audio lies some samples late, against a stand-in database.
#include <gtest/gtest.h>

#include "verify/RipLog.h"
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

// The must-have of a drive with an offset: `rova offset` finds it, and `rova rip --offset` then rips
// what the database's rips hold, in the files as well as in the checksums.
TEST(RovaOffset, TheFoundOffsetRipsTheDatabasesAudio) {
    const DiscToc toc = ImageToc(kDisc);
    const auto known = ImageChecksums(kDisc);
    DatabaseServer server({{DbarPath(toc), {200, DbarBytes({BlockOf(toc, known, 7, true)})}}});
    ScopedEnvironment environment({{"ROVA_ACCURATERIP_URL", server.BaseUrl()}});
    const std::string disc = DiscBytes(kDisc);
    for (const int offset : {667, -472}) {
        SCOPED_TRACE(offset);
        ShiftedImage image(kDisc, offset);
        const auto found = Rova({"offset", "--drive", image.Drive()});
        ASSERT_EQ(found.exitCode, 0) << found.err;
        const std::string number = SignedNumber(offset);
        ASSERT_TRUE(found.out.starts_with("offset " + number + "\n")) << found.out;

        TempDir out;
        const auto rip = [&](std::vector<std::string> extra) {
            std::vector<std::string> args{"rip", "--drive", image.Drive(), "--tracks", "all", "--out", out.Path(),
                                          "--format", "wav", "--album", "Rauschen"};
            args.insert(args.end(), extra.begin(), extra.end());
            return Rova(args);
        };
        const auto plain = rip({});
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        EXPECT_EQ(plain.out.find(" accurate "), std::string::npos) << plain.out;

        const auto result = rip({"--offset", number});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        // The files hold the shifted audio, zeros where it lies beyond the image's; the AccurateRip
        // sums leave those edges out, the CRC32 counts them.
        const std::string delivered = DriveDelivers(disc, offset);
        const char* const kFiles[] = {"01 Titel.wav", "02 Titel.wav", "03 Titel.wav"};
        std::string expected;
        for (size_t i = 0; i < known.size(); ++i) {
            const std::string file = out.File(kFiles[i]);
            const int64_t start = int64_t(toc.tracks[i].start) * kSamplesPerSector + offset;
            const int64_t end = int64_t(toc.EndOf(i)) * kSamplesPerSector + offset;
            const std::string pcm = SamplesWithZeros(delivered, start, end);
            EXPECT_TRUE(ReadFileBytes(file).substr(44) == pcm) << file;
            TrackChecksums sums = known[i];
            sums.crc32 = ChecksumsOf(pcm, toc.PositionOf(i)).crc32;
            expected += TrackResultLine(int(i) + 1, sums, {TrackVerdict::Kind::Accurate, 7, 2}) + "\n";
        }
        EXPECT_EQ(result.out, expected);
        EXPECT_NE(ReadFileBytes(out.File("Rauschen.log")).find("Leseversatz: " + number + " Samples"),
                  std::string::npos);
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
