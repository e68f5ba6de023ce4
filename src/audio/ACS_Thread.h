#pragma once
// The worker of one sink: created with the sink, serves all its runs, ends with it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "audio/ACS_Classes.h"

namespace rova {

class TACSThread {
public:
    explicit TACSThread(TACSOutput* sink);
    ~TACSThread();  // ends the loop (waking a suspended worker) and joins

    void Suspend();
    void ResumeThread();
    bool Suspended() const;
    // Run: a new run begins; wakes the worker if it is suspended.
    void StartRun();
    void SetPriority(TThreadPriority priority);
    // True while the worker is blocked on a handler it called on the main thread.
    bool InMainThreadCall() const { return FInMainThreadCall.load(); }

    TACSOutput* const Sink;
    std::atomic<bool> SuspendWhenIdle{true};
    std::atomic<bool> EndRequested{false};
    std::atomic<bool> StopRequested{false};
    std::atomic<int> Delay{0};
    std::function<void(const std::exception&)> ExceptionHandler;

private:
    void Execute();
    void WaitWhileSuspended();
    // WaitWhileSuspended, telling the source of a run in progress that its reader is paused.
    void ParkWhileSuspended();
    // Suspends at the end of a run unless another run began since `runNumber`.
    void SuspendAfterRun(uint64_t runNumber);
    void ApplyPriority();
    // Calls the sink's OnProgress or OnDone on the main thread and waits for it.
    void CallOnMainThread(const std::function<void(TComponent*)>& handler);

    mutable std::mutex FStateMutex;
    std::condition_variable FWake;
    bool FSuspended = true;  // created suspended
    uint64_t FRunNumber = 0;
    std::mutex CycleLock;
    std::atomic<int> FPriority{tpNormal};
    std::atomic<int> FThreadId{0};
    std::atomic<bool> FFinished{false};
    std::atomic<bool> FInMainThreadCall{false};
    std::thread FThread;
};

}  // namespace rova
