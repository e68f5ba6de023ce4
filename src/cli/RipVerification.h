#pragma once
// What `rova rip` proves about its tracks: the checksums of each audio track, taken from the blocks
// as the disc is read, judged against the AccurateRip database after the rip (one request), and
// the rip's log and cue sheet written beside the files.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "audio/RipSession.h"
#include "cli/RipOptions.h"
#include "verify/DiscToc.h"
#include "verify/TrackChecksums.h"
#include "verify/TrackVerdict.h"

namespace rova::cli {

class TRipVerification {
public:
    // tracks: those being ripped, in disc order; drive: the drive as the log names it.
    TRipVerification(const RipOptions& options, verify::DiscToc toc, std::vector<RipSessionTrack> tracks,
                     std::string drive);

    // Feeds the checksums from the session's blocks and notes the tracks that finish; keeps the
    // events already set.
    void Watch(RipSessionEvents& events);
    // After the rip: asks the database, prints one line per finished audio track on stdout and
    // writes the log and the cue sheet. Returns an error text, empty when all is well.
    std::string Finish();

private:
    struct TrackRecord {
        std::string fileName;
        std::string title;
        size_t audioOrdinal = 0;
        verify::TTrackChecksumAccumulator checksums;
        bool finished = false;
        int unreadableSectors = 0;
    };

    void BlockRead(int track, const char* pcm, int bytes);
    std::string WriteRecords(const verify::AccurateRipLookup& lookup,
                             const std::map<int, verify::TrackVerdict>& verdicts) const;
    std::string WriteBesideFiles(const std::string& fileName, const std::string& text) const;

    const RipOptions& FOptions;
    const verify::DiscToc FToc;
    const std::string FDrive;
    // Fed on the reading thread, read on the main thread once the track is finished.
    std::mutex FChecksumsLock;
    std::map<int, TrackRecord> FTracks;  // by disc number, audio tracks only
};

}  // namespace rova::cli
