#include "app/WaitPumping.h"

#include "platform/MainThread.h"

namespace rova {

bool CountDownCancelled = false;

void WaitPumping(int milliseconds) {
    if (milliseconds <= 0) return;
    // Messages are processed at least once, so a flag left set cannot starve the callers' loops.
    bool pumped = false;
    PumpUntil(
        [&pumped] {
            if (!pumped) {
                pumped = true;
                return false;
            }
            return CountDownCancelled;
        },
        milliseconds);
}

}  // namespace rova
