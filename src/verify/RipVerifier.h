#pragma once
// Proves what a rip session wrote, for the window and `rova rip` alike: the checksums of each
// audio track, taken from the blocks as the disc is read (and, for a test, from a read before the
// rip), judged against the AccurateRip database after the rip (one request), and the rip's log
// and cue sheet written beside the files. Main thread, except where the session's reading thread
// feeds the checksums.
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "audio/ACS_CDROM.h"
#include "audio/RipSession.h"
#include "verify/DiscToc.h"
#include "verify/TrackChecksums.h"
#include "verify/RipLog.h"

namespace rova::verify {

class TRipVerifier {
public:
    // session: the rip's settings (its tracks in disc order, format, tags, folder); drive: the
    // drive as the log names it ("A: HL-DT-ST …"); readOffset: the one the CD source reads with.
    TRipVerifier(const RipSessionSettings& session, DiscToc toc, std::string drive, int readOffset);

    // Each verified track once the database has answered, in disc order.
    std::function<void(const RipTrackReport&)> trackVerified;

    // Before the rip, for a test and copy: reads each audio track of the rip once and keeps its
    // CRC32 (the events keep running meanwhile). Raises EACSException when the drive fails.
    void ReadTestCopies(TCDIn& cd);
    // Feeds the checksums from the session's blocks and notes the tracks that finish; keeps the
    // events already set.
    void Watch(RipSessionEvents& events);
    // After the rip: asks the database about the disc once when any audio track was finished,
    // tells each finished audio track through trackVerified and returns them all.
    std::vector<RipTrackReport> Finish();

    // After Finish: what the rip came to in German, for a message at its end ("Alle 10 Titel sind
    // genau (AccurateRip).", the tracks that differ, a disc not in the database, a server out of
    // reach; then tracks read differently twice or with unreadable sectors). Empty when no audio
    // track was finished.
    std::string Summary() const;
    // After Finish: writes "<album>.log" and "<album>.cue" into the rip's folder; returns an error
    // text, empty when all is well. Nothing is written when no audio track was finished.
    std::string WriteLogAndCue() const;

private:
    struct TrackRecord {
        std::string fileName;
        std::string title;
        size_t audioOrdinal = 0;
        TTrackChecksumAccumulator checksums;
        std::optional<uint32_t> testCrc32;
        bool finished = false;
        int unreadableSectors = 0;
    };

    void BlockRead(int track, const char* pcm, int bytes);
    std::string WriteBesideFiles(const std::string& fileName, const std::string& text) const;

    const RipSessionSettings FSession;
    const DiscToc FToc;
    const std::string FDrive;
    const int FReadOffset;
    // Fed on the reading thread, read on the main thread once the track is finished.
    std::mutex FChecksumsLock;
    std::map<int, TrackRecord> FTracks;  // by disc number, audio tracks only
    std::vector<RipTrackReport> FVerified;  // after Finish
    std::string FLookupNote;  // why the database had nothing to compare with, if so
};

}  // namespace rova::verify
