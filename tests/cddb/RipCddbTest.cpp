// `rova rip --cddb`: the tracks are named and tagged from the local gateway's exact match.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cddb/CddbFixtures.h"

namespace rova::test {
namespace {

class RipCddb : public testing::Test {
protected:
    CommandResult RipWith(const std::string& queryFixture) {
        server = FixtureGateway(queryFixture, "entry-latin1.txt");
        return Rova({"rip", "--drive", std::to_string(disc.Drive() - 'A'), "--tracks", "all", "--out", out.Path(),
                     "--format", "ogg", "--cddb", "--server", server->GatewayUrl()});
    }
    SmallDisc disc;
    TempDir out;
    std::unique_ptr<LocalHttpServer> server;
};

TEST_F(RipCddb, ExactMatchNamesAndTagsTheFiles) {
    const auto result = RipWith("query-200.txt");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string second = "02 Niedliches Liebeslied f\xC3\xBCr M\xC3\xA4" "dchen mit einem sehr, sehr langen "
                               "Titel, den der Eintrag auf zwei Zeilen verteilt.ogg";
    for (const std::string name : {"01 Lied vom Scheitern.ogg", second.c_str(), "03 Himmelblau-Gr\xC3\xBCn.ogg"})
        EXPECT_TRUE(std::filesystem::exists(out.File(name))) << name;

    const auto tags = RunCommand({"vorbiscomment", "-l", out.File("03 Himmelblau-Gr\xC3\xBCn.ogg")});
    ASSERT_EQ(tags.exitCode, 0) << tags.err;
    for (const std::string tag : {"TITLE=Himmelblau-Gr\xC3\xBCn\n", "ALBUM=Jazz ist anders\n",
                                  "ARTIST=Die \xC3\x84rzte\n", "DATE=2007\n"})
        EXPECT_NE(tags.out.find(tag), std::string::npos) << tag << tags.out;
}

TEST_F(RipCddb, AHostileEntryNamesFilesWithoutControlCharactersAndTitlesByNumber) {
    server = FixtureGateway("query-200.txt", "entry-hostile.txt");
    const auto result =
        Rova({"rip", "--drive", std::to_string(disc.Drive() - 'A'), "--tracks", "all", "--out", out.Path(),
              "--format", "ogg", "--cddb", "--server", server->GatewayUrl()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(out.Path()))
        names.push_back(file.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 5u);  // three tracks, the log and the cue sheet, named by the album
    for (const auto& name : names) EXPECT_EQ(name.find_first_of("\x1b\x07\t"), std::string::npos) << name;
    EXPECT_EQ(names[0].rfind("01 Hells Bells ]0;gotcha", 0), 0u) << names[0];
    EXPECT_EQ(names[1], "02 Shake a Leg Now.ogg");
    EXPECT_EQ(names[2], "03 Shoot to Thrill.ogg");

    const auto tags = RunCommand({"vorbiscomment", "-l", out.File("03 Shoot to Thrill.ogg")});
    ASSERT_EQ(tags.exitCode, 0) << tags.err;
    for (const std::string tag : {"TITLE=Shoot to Thrill\n", "ALBUM=Back in Black\n", "ARTIST=AC/DC\n"})
        EXPECT_NE(tags.out.find(tag), std::string::npos) << tag << tags.out;
}

TEST_F(RipCddb, AnExactMatchWhoseReadFailsRipsNothing) {
    server = FixtureGateway("query-200.txt", "read-401.txt");
    const auto result =
        Rova({"rip", "--drive", std::to_string(disc.Drive() - 'A'), "--tracks", "all", "--out", out.Path(),
              "--format", "ogg", "--cddb", "--server", server->GatewayUrl()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err.find("nicht: 401 rock 0d000603 No such CD entry"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

TEST_F(RipCddb, SeveralMatchesArePrintedAndNothingIsRipped) {
    const auto result = RipWith("query-211.txt");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "rock 0d000603 Die \xC3\x84rzte / Jazz ist anders\nmisc 0c000603 Die \xC3\x84rzte / Ger\xC3\xA4usch\n"
              "blues 0e000603 Jazz Trio / Anders\n");
    EXPECT_NE(result.err.find("mehrere passende Eintr\xC3\xA4ge"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.Path()));
}

}  // namespace
}  // namespace rova::test
