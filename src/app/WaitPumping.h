#pragma once
// The wait of the main thread that keeps the window working (a sink's completion, the countdown).
namespace rova {

// Set when the user stops the countdown; WaitPumping then returns early.
extern bool CountDownCancelled;

// Processes window messages for `milliseconds` (nothing for 0 or less); returns as soon as
// CountDownCancelled is set by a message it processed. Main thread only.
void WaitPumping(int milliseconds);

}  // namespace rova
