#pragma once
// A local stand-in for the MusicBrainz web service: answers the discid lookup of one disc id with
// the releases given, anything else with 404 as the service does.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cddb/LocalHttpServer.h"

namespace rova::test {

struct StandInTrack {
    std::string title;
    std::string artist;  // empty: the track has no credit of its own
};

struct StandInRelease {
    std::string title;
    std::string artist;
    std::string date;
    std::string country;
    std::vector<StandInTrack> tracks;
    std::string id = "00000000-0000-0000-0000-000000000000";  // the MBID
};

// The service's JSON for a discid lookup: each release with one medium naming `discId`.
std::string DiscIdReplyJson(const std::string& discId, const std::vector<StandInRelease>& releases);

// The MusicBrainz disc id computed here from its published definition (SHA-1 over the table of
// contents in hexadecimal, base64 with "._-"), from track starts and lead-out in sectors.
std::string ExpectedDiscId(const std::vector<int>& trackStarts, int leadOut);

// A local stand-in for the Cover Art Archive: GET /release/<mbid>/front redirects, as the archive
// does, to /images/<mbid>.jpg, which sends the image given for that release; other releases 404.
class CoverArtStandIn {
public:
    explicit CoverArtStandIn(std::map<std::string, std::string> imagesByRelease);
    // What ROVA_COVERARTARCHIVE_URL should say: "http://127.0.0.1:PORT".
    std::string BaseUrl() const;
    const LocalHttpServer& Server() const { return *FServer; }

private:
    std::map<std::string, std::string> FImages;
    std::unique_ptr<LocalHttpServer> FServer;
};

class MusicBrainzStandIn {
public:
    MusicBrainzStandIn(std::string discId, std::vector<StandInRelease> releases);
    // What ROVA_MUSICBRAINZ_URL should say: "http://127.0.0.1:PORT".
    std::string BaseUrl() const;
    const LocalHttpServer& Server() const { return *FServer; }

private:
    std::string FDiscId;
    std::string FJson;
    std::unique_ptr<LocalHttpServer> FServer;
};

}  // namespace rova::test
