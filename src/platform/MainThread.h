#pragma once
// Crossing onto the Qt main thread, and waits on the main thread that keep the window alive.
// No wait here polls: they sleep until an event arrives, another thread wakes them or the
// deadline passes.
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

// Main thread only: processes window messages for `milliseconds`.
void PumpEventsFor(int milliseconds);

// Main thread only: processes window messages until `done` returns true or `timeoutMs` passes
// (negative: no limit). `done` is looked at once before anything is processed, again whenever
// the messages at hand are processed, after each WakeMainThread and, for states that other
// threads change without a wake, every few milliseconds. Returns the last result of `done`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = -1);

// As PumpUntil, for conditions that only window messages or WakeMainThread change: looked at
// only after messages were processed (not before, so pending messages are always handled).
bool PumpUntilNotified(const std::function<bool()>& done, int timeoutMs = -1);

}  // namespace rova
