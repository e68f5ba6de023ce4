#include "platform/SignalWatch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace rova {

namespace {

// Written by the signal handler, read on the main thread; made once and kept.
int wakePipe[2] = {-1, -1};
std::atomic<bool> arrived{false};

void OnSignal(int) {
    arrived = true;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
}

}  // namespace

SignalWatch::SignalWatch(std::vector<int> watched, std::function<void()> onSignal)
    : FSignals(std::move(watched)), FPrevious(FSignals.size()), FOnSignal(std::move(onSignal)) {
    if (wakePipe[0] < 0 && pipe2(wakePipe, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    arrived = false;
    FNotifier = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] {
        char bytes[16];
        while (read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
        FOnSignal();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < FSignals.size(); ++i) sigaction(FSignals[i], &action, &FPrevious[i]);
}

SignalWatch::~SignalWatch() {
    for (size_t i = 0; i < FSignals.size(); ++i) sigaction(FSignals[i], &FPrevious[i], nullptr);
}

const std::atomic<bool>& SignalWatch::Flag() const {
    return arrived;
}

}  // namespace rova
