#pragma once
// Keeps the requests to one web service at least a given time apart within this program, as the
// services ask of their clients (MusicBrainz, AccurateRip: one a second). Waits with the event
// loop running. Main thread.
#include <chrono>
#include <optional>

namespace rova {

class TRequestSpacing {
public:
    explicit TRequestSpacing(std::chrono::milliseconds spacing) : FSpacing(spacing) {}

    // Returns once the previous request is the spacing ago; the one about to leave counts from now.
    void WaitForTurn();

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds FSpacing;
    std::optional<Clock::time_point> FLast;
};

}  // namespace rova
