#pragma once
// Disc image fixtures: a .bin with tones (or data sectors) and a .cue sheet that libcdio and
// cd-paranoia open like a drive. 16-bit stereo 44.1 kHz, 2352 bytes per frame, 75 frames a second.
#include <string>
#include <vector>

#include "support/TestTools.h"

namespace rova::test {

struct DiscTrack {
    int frames = 0;         // length in CD frames
    double leftHz = 440.0;  // 0 gives silence on that channel
    double rightHz = 660.0;
    bool data = false;  // a MODE1/2352 data track instead of audio

    static DiscTrack Seconds(double seconds, double leftHz = 440.0, double rightHz = 660.0);
    static DiscTrack Frames(int frames, double leftHz = 440.0, double rightHz = 660.0);
    static DiscTrack Data(int frames);
};

constexpr int kBytesPerFrame = 2352;
constexpr int kFramesPerSecond = 75;

// Writes `name`.bin and `name`.cue into `folder` (one bin, tracks back to back, no pregaps);
// returns the path of the .cue.
std::string WriteDiscImage(const std::string& folder, const std::vector<DiscTrack>& tracks,
                           const std::string& name = "disc");

// The exact bytes of track `number` (1-based) as the .bin holds them (PCM for audio tracks).
std::string TrackBytes(const std::vector<DiscTrack>& tracks, int number);

// Frame offset of track `number` (1-based) within the .bin, i.e. its LSN.
int TrackStartFrame(const std::vector<DiscTrack>& tracks, int number);

// The PCM of track `number` as cd-paranoia, the reference ripper, reads it from the image at `cue`
// (its WAV file goes to `scratchWav`); throws when cd-paranoia fails.
std::string CdParanoiaTrackPcm(const std::string& cue, int number, const std::string& scratchWav);

// Sets ROVA_CD_IMAGES to the given images (colon-separated) for the life of the object.
class ScopedCdImages {
public:
    explicit ScopedCdImages(const std::vector<std::string>& images);

private:
    ScopedEnvironment FEnvironment;
};

}  // namespace rova::test
