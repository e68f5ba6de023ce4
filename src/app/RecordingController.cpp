#include "app/RecordingController.h"

#include <utility>

#include "app/WaitPumping.h"

namespace rova {

TRecordingController::TRecordingController(TRecordSession::Callbacks callbacks)
    : FSession({std::move(callbacks.finished),
                [this, failed = std::move(callbacks.failed)](const QString& failure) {
                    FFailed = true;
                    if (failed) failed(failure);
                },
                std::move(callbacks.running)}) {}

TRecordingController::CountdownEnd TRecordingController::WaitCountdown(int seconds) {
    WaitPumping(seconds * 1000, [this] { return FCountdownCancelled || FWindowClosed; });
    if (FWindowClosed) return CountdownEnd::WindowClosed;
    if (std::exchange(FCountdownCancelled, false)) return CountdownEnd::Cancelled;
    return CountdownEnd::Elapsed;
}

void TRecordingController::CancelCountdown() {
    FCountdownCancelled = true;
}

void TRecordingController::WindowClosed() {
    FWindowClosed = true;
}

bool TRecordingController::Start(TACSFileOut& sink, const std::string& fileName, const RecordTags& tags) {
    FPaused = false;
    return FSession.Start(sink, fileName, tags);
}

bool TRecordingController::TogglePause() {
    FPaused = !FPaused;
    if (FPaused)
        FSession.Pause();
    else
        FSession.Resume();
    return FPaused;
}

void TRecordingController::Stop() {
    FPaused = false;
    FSession.Stop();
}

}  // namespace rova
