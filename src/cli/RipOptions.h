#pragma once
// The options of `rova rip`. A new option is one row in the table of RipOptions.cpp and, if it
// needs one, a field here.
#include <memory>
#include <string>
#include <vector>

#include "audio/CoverImage.h"
#include "audio/OutputFormat.h"

namespace rova::cli {

// The number of processor cores (at least 1).
int DefaultRipJobs();

struct RipOptions {
    int drive = 0;
    std::string trackList;  // "1,3-5" or "all"
    std::string outDir;
    OutputFormat format = OutputFormat::Mp3;
    int bitrate = 128;   // kbit/s, MP3
    int quality = 40;    // 10 … 100, Ogg Vorbis
    int flacLevel = 5;   // 0 … 8
    int opusKbps = 128;  // 6 … 510
    std::string album;
    std::string artist;
    std::string year;
    std::vector<std::string> titles;  // titles[i] names track i + 1
    std::shared_ptr<const CoverImage> cover;  // from the Cover Art Archive with --musicbrainz
    bool playlist = false;
    bool forceData = false;
    int readOffset = 0;  // samples, ±kMaxReadOffset
    bool test = false;   // read each track twice and compare the CRC32s
    bool noReplayGain = false;  // the files get no ReplayGain values
    int jobs = DefaultRipJobs();  // encoders at work at once; 1 rips track after track
};

extern const char* const kRipUsage;

// Fills `options` from the words after "rip"; returns an error text, empty when all is well.
std::string ParseRipOptions(const std::vector<std::string>& args, RipOptions& options);

// The tracks LIST names on a disc of `trackCount` tracks, ascending and each once; returns an
// error text, empty when all is well.
std::string ResolveTrackList(const std::string& list, int trackCount, std::vector<int>& tracks);

}  // namespace rova::cli
