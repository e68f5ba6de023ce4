#pragma once
// Ctrl+C (SIGINT) and SIGTERM during a long command (a recording, a rip): the signal handler
// only writes to a pipe; the main thread's event loop hears it and calls the command's reaction.
#include <QSocketNotifier>
#include <atomic>
#include <functional>
#include <memory>

namespace rova::cli {

class InterruptWatch {
public:
    // `onInterrupt` runs on the main thread, once per signal, while an event loop runs.
    explicit InterruptWatch(std::function<void()> onInterrupt);
    ~InterruptWatch();  // the previous handlers are back
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // True once a signal arrived while the watch was there.
    bool Interrupted() const { return Flag().load(); }
    // The same as a flag, for waits that look at it themselves.
    const std::atomic<bool>& Flag() const;

private:
    std::function<void()> FOnInterrupt;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace rova::cli
