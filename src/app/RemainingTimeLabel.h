#pragma once
// Beside the stopwatch: how much of a recording's fixed duration is left, while it runs or is
// paused. Follows the stopwatch's elapsed time; empty without a fixed duration or once stopped.
// Main thread only.
#include <QLabel>

#include "app/UStopwatchLabel.h"

namespace rova {

class TRemainingTimeLabel : public QLabel {
public:
    TRemainingTimeLabel(const TStopwatchLabel* watch, QWidget* parent = nullptr);

    // The running recording's fixed duration; 0 or less: it has none.
    void SetDuration(int seconds);
    // Shows what is left now; the stopwatch's ticks and state changes call it.
    void Refresh();

private:
    const TStopwatchLabel* FWatch;
    int64_t FDurationMs = 0;
    int64_t FShownSeconds = -1;  // what the text shows; -1: nothing
};

// "00:04:59" for what is left of `durationMs` after `elapsedMs`, in whole seconds rounded up
// (the last second reads 00:00:01; 00:00:00 once the duration is reached).
QString RemainingTimeText(int64_t durationMs, int64_t elapsedMs);

}  // namespace rova
