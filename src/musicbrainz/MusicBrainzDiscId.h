#pragma once
// The MusicBrainz disc id of the disc in a drive: SHA-1 over its table of contents, in base64 with
// "._-" (libdiscid computes it).
#include <string>

namespace rova {

class TCDInfo;

// Tracks 1..n of the opened drive and its lead-out. Raises ECdTocError as TCDInfo does.
std::string MusicBrainzDiscId(TCDInfo& info);

}  // namespace rova
