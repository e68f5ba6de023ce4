#include "cli/SinkRunWatch.h"

#include <utility>

#include "audio/FileCreateError.h"
#include "platform/MainThread.h"

namespace rova::cli {

SinkRunWatch::SinkRunWatch(TACSOutput& sink) : FSink(sink) {
    // OnDone runs on the main thread, whose wait looks again after it.
    FSink.OnDone = [this](TComponent*) { FEnded = true; };
    FSink.OnThreadException = [this](TComponent*, const std::exception& e) {
        {
            std::lock_guard guard(FFailureLock);
            FFailure = SinkFailureText(e).toStdString();
        }
        FFailedToStart = IsMainThread();
        FEnded = true;
        WakeMainThread();
    };
}

void SinkRunWatch::Start() {
    FEnded = false;
    FFailedToStart = false;
    TakeFailure();
    FSink.Run();
}

std::string SinkRunWatch::TakeFailure() {
    std::lock_guard guard(FFailureLock);
    return std::exchange(FFailure, {});
}

}  // namespace rova::cli
