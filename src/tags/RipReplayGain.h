#pragma once
// The ReplayGain values of a rip: each track is measured (EBU R128 loudness and sample peak) from
// the blocks as the disc is read, and once the rip is over every file it kept gets its track's
// gain and peak and the album's, as the format carries them: REPLAYGAIN_* comments in FLAC and Ogg
// Vorbis, R128_TRACK_GAIN / R128_ALBUM_GAIN in Opus, TXXX frames in MP3. The album figures come
// from the tracks read whole; a track with unreadable sectors gets values of its own but counts
// for no album. WAV gets none. Shared by the window's ripper and `rova rip`; main thread, but for
// the blocks, which come on the reading thread.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/RipSession.h"
#include "loudness/LoudnessMeter.h"
#include "tags/TagFields.h"

namespace rova::tags {

class TRipReplayGain {
public:
    // The rip's settings as given to its session: the tracks and where their files go.
    explicit TRipReplayGain(const RipSessionSettings& settings);
    ~TRipReplayGain();
    TRipReplayGain(const TRipReplayGain&) = delete;
    TRipReplayGain& operator=(const TRipReplayGain&) = delete;

    // Measures the blocks and notes the tracks that finish; keeps the events already set. Does
    // nothing for a format without ReplayGain.
    void Watch(RipSessionEvents& events);
    // After the rip: writes the values into each file kept, off the main thread while it waits
    // with the window alive. Returns one German text for each file that could not be written.
    std::vector<std::string> WriteTags();

private:
    struct Track {
        std::string path;
        std::unique_ptr<loudness::TLoudnessMeter> meter;
        bool kept = false;   // finished, its file written
        bool whole = false;  // every sector read
    };

    void BlockRead(int track, const char* pcm, int bytes);
    TagFields FieldsOf(const Track& track, const loudness::LoudnessFigures& album) const;

    const OutputFormat FFormat;
    // The map itself is not changed while the rip runs; the meters are fed on the reading thread.
    std::mutex FMetersLock;
    std::map<int, Track> FTracks;  // by disc number
};

}  // namespace rova::tags
