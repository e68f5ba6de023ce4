// TCDDBConnect against a local gateway that serves fixture replies in the real service's format.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "cddb/CddbFixtures.h"
#include "cddb/CddbRequest.h"
#include "platform/CdToc.h"

namespace rova::test {
namespace {

const std::string kQueryTarget = "/~cddb/cddb.cgi?cmd=cddb+query+0d000603+3+150+300+525+6" + std::string(kWindowHello);
const std::string kReadTarget = "/~cddb/cddb.cgi?cmd=cddb+read+rock+0d000603+" + std::string(kWindowHello);

class CddbConnect : public testing::Test {
protected:
    void Use(const LocalHttpServer& server) {
        SetWindowHello(connect);
        connect.SetServer(server.GatewayUrl());
        connect.SetPort(80);
    }
    TCDDBConnect connect;
};

TEST_F(CddbConnect, DefaultsOfTheComponent) {
    TCDDBConnect fresh;
    EXPECT_EQ(fresh.ComponentVersion(), "1.03 - 24/12/2002");
    EXPECT_EQ(fresh.UserName(), "Unknown");
    EXPECT_EQ(fresh.HostName(), "Unknown");
    EXPECT_EQ(fresh.ClientName(), "Unknown");
    EXPECT_EQ(fresh.ClientVersion(), "1.0");
    EXPECT_EQ(fresh.Server(), "http://gnudb.gnudb.org/~cddb");
    EXPECT_EQ(fresh.Port(), 8880);
    EXPECT_EQ(fresh.ProxyServer(), "");
    EXPECT_EQ(fresh.ProxyPort(), 80);
    EXPECT_EQ(fresh.RequestTimeout(), 30000);
    EXPECT_EQ(fresh.LastCode(), 0);
    EXPECT_EQ(fresh.BuildRequestUrl("cddb+stat"),
              "http://gnudb.gnudb.org/~cddb/cddb.cgi?cmd=cddb+stat&hello=Unknown+Unknown+Unknown+1.0&proto=6");
}

// One exact match: the query, then the read of that match, with the entry in either encoding.
class ExactMatch : public CddbConnect, public testing::WithParamInterface<const char*> {};

TEST_P(ExactMatch, QueriesTheDiscReadsTheEntryAndKeepsIt) {
    SmallDisc disc;
    ASSERT_NE(disc.Drive(), 0);
    auto server = FixtureGateway("query-200.txt", GetParam());
    Use(*server);
    std::vector<std::string> sent;
    std::vector<int> received;
    connect.OnSendData = [&](TComponent* sender, const std::string& url) {
        EXPECT_EQ(sender, &connect);
        sent.push_back(url);
    };
    connect.OnReceiveData = [&](TComponent*, int code, const std::string&) { received.push_back(code); };

    int code = 0;
    std::string response;
    connect.Query(disc.Drive(), code, response);

    EXPECT_EQ(server->Targets(), (std::vector<std::string>{kQueryTarget, kReadTarget}));
    const std::string origin = "http://127.0.0.1:" + std::to_string(server->Port());
    EXPECT_EQ(sent, (std::vector<std::string>{origin + kQueryTarget, origin + kReadTarget}));
    EXPECT_EQ(received, (std::vector<int>{200, 210}));
    EXPECT_EQ(code, 200);
    EXPECT_EQ(connect.LastCode(), 210);
    EXPECT_EQ(response.rfind("210 rock 0d000603 CD database entry follows", 0), 0u);
    EXPECT_EQ(connect.QueryDiscId(), "0d000603");
    EXPECT_EQ(connect.QueryTrackCount(), 3);
    EXPECT_EQ(connect.QueryLength(), 6);
    EXPECT_EQ(connect.GetAlbum(), "Jazz ist anders");
    EXPECT_EQ(connect.GetArtist(), "Die \xC3\x84rzte");
    EXPECT_EQ(connect.GetYear(), "2007");
    EXPECT_EQ(connect.GetTrackTitles(),
              (std::vector<std::string>{
                  "Lied vom Scheitern",
                  "Niedliches Liebeslied f\xC3\xBCr M\xC3\xA4" "dchen mit einem sehr, sehr langen Titel, den der "
                  "Eintrag auf zwei Zeilen verteilt",
                  "Himmelblau/Gr\xC3\xBCn?"}));
}

INSTANTIATE_TEST_SUITE_P(Encodings, ExactMatch, testing::Values("entry-latin1.txt", "entry-utf8.txt"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param).find("latin1") != std::string::npos ? "Latin1" : "Utf8";
                         });

struct OtherCode {
    const char* fixture;
    int code;
    size_t lines;
};

void PrintTo(const OtherCode& otherCode, std::ostream* out) { *out << otherCode.fixture; }

class OtherCodes : public CddbConnect, public testing::WithParamInterface<OtherCode> {};

TEST_P(OtherCodes, ReturnTheTrimmedReplyReadNothingAndKeepThePreviousEntry) {
    SmallDisc disc;
    auto first = FixtureGateway("query-200.txt", "entry-utf8.txt");
    Use(*first);
    int code = 0;
    std::string response;
    connect.Query(disc.Drive(), code, response);

    auto server = FixtureGateway(GetParam().fixture, "entry-latin1.txt");
    Use(*server);
    connect.Query(disc.Drive(), code, response);
    EXPECT_EQ(code, GetParam().code);
    EXPECT_EQ(response, TrimReply(DecodeReplyBody(CddbFixture(GetParam().fixture))));
    EXPECT_EQ(SplitReplyLines(response).size(), GetParam().lines);
    EXPECT_EQ(server->Targets().size(), 1u);
    EXPECT_EQ(connect.GetAlbum(), "Jazz ist anders");
}

INSTANTIATE_TEST_SUITE_P(Replies, OtherCodes,
                         testing::Values(OtherCode{"query-202.txt", 202, 1}, OtherCode{"query-210.txt", 210, 4},
                                         OtherCode{"query-211.txt", 211, 5}, OtherCode{"query-500.txt", 500, 1}),
                         [](const testing::TestParamInfo<OtherCode>& param) {
                             return "Code" + std::to_string(param.param.code);
                         });

TEST_F(CddbConnect, DriveErrorsLeaveQueryBeforeAnyRequest) {
    auto server = FixtureGateway("query-200.txt", "entry-utf8.txt");
    Use(*server);
    int code = -1;
    std::string response = "unchanged";
    EXPECT_THROW(connect.Query('Z', code, response), ECdTocError);
    EXPECT_EQ(code, -1);
    EXPECT_EQ(response, "unchanged");
    EXPECT_TRUE(server->Targets().empty());
}

TEST_F(CddbConnect, ReadOfACorruptEntryRaisesAndLeavesNoKeys) {
    auto good = FixtureGateway("query-500.txt", "entry-utf8.txt");
    Use(*good);
    std::string response;
    connect.ReadEntry("rock 0d000603", response);
    ASSERT_EQ(connect.GetAlbum(), "Jazz ist anders");

    auto server = FixtureGateway("query-500.txt", "read-403.txt");
    Use(*server);
    try {
        connect.ReadEntry("rock 0d000603 Die \xC3\x84rzte / Jazz ist anders", response);
        FAIL() << "a refused read passed";
    } catch (const ECddbError& e) {
        EXPECT_STREQ(
            e.what(),
            "Der CDDB-Server liefert den Eintrag rock 0d000603 nicht: 403 Database entry is corrupt.");
    }
    EXPECT_EQ(response, "403 Database entry is corrupt.\r\n");
    EXPECT_EQ(connect.LastCode(), 403);
    EXPECT_EQ(connect.GetAlbum(), "");
    EXPECT_TRUE(connect.GetTrackTitles().empty());
}

TEST_F(CddbConnect, AnExactMatchWhoseReadFailsRaises) {
    SmallDisc disc;
    auto server = FixtureGateway("query-200.txt", "read-401.txt");
    Use(*server);
    int code = 0;
    std::string response;
    try {
        connect.Query(disc.Drive(), code, response);
        FAIL() << "a failed read passed as a match";
    } catch (const ECddbError& e) {
        EXPECT_STREQ(e.what(),
                     "Der CDDB-Server liefert den Eintrag rock 0d000603 nicht: 401 rock 0d000603 No such CD "
                     "entry in database.");
    }
    EXPECT_EQ(server->Targets().size(), 2u);
    EXPECT_EQ(connect.LastCode(), 401);
    EXPECT_EQ(connect.GetArtist() + connect.GetAlbum(), "");
}

TEST_F(CddbConnect, ValuesFromOutsideCannotChangeTheRequest) {
    auto server = FixtureGateway("query-500.txt", "entry-utf8.txt");
    Use(*server);
    connect.SetUserName("jane doe&proto=1");
    connect.SetHostName("example.org\r\nX: y");
    std::string response;
    connect.ReadEntry("210 rock&cmd=x 0d00#0603 Title", response);
    ASSERT_EQ(server->Targets().size(), 1u);
    EXPECT_EQ(server->Targets()[0],
              "/~cddb/cddb.cgi?cmd=cddb+read+rock%26cmd%3Dx+0d00%230603+"
              "&hello=jane+doe%26proto%3D1+example.org%0D%0AX%3A+y+Rova_Recorder+2.1&proto=6");
}

TEST_F(CddbConnect, UnreadableRepliesAndHttpErrorsRaiseAndKeepLastCode) {
    std::string body = CddbFixture("query-202.txt");
    int status = 200;
    LocalHttpServer server([&](const std::string&) { return HttpAnswer{status, body}; });
    Use(server);
    std::vector<int> received;
    connect.OnReceiveData = [&](TComponent*, int code, const std::string&) { received.push_back(code); };
    std::string response;
    connect.SendCommand(CddbCommand({"cddb", "stat"}), response);
    ASSERT_EQ(connect.LastCode(), 202);

    body = CddbFixture("not-cddb.html");
    try {
        connect.SendCommand(CddbCommand({"cddb", "stat"}), response);
        FAIL() << "no error for an HTML body";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'<ht' ist kein gültiger Integerwert");
    }
    EXPECT_EQ(connect.LastCode(), 202);

    status = 404;
    try {
        connect.SendCommand(CddbCommand({"cddb", "stat"}), response);
        FAIL() << "no error for HTTP 404";
    } catch (const EHttpError& e) {
        EXPECT_NE(std::string(e.what()).find("HTTP-Fehler 404"), std::string::npos) << e.what();
    }
    EXPECT_EQ(connect.LastCode(), 202);
    EXPECT_EQ(received, (std::vector<int>{202, 202, 202}));
}

TEST_F(CddbConnect, PortCountsWhenTheServerNamesNone) {
    auto server = FixtureGateway("query-202.txt", "entry-utf8.txt");
    connect.SetServer("http://127.0.0.1/~cddb");
    connect.SetPort(server->Port());
    std::string response;
    connect.SendCommand(CddbCommand({"cddb", "query", "0d000603"}), response);
    EXPECT_EQ(connect.LastCode(), 202);
}

TEST_F(CddbConnect, RefusedConnectionFailsReadably) {
    connect.SetServer("http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/~cddb");
    std::string response;
    try {
        connect.SendCommand(CddbCommand({"cddb", "stat"}), response);
        FAIL();
    } catch (const EHttpError& e) {
        EXPECT_NE(std::string(e.what()).find("hat die Verbindung abgelehnt"), std::string::npos) << e.what();
    }
}

TEST_F(CddbConnect, ATricklingServerEndsAtTheDeadline) {
    LocalHttpServer server([](const std::string&) {
        return HttpAnswer{200, "210 rock 0d000603 entry\n", 0, 20};
    });
    Use(server);
    connect.SetRequestTimeout(800);
    QElapsedTimer clock;
    clock.start();
    std::string response;
    try {
        connect.SendCommand(CddbCommand({"cddb", "read", "rock", "0d000603"}), response);
        FAIL() << "a server sending a byte every 20 ms held the request past its deadline";
    } catch (const EHttpError& e) {
        EXPECT_EQ(std::string(e.what()), "Der Server 127.0.0.1:" + std::to_string(server.Port()) +
                                             " hat nicht innerhalb von 0,8 Sekunden geantwortet.");
    }
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST_F(CddbConnect, SilentServerTimesOutWhileTheEventLoopRuns) {
    SilentServer server;
    connect.SetServer(server.GatewayUrl());
    connect.SetRequestTimeout(400);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    std::string response;
    try {
        connect.SendCommand(CddbCommand({"cddb", "stat"}), response);
        FAIL();
    } catch (const EHttpError& e) {
        EXPECT_EQ(std::string(e.what()), "Der Server 127.0.0.1:" + std::to_string(server.Port()) +
                                             " hat nicht innerhalb von 0,4 Sekunden geantwortet.");
    }
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_GT(ticks, 5);
}

}  // namespace
}  // namespace rova::test
