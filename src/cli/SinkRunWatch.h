#pragma once
// The runs of one sink as a command waits for them: its handlers only note the end of a run
// (done or failed, with the failure's text) and wake the main thread, whose waits look at
// RunOver().
#include <atomic>
#include <mutex>
#include <string>

#include "audio/ACS_Classes.h"

namespace rova::cli {

class SinkRunWatch {
public:
    // Takes over the sink's OnDone and OnThreadException.
    explicit SinkRunWatch(TACSOutput& sink);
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

private:
    TACSOutput& FSink;
    std::atomic<bool> FEnded{false};
    std::atomic<bool> FFailedToStart{false};
    std::mutex FFailureLock;
    std::string FFailure;
};

}  // namespace rova::cli
