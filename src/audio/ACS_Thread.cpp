#include "audio/ACS_Thread.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/MainThread.h"

namespace rova {

namespace {
// Nice values for the seven priority levels; raising above normal needs the right to do so
// and silently stays at normal without it.
constexpr int kNiceForPriority[] = {19, 10, 5, 0, -5, -10, -15};
}  // namespace

TACSThread::TACSThread(TACSOutput* sink) : Sink(sink) {
    FThread = std::thread([this] { Execute(); });
}

TACSThread::~TACSThread() {
    EndRequested = true;
    {
        std::lock_guard lock(FStateMutex);
        FSuspended = false;
    }
    FWake.notify_all();
    // The worker may be waiting for a main-thread call (OnProgress, OnDone): serve those while
    // it winds down, without re-entering the window's event loop.
    if (IsMainThread()) WaitRunningMainThreadCalls([this] { return FFinished.load(); });
    FThread.join();
}

void TACSThread::Suspend() {
    std::lock_guard lock(FStateMutex);
    FSuspended = true;
}

void TACSThread::ResumeThread() {
    {
        std::lock_guard lock(FStateMutex);
        FSuspended = false;
    }
    FWake.notify_all();
}

bool TACSThread::Suspended() const {
    std::lock_guard lock(FStateMutex);
    return FSuspended;
}

void TACSThread::StartRun() {
    {
        std::lock_guard lock(FStateMutex);
        ++FRunNumber;
        FSuspended = false;
    }
    FWake.notify_all();
}

void TACSThread::SetPriority(TThreadPriority priority) {
    FPriority = priority;
    ApplyPriority();
}

void TACSThread::ApplyPriority() {
    const int tid = FThreadId.load();
    if (tid != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(tid), kNiceForPriority[FPriority.load()]);
}

void TACSThread::WaitWhileSuspended() {
    std::unique_lock lock(FStateMutex);
    FWake.wait(lock, [this] { return !FSuspended || EndRequested.load(); });
}

void TACSThread::ParkWhileSuspended() {
    {
        std::lock_guard lock(FStateMutex);
        if (!FSuspended || EndRequested.load()) return;
    }
    const bool inRun = Sink->FBusy.load();
    if (inRun) Sink->PauseInputLocked(true);
    WaitWhileSuspended();
    if (inRun) Sink->PauseInputLocked(false);
}

void TACSThread::SuspendAfterRun(uint64_t runNumber) {
    std::unique_lock lock(FStateMutex);
    if (FRunNumber != runNumber) return;
    FSuspended = true;
}

void TACSThread::Execute() {
    FThreadId = static_cast<int>(syscall(SYS_gettid));
    ApplyPriority();
    while (!EndRequested.load()) {
        ParkWhileSuspended();
        if (EndRequested.load()) break;
        std::lock_guard cycle(CycleLock);
        const int delay = Delay.load();
        if (delay > 5) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        uint64_t runNumber;
        {
            std::lock_guard lock(FStateMutex);
            runNumber = FRunNumber;
        }
        try {
            const int progress = Sink->Progress();
            if (progress != Sink->FLastProgress) {
                Sink->FLastProgress = progress;
                if (Sink->OnProgress) CallOnMainThread(Sink->OnProgress);
            }
            Sink->CheckInputPresent();
            const bool abort = StopRequested.load();
            const bool more = Sink->OutputChunk(abort);
            // A thread suspended from outside stops where it is: a Pause that arrived during
            // the chunk parks the worker before it looks at a Stop.
            ParkWhileSuspended();
            if (StopRequested.load() || !more) {
                StopRequested = false;
                // Only a run whose data came to its end is whole.
                Sink->CompleteRun(abort || more);
                // The done-event carrier: a synchronous call of OnDone on the main thread.
                if (Sink->OnDone) CallOnMainThread(Sink->OnDone);
                if (SuspendWhenIdle.load()) SuspendAfterRun(runNumber);
            }
        } catch (const std::exception& e) {
            StopRequested = false;
            if (ExceptionHandler) ExceptionHandler(e);
            if (SuspendWhenIdle.load()) SuspendAfterRun(runNumber);
        }
    }
    EndRequested = false;
    FFinished = true;
    WakeMainThread();
}

void TACSThread::CallOnMainThread(const std::function<void(TComponent*)>& handler) {
    FInMainThreadCall = true;
    try {
        RunOnMainThread([&] { handler(Sink); });
    } catch (...) {
        FInMainThreadCall = false;
        throw;
    }
    FInMainThreadCall = false;
}

}  // namespace rova
