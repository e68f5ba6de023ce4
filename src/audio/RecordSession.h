#pragma once
// One recording at a time, from a capture source into a file sink: the capture's device, rate and
// limit, the sink's set-up and run, pause, stop, and the end of the file or its failure, told
// through the callbacks. Shared by the window and `rova record`. Main thread only, except
// SinkFailed. The caller owns source and sink; both outlive the session's recording.
#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "audio/ACS_Classes.h"
#include "audio/RecordSinkSetup.h"

namespace rova {

struct CaptureSettings {
    std::optional<int> device;      // unchanged when empty
    std::optional<int> sampleRate;  // unchanged when empty
    int limitSeconds = -1;          // the recording ends by itself after this; -1: when stopped
};

// Sets a capture source (TAudioIn or TDXAudioIn) up for a recording; it must be closed.
void ApplyCapture(TACSInput& source, const CaptureSettings& capture);

class TRecordSession {
public:
    struct Callbacks {
        // The file is complete; inside the sink's done-event (the sink is idle already).
        std::function<void(TACSFileOut& sink)> finished;
        // The recording failed (also while starting, before Start returns): the sink is stopped
        // and idle, the source reset. The text is the user's (German for files that cannot be made).
        std::function<void(const QString& failure)> failed;
        // The sink's run begins now (its previous one is over); optional.
        std::function<void()> running;
    };
    explicit TRecordSession(Callbacks callbacks);
    TRecordSession(const TRecordSession&) = delete;
    TRecordSession& operator=(const TRecordSession&) = delete;

    // For callers that do not share the sink: its done and failure events come here.
    void Watch(TACSFileOut& sink);

    // Sets `sink` up, waits (keeping the window working) until its previous run is over, and runs
    // it from its input. False when it failed while starting (`failed` was called).
    bool Start(TACSFileOut& sink, const std::string& fileName, const RecordTags& tags);
    void Pause();
    void Resume();
    // Ends the recording at the sink's next cycle (a paused sink is resumed first, or it could not
    // finish); `finished` follows once the file is complete.
    void Stop();
    // From Start until `finished` or `failed` was called.
    bool Running() const { return FRunning; }

    // The sink's events, for callers that route them themselves.
    void SinkDone(TComponent* sender);
    // Any thread: the failure's part runs on the main thread before this returns.
    void SinkFailed(const std::exception& error);
    // Main thread: a failure whose text is known.
    void Failed(const QString& failure);

private:
    Callbacks FCallbacks;
    TACSFileOut* FSink = nullptr;
    bool FRunning = false;
};

}  // namespace rova
