#pragma once
// The window's MusicBrainz lookup: its client, whether a lookup runs (the request keeps the
// window working, so GO can be pressed again meanwhile), and the releases the match list offers.
#include <utility>
#include <vector>

#include "app/ScopedFlag.h"
#include "musicbrainz/MusicBrainzClient.h"

namespace rova {

class TMusicBrainzLookup {
public:
    TMusicBrainzClient& Client() { return FClient; }

    bool Running() const { return FRunning; }
    // Counts a lookup as running while the returned flag lives.
    [[nodiscard]] ScopedFlag Run() { return ScopedFlag(FRunning); }

    // The releases the match list offers, in its order; none once one was taken.
    const std::vector<TMusicBrainzRelease>& Offered() const { return FOffered; }
    void Offer(std::vector<TMusicBrainzRelease> releases) { FOffered = std::move(releases); }
    std::vector<TMusicBrainzRelease> TakeOffered() { return std::exchange(FOffered, {}); }

private:
    TMusicBrainzClient FClient;
    bool FRunning = false;
    std::vector<TMusicBrainzRelease> FOffered;
};

}  // namespace rova
