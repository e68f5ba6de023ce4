#include "app/WaitPumping.h"

#include <QCoreApplication>

#include "platform/MainThread.h"

namespace rova {

void WaitPumping(int milliseconds, const std::function<bool()>& stop) {
    if (milliseconds <= 0) return;
    // `stop` is looked at only after the pending messages were processed, so a stop left set
    // cannot starve the callers' loops.
    QCoreApplication::processEvents();
    PumpUntilNotified([&stop] { return stop && stop(); }, milliseconds);
}

}  // namespace rova
