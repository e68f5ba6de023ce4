#include "audio/SinkRunWatch.h"

#include <utility>

#include "platform/MainThread.h"

namespace rova {

SinkRunWatch::SinkRunWatch(TACSOutput& sink, SinkFailureReading reading) : FSink(sink) {
    // OnDone runs on the main thread, whose wait looks again after it.
    FSink.OnDone = [this](TComponent*) { FEnded = true; };
    FSink.OnThreadException = [this, reading](TComponent*, const std::exception& e) {
        SinkFailure failure = reading(e);
        FEndsAll = failure.endsAll;
        {
            std::lock_guard guard(FFailureLock);
            FFailure = std::move(failure.text);
        }
        FFailedToStart = IsMainThread();
        FEnded = true;
        WakeMainThread();
    };
}

void SinkRunWatch::Start() {
    FEnded = false;
    FFailedToStart = false;
    FEndsAll = false;
    TakeFailure();
    FSink.Run();
}

std::string SinkRunWatch::TakeFailure() {
    std::lock_guard guard(FFailureLock);
    return std::exchange(FFailure, {});
}

}  // namespace rova
