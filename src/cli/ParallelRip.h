#pragma once
// `rova rip --jobs N`: the disc is read once, track after track in order, at the speed of the
// verified reader; each finished track waits in a temporary file (PcmSpool) until one of N
// encoding sinks takes it. Main thread; waits with the event loop running.
#include <atomic>
#include <string>
#include <vector>

#include "audio/ACS_CDROM.h"
#include "cli/RipOptions.h"

namespace rova::cli {

struct RipTrackJob {
    int track = 0;
    std::string title;
    std::string path;  // the output file
};

struct RipTrackResult {
    bool complete = false;     // the file is whole
    bool interrupted = false;  // stopped by `interrupted`; a file begun was removed
    std::string error;         // why the track failed
    bool endsRip = false;      // its folder takes no file: the rip was stopped
    int unreadableSectors = 0;
};

// Results in the order of `jobs`. A track that fails leaves the others going; `interrupted`
// stops reading and encoding, and the files of tracks not finished are removed.
std::vector<RipTrackResult> RipTracksInParallel(TCDIn& cd, const RipOptions& options,
                                                const std::vector<RipTrackJob>& jobs,
                                                const std::atomic<bool>& interrupted);

}  // namespace rova::cli
