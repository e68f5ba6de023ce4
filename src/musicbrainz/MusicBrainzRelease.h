#pragma once
// What the MusicBrainz web service's discid lookup tells about the releases a disc belongs to.
// Pure functions of the JSON text; no transport involved.
#include <string>
#include <vector>

namespace rova {

struct TMusicBrainzTrack {
    std::string title;
    std::string artist;  // the track's artist credit, names joined as credited
};

struct TMusicBrainzRelease {
    std::string title;
    std::string artist;
    std::string date;     // as given: "2007", "2007-05" or "2007-05-04"; may be empty
    std::string country;  // may be empty
    // The tracks of the medium that carries the disc id, in disc order.
    std::vector<TMusicBrainzTrack> tracks;
    std::string id;  // the release's MBID, which the Cover Art Archive knows it by

    // The year of `date`; empty when it has none.
    std::string Year() const;
    // "Artist / Title (date, country)": one line of the choice among several releases.
    std::string ChoiceLine() const;
};

// The releases of a reply to GET /ws/2/discid/<discId>?inc=artists+recordings&fmt=json, each with
// the tracks of its medium whose disc list names `discId` (else its first medium with
// `trackCount` tracks; a release with neither is left out). Every text has its control characters
// replaced by blanks. Raises Exception (German text) when the reply is no such JSON object.
std::vector<TMusicBrainzRelease> ParseDiscIdReply(const std::string& json, const std::string& discId, int trackCount);

}  // namespace rova
