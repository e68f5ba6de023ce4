// TCDDBConnect through a real HTTP proxy on loopback.
#include <gtest/gtest.h>

#include "cddb/CddbFixtures.h"
#include "cddb/CddbRequest.h"
#include "cddb/TinyProxy.h"

namespace rova::test {
namespace {

const std::string kStatCommand = CddbCommand({"cddb", "query", "0d000603", "3", "150", "300", "525", "6"});

void UseProxy(TCDDBConnect& connect, const LocalHttpServer& server, const TinyProxy& proxy,
              const std::string& user = {}, const std::string& password = {}) {
    SetWindowHello(connect);
    connect.SetServer(server.GatewayUrl());
    connect.SetProxyServer("127.0.0.1");
    connect.SetProxyPort(proxy.Port());
    connect.SetProxyUsername(user);
    connect.SetProxyPassword(password);
}

TEST(CddbProxy, RequestGoesThroughTheProxy) {
    auto server = FixtureGateway("query-202.txt", "entry-utf8.txt");
    TinyProxy proxy;
    TCDDBConnect connect;
    UseProxy(connect, *server, proxy);
    std::string response;
    connect.SendCommand(kStatCommand, response);
    EXPECT_EQ(connect.LastCode(), 202);
    ASSERT_EQ(server->Targets().size(), 1u);
    EXPECT_TRUE(proxy.LogShows("GET " + connect.BuildRequestUrl(kStatCommand)))
        << "the proxy's log does not show the request";
}

TEST(CddbProxy, BasicAuthenticationRightAndWrong) {
    auto server = FixtureGateway("query-202.txt", "entry-utf8.txt");
    TinyProxy proxy("rova", "geheim-42");
    TCDDBConnect connect;
    std::string response;

    UseProxy(connect, *server, proxy, "rova", "geheim-42");
    connect.SendCommand(kStatCommand, response);
    EXPECT_EQ(connect.LastCode(), 202);
    EXPECT_TRUE(proxy.LogShows("GET " + connect.BuildRequestUrl(kStatCommand)));

    for (const std::string password : {"falsch-17", ""}) {
        UseProxy(connect, *server, proxy, "rova", password);
        try {
            connect.SendCommand(kStatCommand, response);
            ADD_FAILURE() << "a wrong password was accepted";
        } catch (const EHttpError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message, "Der Proxy-Server 127.0.0.1:" + std::to_string(proxy.Port()) +
                                   " hat die Anmeldung abgelehnt. Bitte Benutzername und Passwort prüfen.");
        }
    }
    EXPECT_EQ(server->Targets().size(), 1u);
    EXPECT_EQ(connect.LastCode(), 202);
}

TEST(CddbProxy, UnreachableProxyFailsReadably) {
    auto server = FixtureGateway("query-202.txt", "entry-utf8.txt");
    TCDDBConnect connect;
    SetWindowHello(connect);
    connect.SetServer(server->GatewayUrl());
    connect.SetProxyServer("127.0.0.1");
    const int port = FreeLoopbackPort();
    connect.SetProxyPort(port);
    std::string response;
    try {
        connect.SendCommand(kStatCommand, response);
        FAIL();
    } catch (const EHttpError& e) {
        EXPECT_EQ(std::string(e.what()), "Der Proxy-Server 127.0.0.1:" + std::to_string(port) + " ist nicht erreichbar.");
    }
    EXPECT_TRUE(server->Targets().empty());
}

}  // namespace
}  // namespace rova::test
