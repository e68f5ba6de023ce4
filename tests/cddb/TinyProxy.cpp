#include "cddb/TinyProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "cddb/LocalHttpServer.h"
#include "platform/MainThread.h"

namespace rova::test {

namespace {

bool Accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

}  // namespace

TinyProxy::TinyProxy(const std::string& user, const std::string& password) {
    // The port is picked before tinyproxy binds it; another process may take it meanwhile, so try again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        FPort = FreeLoopbackPort();
        std::string config = "Port " + std::to_string(FPort) +
                             "\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nLogLevel Info\nLogFile \"" +
                             FFolder.File("proxy.log") + "\"\nPidFile \"" + FFolder.File("proxy.pid") + "\"\n";
        if (!user.empty()) config += "BasicAuth " + user + " " + password + "\n";
        WriteFileBytes(FFolder.File("proxy.conf"), config);
        FProcess = std::make_unique<ChildProcess>(
            std::vector<std::string>{"tinyproxy", "-d", "-c", FFolder.File("proxy.conf")}, std::vector<std::string>{},
            FFolder.File("proxy.out"));
        if (PumpUntil([&] { return Accepts(FPort) || !FProcess->Running(); }, 5000) && FProcess->Running()) return;
        FProcess.reset();
    }
    throw std::runtime_error("tinyproxy did not start: " + ReadFileBytes(FFolder.File("proxy.out")));
}

bool TinyProxy::LogShows(const std::string& text) const {
    return PumpUntil([&] { return ReadFileBytes(FFolder.File("proxy.log")).find(text) != std::string::npos; },
                     2000);
}

}  // namespace rova::test
