#include "platform/MainThread.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>

#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_acquire(void* address);
extern "C" void __tsan_release(void* address);
#endif

namespace rova {

namespace {

// Qt's event queue locks with futexes that ThreadSanitizer does not see; these tell it that what
// a worker did before posting an event happens before the main thread handles that event.
#if defined(__SANITIZE_THREAD__)
int eventHandOver;
void ReleaseToEventQueue() {
    __tsan_release(&eventHandOver);
}
void AcquireFromEventQueue() {
    __tsan_acquire(&eventHandOver);
}
#else
void ReleaseToEventQueue() {}
void AcquireFromEventQueue() {}
#endif

struct PendingCall {
    std::function<void()> call;
    std::exception_ptr error;
    bool done = false;
};

std::mutex queueMutex;
// Signalled when a call finished (for its worker) and when a call arrived or WakeMainThread
// was called (for the main thread's WaitRunningMainThreadCalls).
std::condition_variable callFinished;
std::condition_variable mainThreadWake;
std::deque<PendingCall*> pending;
// Counts wakes, so that a waiter can tell whether one came since it last looked.
unsigned long long wakeCount = 0;

// States of other threads that change without a wake are looked at this often by PumpUntil.
constexpr int kRecheckMs = 10;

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

// Receives on the main thread the event that a worker posts with its call. A plain event rather
// than a queued functor: its hand-over is all inside Qt's locked event queue.
class PendingCallReceiver : public QObject {
public:
    static const QEvent::Type kCallsPending;
    bool event(QEvent* event) override {
        AcquireFromEventQueue();
        if (event->type() != kCallsPending) return QObject::event(event);
        RunPending();
        return true;
    }
};

const QEvent::Type PendingCallReceiver::kCallsPending =
    static_cast<QEvent::Type>(QEvent::registerEventType());

// Created by the first worker that calls over, and handed to the main thread; it lives as long
// as the program.
QObject* CallReceiver() {
    static QObject* receiver = [] {
        auto* created = new PendingCallReceiver;
        created->moveToThread(QCoreApplication::instance()->thread());
        return created;
    }();
    return receiver;
}

QAbstractEventDispatcher* MainDispatcher() {
    auto* app = QCoreApplication::instance();
    return app ? QAbstractEventDispatcher::instance(app->thread()) : nullptr;
}

// Without a running application there are no messages: waiting serves the calls of workers.
bool WaitWithoutApplication(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        unsigned long long seen;
        {
            std::lock_guard lock(queueMutex);
            seen = wakeCount;
        }
        RunPending();
        if (done()) return true;
        std::unique_lock lock(queueMutex);
        const auto woken = [&] { return wakeCount != seen || !pending.empty(); };
        if (timeoutMs < 0) {
            mainThreadWake.wait(lock, woken);
        } else if (!mainThreadWake.wait_until(lock, deadline, woken)) {
            lock.unlock();
            return done();
        }
    }
}

// The event loop of PumpUntil and PumpUntilNotified: `done` is looked at each time what was
// there has been processed, before the thread sleeps until the next event (a WakeMainThread is
// one). Not a QEventLoop: once the application has been asked to quit, a nested QEventLoop
// returns at once, and the shutdown's waits would spin.
bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs, std::optional<int> recheckMs) {
    bool expired = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    if (timeoutMs >= 0) deadline.start(timeoutMs);
    QTimer recheck;  // its firing alone wakes the thread
    if (recheckMs) recheck.start(*recheckMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (;;) {
        if (done()) return true;
        if (expired) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

bool Pump(const std::function<bool()>& done, int timeoutMs, std::optional<int> recheckMs) {
    if (done()) return true;
    if (!MainDispatcher()) return WaitWithoutApplication(done, timeoutMs);
    return RunEventLoopUntil(done, timeoutMs, recheckMs);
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
    mainThreadWake.notify_all();
    QObject* receiver = CallReceiver();
    auto* event = new QEvent(PendingCallReceiver::kCallsPending);
    ReleaseToEventQueue();
    QCoreApplication::postEvent(receiver, event);
    std::unique_lock lock(queueMutex);
    callFinished.wait(lock, [&] { return item.done; });
    lock.unlock();
    if (item.error) std::rethrow_exception(item.error);
}

void WakeMainThread() {
    {
        std::lock_guard lock(queueMutex);
        ++wakeCount;
    }
    mainThreadWake.notify_all();
    if (auto* dispatcher = MainDispatcher()) dispatcher->wakeUp();
}

void WaitRunningMainThreadCalls(const std::function<bool()>& done) {
    WaitWithoutApplication(done, -1);
}

void PumpEventsFor(int milliseconds) {
    PumpUntilNotified([] { return false; }, milliseconds);
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    return Pump(done, timeoutMs, kRecheckMs);
}

bool PumpUntilNotified(const std::function<bool()>& done, int timeoutMs) {
    return Pump(done, timeoutMs, std::nullopt);
}

}  // namespace rova
