// Without --hello, `rova cddb` and `rova rip --cddb` name the user's login and this machine in the hello.
#include <gtest/gtest.h>

#include "cddb/CddbFixtures.h"

namespace rova::test {
namespace {

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST(CddbHello, BothCommandsSendTheLoginAndTheHostByDefault) {
    const std::string hello = "&hello=" + FirstLine(RunCommand({"id", "-un"}).out) + "+" +
                              FirstLine(RunCommand({"hostname"}).out) + "+Rova_Recorder+2.1&proto=6";
    SmallDisc disc;
    TempDir out;
    const std::string drive = std::to_string(disc.Drive() - 'A');
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"cddb", "query", "--drive", drive},
             {"rip", "--drive", drive, "--tracks", "1", "--out", out.Path(), "--format", "wav", "--cddb"}}) {
        auto server = FixtureGateway("query-202.txt", "entry-utf8.txt");
        std::vector<std::string> command = args;
        command.insert(command.end(), {"--server", server->GatewayUrl()});
        Rova(command);
        ASSERT_FALSE(server->Targets().empty()) << args[0];
        const std::string target = server->Targets()[0];
        EXPECT_EQ(target.substr(target.find("&hello=")), hello) << args[0];
    }
}

}  // namespace
}  // namespace rova::test
