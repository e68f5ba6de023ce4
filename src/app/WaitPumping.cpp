#include "app/WaitPumping.h"

#include <QCoreApplication>

#include "platform/MainThread.h"

namespace rova {

bool CountDownCancelled = false;

void WaitPumping(int milliseconds) {
    if (milliseconds <= 0) return;
    // The flag is looked at only after the pending messages were processed, so a flag left set
    // cannot starve the callers' loops.
    QCoreApplication::processEvents();
    PumpUntilNotified([] { return CountDownCancelled; }, milliseconds);
}

}  // namespace rova
