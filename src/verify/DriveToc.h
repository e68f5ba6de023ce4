#pragma once
// The table of contents of the disc in a drive, for the verification.
#include "verify/DiscToc.h"

namespace rova::verify {

// driveLetter: 'A' for drive 0. Raises ECdTocError when there is no drive or no readable disc.
// Pregaps are those the disc reports (0 where it reports none).
DiscToc ReadDriveToc(char driveLetter);

}  // namespace rova::verify
