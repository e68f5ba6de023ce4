#include "musicbrainz/MusicBrainzDiscId.h"

#include <discid/discid.h>

#include <memory>

#include "cddb/CDInfo.h"

namespace rova {

std::string MusicBrainzDiscId(TCDInfo& info) {
    const int last = static_cast<int>(info.TrackCount());
    // Index 0 is the lead-out, 1..last the tracks' starts; all in sectors with the lead-in.
    int offsets[100] = {};
    offsets[0] = info.LeadOutFrames();
    for (int track = 1; track <= last && track < 100; ++track) offsets[track] = TCDInfo::MsfToFrames(info.TrackStart(track));
    const std::unique_ptr<DiscId, decltype(&discid_free)> disc(discid_new(), &discid_free);
    if (!disc || !discid_put(disc.get(), 1, last, offsets))
        throw ECdTocError("Aus dem Inhaltsverzeichnis der CD lässt sich keine MusicBrainz-Disc-ID bilden.");
    return discid_get_id(disc.get());
}

}  // namespace rova
