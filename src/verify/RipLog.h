#pragma once
// The plain-text log written beside a rip's files: what was read, how, and how sure it is.
#include <optional>
#include <string>
#include <vector>

#include "verify/DiscToc.h"
#include "verify/TrackVerdict.h"

namespace rova::verify {

struct RipTrackReport {
    int number = 0;  // on the disc
    std::string fileName;
    TrackChecksums copy;                 // of the rip that was kept
    std::optional<uint32_t> testCrc32;   // CRC32 of the first read when the track was read twice
    TrackVerdict verdict;
    int unreadableSectors = 0;

    // The drive could not read the track the same way twice.
    bool TestDiffers() const { return testCrc32 && *testCrc32 != copy.crc32; }
};

struct RipLogInput {
    std::string programVersion;  // "Rova Recorder 2.1"
    std::string date;            // as it is to stand in the log
    std::string drive;
    int readOffset = 0;
    std::string formatSettings;  // "MP3, 192 kBit/s, joint stereo"
    DiscToc toc;
    std::string accurateRipNote;  // why there is no database entry to compare with, if so
    std::vector<RipTrackReport> tracks;
};

std::string WriteRipLog(const RipLogInput& input);

// What the rip of `tracks` came to, in German: the AccurateRip summary, then the tracks whose test
// and copy differ and those with unreadable sectors. The log's last line, the window's message.
std::string RipResultText(const std::vector<RipTrackReport>& tracks);

// "+6", "0", "-472"
std::string SignedNumber(int value);

}  // namespace rova::verify
