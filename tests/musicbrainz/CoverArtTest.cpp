// The release's front cover from a local stand-in for the Cover Art Archive in `rova rip
// --musicbrainz`: in every format's files as mutagen and ffprobe read it, and beside them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "cddb/CddbFixtures.h"
#include "musicbrainz/MusicBrainzStandIn.h"
#include "support/CoverChecks.h"
#include "support/Mp3Checks.h"
#include "support/Probe.h"

namespace rova::test {
namespace {

using Images = std::map<std::string, std::string>;
const std::string kDiscId = ExpectedDiscId({150, 300, 525}, 600);
const std::string kAlbumId = "8a1b2c3d-0000-4000-8000-00000000000a";
const std::string kReissueId = "8a1b2c3d-0000-4000-8000-00000000000b";

StandInRelease Release(const std::string& id, const std::string& title) {
    return {title, "Die Band", "2007", "DE", {{"Erstes Lied", ""}, {"Zweites", ""}, {"Drittes", ""}}, id};
}

class CoverArt : public testing::Test {
protected:
    CommandResult RipWith(const MusicBrainzStandIn& musicBrainz, const CoverArtStandIn& covers,
                          const std::string& format, std::vector<std::string> more = {}) {
        ScopedEnvironment environment(
            {{"ROVA_MUSICBRAINZ_URL", musicBrainz.BaseUrl()}, {"ROVA_COVERARTARCHIVE_URL", covers.BaseUrl()}});
        std::vector<std::string> args{"rip",      "--drive", std::to_string(disc.Drive() - 'A'), "--tracks", "1",
                                      "--out",    out.Path(), "--format", format, "--musicbrainz"};
        args.insert(args.end(), more.begin(), more.end());
        return Rova(args);
    }
    SmallDisc disc;
    TempDir out;
    TempDir images;
};

// Larger than the MP3 encoder's own tag writing takes (128 KiB).
TEST_F(CoverArt, EveryFormatCarriesTheFrontCoverAndItIsSavedBesideTheFiles) {
    const std::string jpeg = MakeNoiseImage(images.File("front.jpg"), 800, 600);
    ASSERT_GT(jpeg.size(), 160u * 1024);
    MusicBrainzStandIn musicBrainz(kDiscId, {Release(kAlbumId, "Album")});
    CoverArtStandIn covers(Images{{kAlbumId, jpeg}});
    for (const std::string format : {"mp3", "ogg", "flac", "opus"}) {
        SCOPED_TRACE(format);
        const auto result = RipWith(musicBrainz, covers, format);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "");
        const std::string file = out.File("01 Erstes Lied." + format);
        const bool apic = format == "mp3";
        EXPECT_EQ(MutagenPictures(file), MutagenFrontCoverLine("image/jpeg", apic ? 0 : 800, apic ? 0 : 600, jpeg));
        EXPECT_EQ(ProbedAttachedPictures(file), "mjpeg,800,600\n");
        if (apic)
            ExpectMp3TagsAndFrameReadEverywhere(file, "Erstes Lied", "Die Band");
        else
            // Ogg keeps the comments with the audio stream, FLAC with the file.
            EXPECT_NE(ProbeEntry(file, "format_tags=title:stream_tags=title").find("Erstes Lied"), std::string::npos);
        EXPECT_EQ(ReadFileBytes(out.File("cover.jpg")), jpeg);
    }
    // Each rip asks the archive, which sends it on to the image.
    const auto targets = covers.Server().Targets();
    ASSERT_EQ(targets.size(), 8u);
    EXPECT_EQ(targets[0], "/release/" + kAlbumId + "/front");
    EXPECT_EQ(targets[1], "/images/" + kAlbumId + ".jpg");
    EXPECT_NE(covers.Server().Heads()[0].find("\r\nUser-Agent: RovaRecorder/"), std::string::npos);
}

TEST_F(CoverArt, TheChosenReleasesPngCoverIsSavedAsPng) {
    const std::string png = MakeNoiseImage(images.File("front.png"), 40, 30);
    MusicBrainzStandIn musicBrainz(kDiscId, {Release(kAlbumId, "Album"), Release(kReissueId, "Reissue")});
    CoverArtStandIn covers(Images{{kReissueId, png}});
    const auto result = RipWith(musicBrainz, covers, "flac", {"--release", "2"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(MutagenPictures(out.File("01 Erstes Lied.flac")), MutagenFrontCoverLine("image/png", 40, 30, png));
    EXPECT_EQ(ReadFileBytes(out.File("cover.png")), png);
    EXPECT_FALSE(std::filesystem::exists(out.File("cover.jpg")));
}

// The cover is welcome, not needed: without one the rip goes on, with a note.
TEST_F(CoverArt, WithoutACoverTheFilesAreRippedWithANote) {
    const std::string jpeg = MakeNoiseImage(images.File("front.jpg"), 32, 32);
    MusicBrainzStandIn musicBrainz(kDiscId, {Release(kAlbumId, "Album")});
    struct Case {
        std::string name;
        std::map<std::string, std::string> images;
        std::vector<std::string> options;
        std::string note;  // how the note on stderr ends; empty: none
        int requests;
    };
    for (const Case& c : std::vector<Case>{
             {"none in the archive", {}, {}, "rova: Zu dieser Ver\xC3\xB6" "ffentlichung hat das Cover Art Archive kein Cover.\n", 1},
             {"no image", {{kAlbumId, "<html>Fehler</html>"}}, {}, "rova: Kein Cover: Das Cover Art Archive hat kein JPEG- oder PNG-Bild geschickt.\n", 2},
             {"too large", {{kAlbumId, "\xFF\xD8\xFF" + std::string(11 << 20, 'x')}}, {},
              " ist gr\xC3\xB6\xC3\x9F" "er als 10 MB und wurde abgebrochen.\n", 2},
             {"not asked for", {{kAlbumId, jpeg}}, {"--no-cover"}, "", 0}}) {
        SCOPED_TRACE(c.name);
        CoverArtStandIn covers(c.images);
        const auto result = RipWith(musicBrainz, covers, "mp3", c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err;
        if (c.note.empty())
            EXPECT_EQ(result.err, "");
        else
            EXPECT_TRUE(result.err.starts_with("rova: ") && result.err.ends_with(c.note)) << result.err;
        EXPECT_EQ(MutagenPictures(out.File("01 Erstes Lied.mp3")), "");
        ExpectMp3TagsAndFrameReadEverywhere(out.File("01 Erstes Lied.mp3"), "Erstes Lied", "Die Band");
        EXPECT_FALSE(std::filesystem::exists(out.File("cover.jpg")));
        EXPECT_EQ(covers.Server().Targets().size(), static_cast<size_t>(c.requests));
    }
}

TEST_F(CoverArt, ACoverFileOfTheUsersStays) {
    const std::string jpeg = MakeNoiseImage(images.File("front.jpg"), 32, 32);
    MusicBrainzStandIn musicBrainz(kDiscId, {Release(kAlbumId, "Album")});
    CoverArtStandIn covers(Images{{kAlbumId, jpeg}});
    std::ofstream(out.File("cover.jpg"), std::ios::binary) << "mein eigenes Bild";
    const auto result = RipWith(musicBrainz, covers, "ogg");
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "rova: Im Zielordner gibt es schon eine andere Datei cover.jpg; sie bleibt, das Cover ist "
                          "nur in den Dateien.\n");
    EXPECT_EQ(ReadFileBytes(out.File("cover.jpg")), "mein eigenes Bild");
    EXPECT_EQ(MutagenPictures(out.File("01 Erstes Lied.ogg")), MutagenFrontCoverLine("image/jpeg", 32, 32, jpeg));
    // The same picture again is no conflict.
    std::ofstream(out.File("cover.jpg"), std::ios::binary | std::ios::trunc) << jpeg;
    const auto again = RipWith(musicBrainz, covers, "ogg");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(again.err, "");
}

TEST_F(CoverArt, NoCoverWithoutMusicBrainz) {
    const auto result = Rova({"rip", "--tracks", "1", "--out", out.Path(), "--cddb", "--no-cover"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("--no-cover gilt nur mit --musicbrainz"), std::string::npos) << result.err;
}

}  // namespace
}  // namespace rova::test
