#include "cddb/RequestSpacing.h"

#include "platform/MainThread.h"

namespace rova {

void TRequestSpacing::WaitForTurn() {
    // The event loop's timers may end a wait a little early: looked at again until the time is up.
    while (FLast) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(*FLast + FSpacing - Clock::now());
        if (rest.count() <= 0) break;
        PumpEventsFor(static_cast<int>(rest.count()));
    }
    FLast = Clock::now();
}

}  // namespace rova
