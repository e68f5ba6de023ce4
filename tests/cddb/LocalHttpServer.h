#pragma once
// HTTP servers on 127.0.0.1 with a port the system picks, for the CDDB client's tests.
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rova::test {

struct HttpAnswer {
    int status = 200;
    std::string body;
    // This many more bytes after the body, made up while sending: a reply of any size.
    int64_t fillerBytes = 0;
    // Above 0: the body goes out one byte per this many milliseconds, over and over, until the
    // client leaves or the server stops.
    int trickleMs = 0;
    // Sent as the Location header (with a redirect status).
    std::string location{};
};

// Answers each GET on its own thread (so a test may block on a child process meanwhile) with
// what the handler returns for the request target ("/~cddb/cddb.cgi?cmd=...").
class LocalHttpServer {
public:
    using Handler = std::function<HttpAnswer(const std::string& target)>;
    explicit LocalHttpServer(Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int Port() const { return FPort; }
    // The gateway's base URL: "http://127.0.0.1:PORT/~cddb".
    std::string GatewayUrl() const;
    // Request targets in the order they came in.
    std::vector<std::string> Targets() const;
    // The whole head of each request (request line and header lines), in the order they came in.
    std::vector<std::string> Heads() const;
    // When each request had come in whole.
    std::vector<std::chrono::steady_clock::time_point> Arrivals() const;

private:
    void Serve();
    void Answer(int connection);
    // Waits `milliseconds`; true when the server is being stopped.
    bool StopWithin(int milliseconds) const;

    Handler FHandler;
    int FListener = -1;
    int FPort = 0;
    int FStopPipe[2] = {-1, -1};
    mutable std::mutex FMutex;
    std::vector<std::string> FTargets;
    std::vector<std::string> FHeads;
    std::vector<std::chrono::steady_clock::time_point> FArrivals;
    std::thread FThread;
};

// Accepts connections (the system's backlog does) and never answers.
class SilentServer {
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    int Port() const { return FPort; }
    std::string GatewayUrl() const;

private:
    int FListener = -1;
    int FPort = 0;
};

// Binds a loopback socket to port 0, reads the port and closes it again (for tools that want a number).
int FreeLoopbackPort();

}  // namespace rova::test
