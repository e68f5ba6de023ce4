#pragma once
// The runs of one sink as a rip waits for them: its handlers only note the end of a run
// (done or failed, with the failure's text) and wake the main thread, whose waits look at
// RunOver().
#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "audio/ACS_Classes.h"

namespace rova {

// A failure as its caller tells it, and whether it ends all the work of the caller.
struct SinkFailure {
    std::string text;
    bool endsAll = false;
};
using SinkFailureReading = std::function<SinkFailure(const std::exception&)>;

class SinkRunWatch {
public:
    // Takes over the sink's OnDone and OnThreadException. `reading` turns a failure into its text.
    SinkRunWatch(TACSOutput& sink, SinkFailureReading reading);
    SinkRunWatch(const SinkRunWatch&) = delete;
    SinkRunWatch& operator=(const SinkRunWatch&) = delete;

    TACSOutput& Sink() const { return FSink; }
    // Runs the sink; a failure while it starts ends the run at once.
    void Start();
    // The run has ended and the sink is idle again.
    bool RunOver() const { return FEnded && FSink.Status() == ssIdle; }
    // The run failed inside Run, on the main thread, before the sink began its file.
    bool FailedToStart() const { return FFailedToStart; }
    // The failure's text (empty when the run ended normally); cleared by taking it.
    std::string TakeFailure();
    // The last run's failure ends all the work of the caller.
    bool FailureEndsAll() const { return FEndsAll; }

private:
    TACSOutput& FSink;
    std::atomic<bool> FEnded{false};
    std::atomic<bool> FFailedToStart{false};
    std::atomic<bool> FEndsAll{false};
    std::mutex FFailureLock;
    std::string FFailure;
};

}  // namespace rova
