#pragma once
// The Record page's recording apart from its controls: the countdown before it starts (and its
// cancel), the recording session (start, pause, stop, completion and failure), and whether the
// last run failed. The window's handlers forward here and show what it says. Main thread only.
#include <QString>
#include <string>

#include "audio/RecordSession.h"

namespace rova {

class TRecordingController {
public:
    // How a countdown ended.
    enum class CountdownEnd { Elapsed, Cancelled, WindowClosed };

    explicit TRecordingController(TRecordSession::Callbacks callbacks);

    // Waits `seconds`, keeping the window working. Ends early when the countdown is cancelled (the
    // cancel is used up then) or the window closes; nothing is to start after either.
    CountdownEnd WaitCountdown(int seconds);
    void CancelCountdown();
    bool CountdownCancelled() const { return FCountdownCancelled; }
    // The window has closed: a countdown under way starts nothing.
    void WindowClosed();

    // A run (recording or record test) begins: it has not failed yet.
    void BeginRun() { FFailed = false; }
    // The run's sink failed (a recording's failure sets it by itself); read after the start.
    void RunFailed() { FFailed = true; }
    bool Failed() const { return FFailed; }

    // See TRecordSession.
    bool Start(TACSFileOut& sink, const std::string& fileName, const RecordTags& tags);
    // Pauses a running recording, or resumes a paused one; true when it is paused now.
    bool TogglePause();
    bool Paused() const { return FPaused; }
    // Ends the recording (resumed first when paused); the session's `finished` follows.
    void Stop();
    bool Running() const { return FSession.Running(); }

    // For a sink nobody else uses: its done and failure events come here.
    void Watch(TACSFileOut& sink) { FSession.Watch(sink); }
    // The sink's events, routed by the window (the rip shares the sinks).
    void SinkDone(TComponent* sender) { FSession.SinkDone(sender); }
    void SinkFailed(const QString& failure) { FSession.Failed(failure); }

private:
    TRecordSession FSession;
    bool FCountdownCancelled = false;
    bool FWindowClosed = false;
    bool FPaused = false;
    bool FFailed = false;
};

}  // namespace rova
