#pragma once
// `rova rip --cddb`: album, artist, year and titles from a CDDB server's single exact match.
#include <string>
#include <vector>

#include "cli/CddbOptions.h"
#include "cli/RipOptions.h"

namespace rova::cli {

struct RipCddbRequest {
    bool wanted = false;
    CddbOptions options;
};

// The lines `rova rip --help` adds for --cddb.
std::string RipCddbUsage();

// Takes --cddb and the connection options out of `args`; returns an error text, empty when all is well.
std::string ExtractRipCddbOptions(std::vector<std::string>& args, RipCddbRequest& request);

// Asks the server about the disc in the drive and fills what the command line left empty of album,
// artist, year and titles (at most `trackCount`), cleaned as the window does. Prints the matches
// when there are several. Returns an error text, empty when the fields were filled.
std::string FillRipOptionsFromCddb(const RipCddbRequest& request, int trackCount, RipOptions& options);

}  // namespace rova::cli
