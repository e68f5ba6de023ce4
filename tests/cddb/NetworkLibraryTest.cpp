// The network libraries are loaded at the first request only: `rova` commands that ask no server
// start without Qt Network, libsecret and GIO (and without the sound server's client library,
// loaded at the first connection to it); one that asks a server loads the web library and gets
// its answer; without the library the request fails with a message, not a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "cddb/CddbFixtures.h"

namespace rova::test {
namespace {

const std::vector<std::string> kNetworkLibraries = {"librovaweb.so", "libQt6Network.so", "librovasecret.so",
                                                    "libsecret-1.so", "libgio-2.0.so"};

TEST(NetworkLibraries, OnlyARequestLoadsThem) {
    ScopedEnvironment loaderLog;
    loaderLog.Set("LD_DEBUG", "files");
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"--help"}, {"devices"}}) {
        const CommandResult result = Rova(args);
        EXPECT_EQ(result.exitCode, 0) << args[0];
        EXPECT_EQ(LibrariesOpened(result.err, kNetworkLibraries), std::vector<std::string>{}) << args[0];
    }
    EXPECT_EQ(LibrariesOpened(Rova({"--help"}).err, {"libpulse.so"}), std::vector<std::string>{});
    auto server = FixtureGateway("query-211.txt", "entry-utf8.txt");
    const CommandResult read = Rova({"cddb", "read", "rock", "0d000603", "--server=" + server->GatewayUrl()});
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out.rfind("210\n210 rock 0d000603", 0), 0u) << read.out;
    EXPECT_EQ(LibrariesOpened(read.err, kNetworkLibraries),
              (std::vector<std::string>{"librovaweb.so", "libQt6Network.so"}));
    EXPECT_EQ(LibrariesOpened(read.err, {"libpulse.so"}), std::vector<std::string>{});
}

TEST(NetworkLibraries, WithoutTheWebLibraryARequestFailsWithAMessage) {
    const TempDir folder;
    std::filesystem::copy_file(BinaryFolder() + "/rova", folder.File("rova"));
    auto server = FixtureGateway("query-211.txt", "entry-utf8.txt");
    const CommandResult read =
        RunCommand({folder.File("rova"), "cddb", "read", "rock", "0d000603", "--server=" + server->GatewayUrl()});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.err, "rova: Die Anfrage an 127.0.0.1 ist nicht möglich: Die Netzwerkbibliothek librovaweb.so "
                        "des Programms fehlt oder lässt sich nicht laden.\n");
    EXPECT_TRUE(server->Targets().empty());
}

}  // namespace
}  // namespace rova::test
