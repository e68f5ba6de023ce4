// `rova cddb` against the local gateway and through the proxy.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <iostream>

#include "cddb/CddbFixtures.h"
#include "cddb/TinyProxy.h"

namespace rova::test {
namespace {

const std::string kEntryFields =
    "album Jazz ist anders\nartist Die \xC3\x84rzte\nyear 2007\ntitle 1 Lied vom Scheitern\n"
    "title 2 Niedliches Liebeslied f\xC3\xBCr M\xC3\xA4" "dchen mit einem sehr, sehr langen Titel, den der Eintrag "
    "auf zwei Zeilen verteilt\ntitle 3 Himmelblau/Gr\xC3\xBCn?\n";

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(RovaCddb, QueryPrintsCodeReplyAndTheEntryOfAnExactMatch) {
    SmallDisc disc;
    auto server = FixtureGateway("query-200.txt", "entry-latin1.txt");
    const auto result = Rova({"cddb", "query", "--drive", std::to_string(disc.Drive() - 'A'), "--server",
                              server->GatewayUrl(), "--hello", "jane.doe@example.org"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.rfind("200\n210 rock 0d000603 CD database entry follows", 0), 0u) << result.out;
    EXPECT_TRUE(EndsWith(result.out, "PLAYORDER=\n.\n" + kEntryFields)) << result.out;
    ASSERT_EQ(server->Targets().size(), 2u);
    EXPECT_EQ(server->Targets()[0],
              "/~cddb/cddb.cgi?cmd=cddb+query+0d000603+3+150+300+525+6"
              "&hello=jane.doe+example.org+Rova_Recorder+2.1&proto=6");
}

TEST(RovaCddb, ReadPrintsOneEntryAndSeveralMatchesOnlyTheList) {
    auto server = FixtureGateway("query-211.txt", "entry-utf8.txt");
    auto read = Rova({"cddb", "read", "rock", "0d000603", "--server=" + server->GatewayUrl()});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out.rfind("210\n210 rock 0d000603", 0), 0u) << read.out;
    EXPECT_TRUE(EndsWith(read.out, kEntryFields)) << read.out;

    SmallDisc disc;
    auto query = Rova({"cddb", "query", "--drive", std::to_string(disc.Drive() - 'A'), "--server", server->GatewayUrl()});
    EXPECT_EQ(query.exitCode, 0) << query.err;
    EXPECT_EQ(query.out, "211\n" + TrimReply(CddbFixture("query-211.txt")) + "\n");  // the fixture has LF ends
}

TEST(RovaCddb, ProxyPasswordFromTheEnvironmentNeverShown) {
    auto server = FixtureGateway("query-500.txt", "entry-utf8.txt");
    TinyProxy proxy("rova", "geheim-42");
    const std::vector<std::string> args{"cddb", "read", "rock", "0d000603", "--server", server->GatewayUrl(),
                                        "--proxy", "127.0.0.1:" + std::to_string(proxy.Port()), "--proxy-user",
                                        "rova"};
    setenv("ROVA_PROXY_PASSWORD", "geheim-42", 1);
    const auto right = Rova(args);
    setenv("ROVA_PROXY_PASSWORD", "falsch-17", 1);
    const auto wrong = Rova(args);
    unsetenv("ROVA_PROXY_PASSWORD");

    EXPECT_EQ(right.exitCode, 0) << right.err;
    EXPECT_TRUE(proxy.LogShows("GET " + server->GatewayUrl() + "/cddb.cgi?cmd=cddb+read+rock+0d000603+"));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "rova: Der Proxy-Server 127.0.0.1:" + std::to_string(proxy.Port()) +
                             " hat die Anmeldung abgelehnt. Bitte Benutzername und Passwort prüfen.\n");
    for (const auto& text : {right.out, right.err, wrong.out, wrong.err})
        EXPECT_EQ(text.find("geheim-42") + text.find("falsch-17"), 2 * std::string::npos);
}

TEST(RovaCddb, AnExactMatchWhoseReadFailsExitsNonZero) {
    SmallDisc disc;
    auto server = FixtureGateway("query-200.txt", "read-401.txt");
    const auto result = Rova(
        {"cddb", "query", "--drive", std::to_string(disc.Drive() - 'A'), "--server", server->GatewayUrl()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "200\n401 rock 0d000603 No such CD entry in database.\n");
    EXPECT_EQ(result.err,
              "rova: Der CDDB-Server liefert den Eintrag rock 0d000603 nicht: 401 rock 0d000603 No such CD "
              "entry in database.\n");
}

TEST(RovaCddb, AHostileEntryReachesTheTerminalWithoutControlCharacters) {
    auto server = FixtureGateway("query-500.txt", "entry-hostile.txt");
    const auto result = Rova({"cddb", "read", "rock", "0d000603", "--server", server->GatewayUrl()});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out.find_first_of("\x1b\x07\t\r"), std::string::npos) << result.out;
    EXPECT_TRUE(EndsWith(result.out,
                         "album Back in Black\nartist AC/DC\nyear 1980\ntitle 1 Hells Bells ]0;gotcha \n"
                         "title 2 Shake a Leg Now\ntitle 3 Shoot to Thrill\n"))
        << result.out;
}

TEST(RovaCddb, AHugeReplyIsRefusedWithBoundedMemory) {
    const int64_t offered = int64_t{2} << 30;
    LocalHttpServer server([&](const std::string&) {
        return HttpAnswer{200, "210 rock 0d000603 CD database entry follows\n", offered};
    });
    const auto result = Rova({"cddb", "read", "rock", "0d000603", "--server", server.GatewayUrl()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "rova: Die Antwort des Servers 127.0.0.1:" + std::to_string(server.Port()) +
                              " ist größer als 1 MB und wurde abgebrochen.\n");
    // The largest child of this test is that rova; ru_maxrss counts kilobytes.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const long peakMb = usage.ru_maxrss / 1024;
    RecordProperty("rova_peak_rss_mb", std::to_string(peakMb));
    std::cout << "peak RSS of rova against a 2 GiB reply: " << peakMb << " MB\n";
    EXPECT_LT(peakMb, 400);
}

TEST(RovaCddb, ServerErrorsAndBadOptionsFail) {
    auto server = FixtureGateway("query-500.txt", "read-403.txt");
    const auto corrupt = Rova({"cddb", "read", "rock", "0d000603", "--server", server->GatewayUrl()});
    EXPECT_EQ(corrupt.exitCode, 1);
    EXPECT_EQ(corrupt.out, "403\n403 Database entry is corrupt.\n");
    EXPECT_EQ(
        corrupt.err,
        "rova: Der CDDB-Server liefert den Eintrag rock 0d000603 nicht: 403 Database entry is corrupt.\n");

    for (const auto& args : std::vector<std::vector<std::string>>{{"cddb", "read", "rock", "--hello", "nobody"},
                                                                  {"cddb", "query", "--proxy", "host:0"},
                                                                  {"cddb", "query", "--server", "gnudb.org"},
                                                                  {"cddb", "query", "--drive", "x"},
                                                                  {"cddb", "read", "rock"},
                                                                  {"cddb"}}) {
        const auto result = Rova(args);
        EXPECT_EQ(result.exitCode, 1) << args.back();
        EXPECT_EQ(result.err.rfind("rova: ", 0), 0u) << result.err;
    }
    EXPECT_TRUE(server->Targets().size() == 1u);
}

}  // namespace
}  // namespace rova::test
