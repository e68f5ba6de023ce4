#include "platform/MainThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace rova {

namespace {

struct PendingCall {
    std::function<void()> call;
    std::exception_ptr error;
    bool done = false;
};

std::mutex queueMutex;
std::condition_variable callFinished;
std::deque<PendingCall*> pending;

void RunPending() {
    for (;;) {
        PendingCall* next = nullptr;
        {
            std::lock_guard lock(queueMutex);
            if (pending.empty()) return;
            next = pending.front();
            pending.pop_front();
        }
        try {
            next->call();
        } catch (...) {
            next->error = std::current_exception();
        }
        {
            std::lock_guard lock(queueMutex);
            next->done = true;
        }
        callFinished.notify_all();
    }
}

}  // namespace

bool IsMainThread() {
    auto* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

void RunOnMainThread(const std::function<void()>& call) {
    if (IsMainThread()) {
        call();
        return;
    }
    PendingCall item{call, nullptr, false};
    {
        std::lock_guard lock(queueMutex);
        pending.push_back(&item);
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), &RunPending, Qt::QueuedConnection);
    std::unique_lock lock(queueMutex);
    callFinished.wait(lock, [&] { return item.done; });
    lock.unlock();
    if (item.error) std::rethrow_exception(item.error);
}

void ProcessPendingMainThreadCalls() { RunPending(); }

void PumpEventsFor(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (done()) return true;
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs) return false;
        RunPending();
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

}  // namespace rova
