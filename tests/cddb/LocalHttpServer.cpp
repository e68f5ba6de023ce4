#include "cddb/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace rova::test {

namespace {

// A listening socket on 127.0.0.1 and the port it got.
int ListenOnLoopback(int& port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 16) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    port = ntohs(address.sin_port);
    return fd;
}

std::string StatusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

bool SendAll(int connection, const char* data, size_t size) {
    size_t sent = 0;
    while (sent < size) {
        const ssize_t written = send(connection, data + sent, size - sent, MSG_NOSIGNAL);
        if (written <= 0) return false;
        sent += static_cast<size_t>(written);
    }
    return true;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Handler handler) : FHandler(std::move(handler)) {
    FListener = ListenOnLoopback(FPort);
    if (pipe2(FStopPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    FThread = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
    (void)!write(FStopPipe[1], "x", 1);
    FThread.join();
    close(FListener);
    close(FStopPipe[0]);
    close(FStopPipe[1]);
}

std::string LocalHttpServer::GatewayUrl() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/~cddb"; }

std::vector<std::string> LocalHttpServer::Targets() const {
    std::lock_guard lock(FMutex);
    return FTargets;
}

std::vector<std::string> LocalHttpServer::Heads() const {
    std::lock_guard lock(FMutex);
    return FHeads;
}

std::vector<std::chrono::steady_clock::time_point> LocalHttpServer::Arrivals() const {
    std::lock_guard lock(FMutex);
    return FArrivals;
}

void LocalHttpServer::Serve() {
    for (;;) {
        pollfd fds[2] = {{FListener, POLLIN, 0}, {FStopPipe[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) continue;
        if (fds[1].revents) return;
        const int connection = accept4(FListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        Answer(connection);
        close(connection);
    }
}

void LocalHttpServer::Answer(int connection) {
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd fd{connection, POLLIN, 0};
        if (poll(&fd, 1, 5000) <= 0) return;
        const ssize_t got = read(connection, buffer, sizeof buffer);
        if (got <= 0) return;
        request.append(buffer, static_cast<size_t>(got));
    }
    // "GET <target> HTTP/1.1"
    const auto targetStart = request.find(' ') + 1;
    const std::string target = request.substr(targetStart, request.find(' ', targetStart) - targetStart);
    {
        std::lock_guard lock(FMutex);
        FTargets.push_back(target);
        FHeads.push_back(request.substr(0, request.find("\r\n\r\n")));
        FArrivals.push_back(std::chrono::steady_clock::now());
    }
    const HttpAnswer answer = FHandler(target);
    const bool trickles = answer.trickleMs > 0 && !answer.body.empty();
    const int64_t length =
        trickles ? int64_t{1} << 40 : static_cast<int64_t>(answer.body.size()) + answer.fillerBytes;
    const std::string head = "HTTP/1.0 " + std::to_string(answer.status) + " " + StatusText(answer.status) +
                             "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(length) +
                             (answer.location.empty() ? "" : "\r\nLocation: " + answer.location) +
                             "\r\nConnection: close\r\n\r\n";
    if (trickles) {
        if (!SendAll(connection, head.data(), head.size())) return;
        for (size_t i = 0;; ++i)
            if (!SendAll(connection, &answer.body[i % answer.body.size()], 1) || StopWithin(answer.trickleMs))
                return;
    }
    if (!SendAll(connection, (head + answer.body).data(), head.size() + answer.body.size())) return;
    const std::string lines = std::string(64 * 1024 - 1, 'x') + "\n";
    for (int64_t left = answer.fillerBytes; left > 0; left -= static_cast<int64_t>(lines.size())) {
        const auto size = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(lines.size())));
        if (!SendAll(connection, lines.data(), size) || StopWithin(0)) return;
    }
}

bool LocalHttpServer::StopWithin(int milliseconds) const {
    pollfd fd{FStopPipe[0], POLLIN, 0};
    return poll(&fd, 1, milliseconds) > 0;
}

SilentServer::SilentServer() { FListener = ListenOnLoopback(FPort); }

SilentServer::~SilentServer() { close(FListener); }

std::string SilentServer::GatewayUrl() const { return "http://127.0.0.1:" + std::to_string(FPort) + "/~cddb"; }

int FreeLoopbackPort() {
    int port = 0;
    close(ListenOnLoopback(port));
    return port;
}

}  // namespace rova::test
