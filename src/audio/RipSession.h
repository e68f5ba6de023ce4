#pragma once
// One rip of the ticked tracks of a CD, for the window and `rova rip` alike. The disc is read once,
// track after track in order; with several encoders each read track waits in a temporary file
// (PcmSpool) until one of them takes it, with one encoder (or a format without one) the sink reads
// the disc itself, track after track. The session names, tags and writes the files, notes the
// sectors that could not be read, and writes the playlist of the finished tracks and the cover;
// its caller hears of each step through the events. Main thread; Run waits with the event loop running.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "audio/ACS_CDROM.h"
#include "audio/OutputFormat.h"
#include "audio/RipTrackSetup.h"

namespace rova {

// Encoders at once on this machine: one per processor core, at most eight.
int RipEncodersForThisMachine();

struct RipSessionTrack {
    int number = 0;
    std::string title;
};

struct RipSessionSettings {
    std::vector<RipSessionTrack> tracks;  // in disc order
    OutputFormat format = OutputFormat::Mp3;
    RipTags tags;
    std::string folder;
    bool playlist = false;
    // Tracks ripped into the folder before, listed in the playlist beside this rip's.
    std::vector<RipSessionTrack> rippedBefore;
    int jobs = 1;  // encoders at once; 1 rips track after track
    // Waited before each track when the tracks run one after another.
    int pauseBeforeTrackMs = 0;
};

enum class DataTrackAnswer { Abort, Ignore };

// How far the rip has come, in percent; `track` is the one being read.
struct RipProgress {
    int track = 0;
    int trackPercent = 0;
    int wholePercent = 0;
};

// How the rip ended.
struct RipSummary {
    std::vector<int> finished;   // whole files with every sector read, in disc order
    bool stopped = false;        // by Cancel
    bool folderRefused = false;  // its folder takes no file: the rest of the rip was left out
    int refusedDataTrack = 0;    // a data track answered with Abort: it and the tracks after it
    int notFinished = 0;         // tracks left out or cancelled after a stop
    std::string playlistError;   // the playlist could not be written (its text)
    std::string coverNote;       // the cover is not saved beside the files (why)
};

struct RipSessionEvents {
    std::function<void(int track, const std::string& title)> trackStarted;  // its reading begins
    std::function<void(const RipProgress&)> progress;
    // The file is written; `unreadableSectors` above 0 means it is incomplete.
    std::function<void(int track, int unreadableSectors)> trackFinished;
    // The track's file could not be written; `endsRip`: no other file can be either.
    std::function<void(int track, const std::string& error, bool endsRip)> trackFailed;
    std::function<void(int track)> trackCancelled;        // begun, then stopped; its file is removed
    std::function<DataTrackAnswer(int track)> dataTrack;  // asked before a data track is read
    // Each block read from the disc, on the reading thread. A caller that watches the blocks gets
    // the reader apart from the encoders, even with one encoder.
    std::function<void(int track, const char* pcm, int bytes)> blockRead;
};

class RipSession {
public:
    RipSession(TCDIn& cd, RipSessionSettings settings, RipSessionEvents events);
    ~RipSession();
    RipSession(const RipSession&) = delete;
    RipSession& operator=(const RipSession&) = delete;

    // Rips, and returns once every track is finished, failed or stopped and the playlist written.
    RipSummary Run();
    // Stops the rip as soon as it looks again: the track being read is given up and its file
    // removed, no other track is read; tracks read whole are still written. Main thread.
    void Cancel();
    // True when the tracks run one after another, the disc read by the sink itself.
    bool TrackAfterTrack() const;

private:
    class Engine;
    std::unique_ptr<Engine> FEngine;
};

}  // namespace rova
