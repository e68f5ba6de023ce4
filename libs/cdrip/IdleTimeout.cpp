/*
 * One thread, started by the first Arm, sleeps until the shared deadline, runs the action and then
 * waits for the next Arm.
 */
#include "IdleTimeout.h"

namespace cdrip {

IdleTimeout::IdleTimeout(std::chrono::milliseconds pause, std::function<void()> action)
    : FPause(pause), FAction(std::move(action)) {}

IdleTimeout::~IdleTimeout() {
    {
        std::lock_guard guard(FLock);
        FStopping = true;
    }
    FChanged.notify_all();
    if (FThread.joinable()) FThread.join();
}

void IdleTimeout::Arm() {
    {
        std::lock_guard guard(FLock);
        FDeadline = std::chrono::steady_clock::now() + FPause;
        if (!FThread.joinable()) FThread = std::thread([this] { Wait(); });
    }
    FChanged.notify_all();
}

void IdleTimeout::Disarm() {
    std::lock_guard guard(FLock);
    FDeadline.reset();
}

void IdleTimeout::Wait() {
    std::unique_lock guard(FLock);
    while (!FStopping) {
        if (!FDeadline) {
            FChanged.wait(guard);
            continue;
        }
        // A copy, since Arm or Disarm may change FDeadline while the wait has released the lock.
        const auto deadline = *FDeadline;
        if (std::chrono::steady_clock::now() < deadline) {
            FChanged.wait_until(guard, deadline);
            continue;
        }
        FDeadline.reset();
        // CR_CloseRipper calls Arm while holding the ripper's lock, which the action takes too;
        // keeping FLock here could deadlock.
        guard.unlock();
        FAction();
        guard.lock();
    }
}

}  // namespace cdrip
