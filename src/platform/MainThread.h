#pragma once
// Crossing onto the Qt main thread, and waits on the main thread that keep the window alive.
#include <functional>

namespace rova {

// True on the thread that runs the QCoreApplication (or on any thread while none exists).
bool IsMainThread();

// Runs `call` on the main thread and blocks until it has returned; runs it directly when already
// there or when no QCoreApplication exists. An exception thrown by `call` is rethrown here.
void RunOnMainThread(const std::function<void()>& call);

// Main thread only: runs the calls that workers are blocked on, and nothing else. Waits that
// must not re-enter the window (a destructor joining a worker) use this instead of pumping.
void ProcessPendingMainThreadCalls();

// Main thread only: processes window messages for `milliseconds`, sleeping briefly between passes.
void PumpEventsFor(int milliseconds);

// Main thread only: processes window messages until `done` returns true or `timeoutMs` passes
// (negative: no limit). Returns the last result of `done`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = -1);

}  // namespace rova
