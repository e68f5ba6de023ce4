#pragma once
// Runs an action on a thread of its own once a pause has passed since the last Arm, unless Disarm
// came first. Arm again to start the pause anew. The destructor waits for a running action.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace cdrip {

class IdleTimeout {
public:
    IdleTimeout(std::chrono::milliseconds pause, std::function<void()> action);
    ~IdleTimeout();
    IdleTimeout(const IdleTimeout&) = delete;
    IdleTimeout& operator=(const IdleTimeout&) = delete;

    void Arm();
    void Disarm();

private:
    void Wait();

    const std::chrono::milliseconds FPause;
    const std::function<void()> FAction;
    std::mutex FLock;
    std::condition_variable FChanged;
    std::optional<std::chrono::steady_clock::time_point> FDeadline;
    bool FStopping = false;
    std::thread FThread;
};

}  // namespace cdrip
