#pragma once
// `rova rip --cddb` and `rova rip --musicbrainz`: album, artist, year and titles from a CDDB
// server's single exact match or from a MusicBrainz release.
#include <string>
#include <vector>

#include "cli/CddbOptions.h"
#include "cli/RipOptions.h"

namespace rova::cli {

struct RipCddbRequest {
    bool wanted = false;       // either source
    bool musicBrainz = false;  // MusicBrainz instead of CDDB
    int release = 0;           // the MusicBrainz release chosen with --release (from 1); 0: none
    bool cover = true;         // the release's front cover from the Cover Art Archive (--no-cover: not)
    CddbOptions options;
};

// The lines `rova rip --help` adds for --cddb and --musicbrainz.
std::string RipCddbUsage();

// Takes --cddb, --musicbrainz, --release, --no-cover and the connection options out of `args`;
// returns an error text, empty when all is well.
std::string ExtractRipCddbOptions(std::vector<std::string>& args, RipCddbRequest& request);

// Asks the source about the disc in the drive and fills what the command line left empty of album,
// artist, year and titles (at most `trackCount`), cleaned as the window does; from MusicBrainz
// also the release's cover (a note on stderr when there is none). Prints the matches or releases
// when there are several and none is chosen. Returns an error text, empty when the
// fields were filled.
std::string FillRipOptionsFromCddb(const RipCddbRequest& request, int trackCount, RipOptions& options);

}  // namespace rova::cli
