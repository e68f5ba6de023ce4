#pragma once
// The wait of the main thread that keeps the window working (the countdown, the pause between
// rip tracks).
#include <functional>

namespace rova {

// Processes window messages for `milliseconds` (nothing for 0 or less); returns as soon as `stop`
// (when given) returns true after a message it processed. Main thread only.
void WaitPumping(int milliseconds, const std::function<bool()>& stop = {});

}  // namespace rova
