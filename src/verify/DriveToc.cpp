#include "verify/DriveToc.h"

#include <string>

#include "cddb/CDInfo.h"
#include "platform/CdToc.h"

namespace rova::verify {

DiscToc ReadDriveToc(char driveLetter) {
    const CdToc drive(std::string(1, driveLetter));
    DiscToc toc;
    const int count = static_cast<int>(drive.TrackCount());
    for (int number = 1; number <= count; ++number)
        toc.tracks.push_back({number, TCDInfo::MsfToFrames(drive.TrackStart(number)) - kLeadInSectors,
                              drive.TrackIsAudio(number), drive.TrackPregapFrames(number)});
    // The drive gives the last track one frame short of the lead-out.
    if (count > 0) toc.leadout = toc.tracks.back().start + TCDInfo::MsfToFrames(drive.TrackLength(count)) + 1;
    return toc;
}

}  // namespace rova::verify
