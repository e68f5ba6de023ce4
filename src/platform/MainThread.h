#pragma once
// Crossing onto the Qt main thread, and waits on the main thread that keep the window alive.
// The program's waits sleep until an event arrives, another thread wakes them or the deadline
// passes; only PumpUntil, for tests and tools, also looks on its own.
#include <functional>

namespace rova {

// True on the thread that runs the QCoreApplication (or on any thread while none exists).
bool IsMainThread();

// Runs `call` on the main thread and blocks until it has returned; runs it directly when already
// there or when no QCoreApplication exists. An exception thrown by `call` is rethrown here.
void RunOnMainThread(const std::function<void()>& call);

// Any thread: wakes the main thread's waits below so that they look at their condition again.
// Call it after changing something such a condition reads.
void WakeMainThread();

// Main thread only: sleeps until `done` returns true, running the calls that workers are blocked
// on meanwhile and no window message. `done` is looked at again after each such call and after
// each WakeMainThread.
void WaitRunningMainThreadCalls(const std::function<bool()>& done);

// Main thread only: the program's wait. Returns at once when `done` is true already; otherwise
// processes window messages and sleeps in between until `done` returns true or `timeoutMs` passes
// (negative: no limit). `done` is looked at again after the messages at hand were processed and
// after each WakeMainThread: whatever changes it must wake this thread (the sinks do when they go
// idle or pause, and their calls over arrive as events). Returns the last result of `done`.
bool PumpUntilNotified(const std::function<bool()>& done, int timeoutMs = -1);

// Main thread only: processes window messages for `milliseconds`.
void PumpEventsFor(int milliseconds);

// Main thread only, for tests and tools that watch states nobody wakes for (a file growing, a
// position read off a worker): as PumpUntilNotified, but `done` is also looked at every few
// milliseconds.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = -1);

}  // namespace rova
