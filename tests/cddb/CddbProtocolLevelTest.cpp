// Protocol levels: level 6 first with its UTF-8 entries, one level lower on each 501.
#include <gtest/gtest.h>

#include <filesystem>

#include "cddb/CddbFixtures.h"

namespace rova::test {
namespace {

// The level a request target asks for; 0 without one.
int LevelOf(const std::string& target) {
    const auto at = target.find("&proto=");
    return at == std::string::npos ? 0 : std::stoi(target.substr(at + 7));
}

// A gateway that knows levels up to `newest` and refuses higher ones with 501, as cddbd does.
std::unique_ptr<LocalHttpServer> GatewayUpToLevel(int newest, const std::string& readFixture) {
    return std::make_unique<LocalHttpServer>([=](const std::string& target) {
        if (LevelOf(target) > newest) return HttpAnswer{200, CddbFixture("proto-501.txt")};
        const bool query = CommandOf(target).rfind("cddb+query+", 0) == 0;
        return HttpAnswer{200, CddbFixture(query ? "query-200.txt" : readFixture)};
    });
}

std::vector<int> LevelsAsked(const LocalHttpServer& server) {
    std::vector<int> levels;
    for (const auto& target : server.Targets()) levels.push_back(LevelOf(target));
    return levels;
}

TEST(CddbProtocolLevel, ALevelSixEntryInGreekAndJapaneseNamesAndTagsTheRippedFiles) {
    SmallDisc disc;
    TempDir out;
    auto server = GatewayUpToLevel(6, "entry-level6.txt");
    const auto result = Rova({"rip", "--drive", std::to_string(disc.Drive() - 'A'), "--tracks", "all", "--out",
                              out.Path(), "--format", "ogg", "--cddb", "--server", server->GatewayUrl()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(LevelsAsked(*server), (std::vector<int>{6, 6}));
    for (const std::string name :
         {"01 \xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC.ogg", "02 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.ogg"})
        EXPECT_TRUE(std::filesystem::exists(out.File(name))) << name;

    const auto tags = RunCommand({"vorbiscomment", "-l", out.File("02 \xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E.ogg")});
    ASSERT_EQ(tags.exitCode, 0) << tags.err;
    for (const std::string tag : {"TITLE=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\n",
                                  "ALBUM=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x82\xA2\xE3\x83\xAB"
                                  "\xE3\x83\x90\xE3\x83\xA0\n",
                                  "ARTIST=\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC "
                                  "\xCE\xA3\xCF\x8D\xCE\xBD\xCE\xBF\xCE\xBB\xCE\xBF\n",
                                  "DATE=2021\n"})
        EXPECT_NE(tags.out.find(tag), std::string::npos) << tag << tags.out;
}

TEST(CddbProtocolLevel, AServerRefusingLevelSixIsAskedAtLevelFiveFromThenOn) {
    SmallDisc disc;
    auto server = GatewayUpToLevel(5, "entry-latin1.txt");
    TCDDBConnect connect;
    SetWindowHello(connect);
    connect.SetServer(server->GatewayUrl());
    int code = 0;
    std::string response;
    connect.Query(disc.Drive(), code, response);
    EXPECT_EQ(code, 200);
    EXPECT_EQ(connect.LastCode(), 210);
    EXPECT_EQ(connect.GetArtist(), "Die \xC3\x84rzte");
    // The refused query again at level 5, and the read at once at level 5.
    EXPECT_EQ(LevelsAsked(*server), (std::vector<int>{6, 5, 5}));
    EXPECT_EQ(connect.ProtocolLevel(), 5);

    // Another server is asked at level 6 again.
    auto newer = GatewayUpToLevel(6, "entry-level6.txt");
    connect.SetServer(newer->GatewayUrl());
    connect.Query(disc.Drive(), code, response);
    EXPECT_EQ(LevelsAsked(*newer), (std::vector<int>{6, 6}));
}

TEST(CddbProtocolLevel, AServerRefusingEveryLevelEndsAtLevelOneWithItsAnswer) {
    SmallDisc disc;
    auto server = GatewayUpToLevel(0, "entry-latin1.txt");
    const auto result = Rova({"cddb", "query", "--drive", std::to_string(disc.Drive() - 'A'), "--server",
                              server->GatewayUrl()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.out, "501\n501 Illegal CDDB protocol level.\n");
    EXPECT_EQ(LevelsAsked(*server), (std::vector<int>{6, 5, 4, 3, 2, 1}));
}

}  // namespace
}  // namespace rova::test
