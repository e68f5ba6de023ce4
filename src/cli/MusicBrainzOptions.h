#pragma once
// What `rova musicbrainz` and `rova rip --musicbrainz` share: the release choice (--release N),
// the client set up from the connection options, and the printed form of releases.
#include <ostream>
#include <string>
#include <vector>

#include "cli/CddbOptions.h"
#include "musicbrainz/MusicBrainzClient.h"

namespace rova::cli {

extern const char* const kMusicBrainzOptionsUsage;

// Takes --release N (1 or more) out of `args`; 0 when absent. Returns an error text, empty when fine.
std::string ExtractReleaseOption(std::vector<std::string>& args, int& release);

// Only the proxy options count for MusicBrainz: an error text when a CDDB-only option was given.
std::string CheckMusicBrainzConnection(const CddbOptions& options);

// The proxy of the options; the password comes from ROVA_PROXY_PASSWORD. The Cover Art Archive
// is reached the same way.
TWebServiceProxy MusicBrainzProxy(const CddbOptions& options);
void ApplyMusicBrainzOptions(TMusicBrainzClient& client, const CddbOptions& options);

// "release N Artist / Title (date, country)" for each.
void PrintReleaseList(std::ostream& out, const std::vector<TMusicBrainzRelease>& releases);

// "album …", "artist …", "year …", then "title N …" and "trackartist N …" for each track.
void PrintRelease(std::ostream& out, const TMusicBrainzRelease& release);

}  // namespace rova::cli
