// The MusicBrainz lookup against a local stand-in for the web service: the disc id of a real disc
// image, the request, the releases' fields in `rova musicbrainz` and in ripped files' tags.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <filesystem>

#include "cddb/CDInfo.h"
#include "cddb/CddbFixtures.h"
#include "musicbrainz/MusicBrainzClient.h"
#include "musicbrainz/MusicBrainzDiscId.h"
#include "musicbrainz/MusicBrainzStandIn.h"

namespace rova::test {
namespace {

// The small disc: tracks at 150, 300 and 525 sectors, lead-out at 600.
const std::string kDiscId = ExpectedDiscId({150, 300, 525}, 600);

const StandInRelease kAlbum{"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E Album", "Die \xC3\x84rzte", "2007-05-04", "DE",
                            {{"Lied vom Scheitern", ""},
                             {"Zu Gast", "Farin Urlaub"},
                             {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC/Zwei?", ""}}};
const StandInRelease kReissue{"Jazz ist anders (Reissue)", "Die \xC3\x84rzte", "2012", "",
                              {{"Eins", ""}, {"Zwei", ""}, {"Drei", ""}}};

class MusicBrainzLookup : public testing::Test {
protected:
    CommandResult RovaAgainst(const MusicBrainzStandIn& standIn, const std::vector<std::string>& args) {
        ScopedEnvironment environment({{"ROVA_MUSICBRAINZ_URL", standIn.BaseUrl() + "/"}});
        return Rova(args);
    }
    std::string Drive() const { return std::to_string(disc.Drive() - 'A'); }
    SmallDisc disc;
    TempDir out;
};

TEST_F(MusicBrainzLookup, TheDiscIdIsTheHashOfTheTableOfContents) {
    TCDInfo info;
    info.OpenDrive(disc.Drive());
    EXPECT_EQ(MusicBrainzDiscId(info), kDiscId);
    EXPECT_EQ(kDiscId.size(), 28u);
}

TEST_F(MusicBrainzLookup, OneReleaseIsPrintedWithItsFieldsAfterTheRequestTheServiceAsksFor) {
    MusicBrainzStandIn standIn(kDiscId, {kAlbum});
    const auto result = RovaAgainst(standIn, {"musicbrainz", "--drive", Drive()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "discid " + kDiscId + "\nrelease 1 Die \xC3\x84rzte / \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E "
                          "Album (2007-05-04, DE)\nalbum \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E Album\n"
                          "artist Die \xC3\x84rzte\nyear 2007\ntitle 1 Lied vom Scheitern\ntrackartist 1 Die "
                          "\xC3\x84rzte\ntitle 2 Zu Gast\ntrackartist 2 Farin Urlaub\ntitle 3 "
                          "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC/Zwei?\ntrackartist 3 Die "
                          "\xC3\x84rzte\n");
    const auto heads = standIn.Server().Heads();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0].rfind("GET /ws/2/discid/" + kDiscId + "?inc=artists+recordings&fmt=json HTTP/1.1\r\n", 0), 0u)
        << heads[0];
    EXPECT_NE(heads[0].find("\r\nUser-Agent: RovaRecorder/2.1 ( https://rova-recorder.de )"), std::string::npos)
        << heads[0];
}

TEST_F(MusicBrainzLookup, RipFillsNamesAndTagsFromTheRelease) {
    MusicBrainzStandIn standIn(kDiscId, {kAlbum});
    const auto result = RovaAgainst(standIn, {"rip", "--drive", Drive(), "--tracks", "all", "--out", out.Path(),
                                              "--format", "ogg", "--musicbrainz"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Titles cleaned as CDDB titles are: "/" becomes "-", "?" goes.
    const std::string third = "03 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC-Zwei.ogg";
    for (const std::string name : {"01 Lied vom Scheitern.ogg", "02 Zu Gast.ogg", third.c_str()})
        EXPECT_TRUE(std::filesystem::exists(out.File(name))) << name;
    const auto tags = RunCommand({"vorbiscomment", "-l", out.File(third)});
    ASSERT_EQ(tags.exitCode, 0) << tags.err;
    for (const std::string tag : {"TITLE=\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC-Zwei\n",
                                  "ALBUM=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E Album\n", "ARTIST=Die \xC3\x84rzte\n",
                                  "DATE=2007\n"})
        EXPECT_NE(tags.out.find(tag), std::string::npos) << tag << tags.out;
}

TEST_F(MusicBrainzLookup, SeveralReleasesAreListedUntilOneIsChosen) {
    MusicBrainzStandIn standIn(kDiscId, {kAlbum, kReissue});
    const std::string list = "release 1 Die \xC3\x84rzte / \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E Album (2007-05-04, DE)\n"
                             "release 2 Die \xC3\x84rzte / Jazz ist anders (Reissue) (2012)\n";
    const auto listed = RovaAgainst(standIn, {"musicbrainz", "--drive", Drive()});
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "discid " + kDiscId + "\n" + list);

    const auto shown = RovaAgainst(standIn, {"musicbrainz", "--drive", Drive(), "--release", "2"});
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_NE(shown.out.find(list + "album Jazz ist anders (Reissue)\n"), std::string::npos) << shown.out;

    const auto unchosen = RovaAgainst(standIn, {"rip", "--drive", Drive(), "--tracks", "all", "--out", out.Path(),
                                                "--format", "wav", "--musicbrainz"});
    EXPECT_EQ(unchosen.exitCode, 1);
    EXPECT_EQ(unchosen.out, list);
    EXPECT_NE(unchosen.err.find("--release N"), std::string::npos) << unchosen.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));

    const auto chosen = RovaAgainst(standIn, {"rip", "--drive", Drive(), "--tracks", "all", "--out", out.Path(),
                                              "--format", "wav", "--musicbrainz", "--release", "2"});
    ASSERT_EQ(chosen.exitCode, 0) << chosen.err;
    EXPECT_TRUE(std::filesystem::exists(out.File("02 Zwei.wav")));
}

TEST_F(MusicBrainzLookup, AnUnknownDiscAndWrongOptionsFailReadably) {
    MusicBrainzStandIn standIn("someOtherDiscId0000000000000-", {kAlbum});
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    for (const auto& c : std::vector<Case>{
             {{"musicbrainz", "--drive", Drive()}, "MusicBrainz kennt diese CD nicht (Disc-ID " + kDiscId + ")"},
             {{"rip", "--drive", Drive(), "--tracks", "all", "--out", out.Path(), "--musicbrainz"},
              "MusicBrainz kennt diese CD nicht"},
             {{"musicbrainz", "--release", "0"}, "--release erwartet die Nummer"},
             {{"musicbrainz", "--server", "http://x"}, "--server und --hello gelten nur f\xC3\xBCr CDDB"},
             {{"rip", "--drive", Drive(), "--out", out.Path(), "--cddb", "--release", "2"}, "--release gilt nur mit"},
             {{"rip", "--drive", Drive(), "--out", out.Path(), "--cddb", "--musicbrainz"}, "schlie\xC3\x9F" "en einander aus"}}) {
        const auto result = RovaAgainst(standIn, c.args);
        EXPECT_EQ(result.exitCode, 1) << c.args[0];
        EXPECT_NE(result.err.find(c.error), std::string::npos) << result.err;
    }
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

TEST_F(MusicBrainzLookup, RequestsLeaveAtMostOneASecond) {
    MusicBrainzStandIn standIn(kDiscId, {kAlbum});
    TMusicBrainzClient client;
    client.SetBaseUrl(standIn.BaseUrl());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(client.LookUp(disc.Drive()).size(), 1u);
    const auto arrivals = standIn.Server().Arrivals();
    ASSERT_EQ(arrivals.size(), 3u);
    for (size_t i = 1; i < arrivals.size(); ++i)
        EXPECT_GE(arrivals[i] - arrivals[i - 1], std::chrono::milliseconds(950)) << i;
}

}  // namespace
}  // namespace rova::test
