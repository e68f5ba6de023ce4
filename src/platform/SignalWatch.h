#pragma once
// Signals turned into a call on the main thread: the handler only notes the signal and writes a
// byte to a pipe; the main thread's event loop hears it and runs the reaction.
#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace rova {

class SignalWatch {
public:
    // One watch at a time. `onSignal` runs on the main thread, once per signal, while an event
    // loop runs.
    SignalWatch(std::vector<int> watched, std::function<void()> onSignal);
    ~SignalWatch();  // the previous handlers are back
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // True once one of the signals arrived while the watch was there.
    bool Arrived() const { return Flag().load(); }
    // The same as a flag, for waits that look at it themselves.
    const std::atomic<bool>& Flag() const;

private:
    std::vector<int> FSignals;
    std::vector<struct sigaction> FPrevious;
    std::function<void()> FOnSignal;
    std::unique_ptr<QSocketNotifier> FNotifier;
};

}  // namespace rova
