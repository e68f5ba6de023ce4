#pragma once
// Disc image fixtures: a .bin with tones or seeded white noise (or data sectors) and a .cue sheet
// that libcdio and cd-paranoia open like a drive. 16-bit stereo 44.1 kHz, 2352 bytes per frame,
// 75 frames a second.
#include <cstdint>
#include <string>
#include <vector>

#include "support/TestTools.h"

namespace rova::test {

struct DiscTrack {
    int frames = 0;         // length in CD frames
    double leftHz = 440.0;  // 0 gives silence on that channel
    double rightHz = 660.0;
    bool data = false;       // a MODE1/2352 data track instead of audio
    uint32_t noiseSeed = 0;  // not 0: white noise from this seed on both channels instead of tones
    int silentFrames = 0;    // the first frames of an audio track are silence
    int pregapFrames = 0;    // the cue sheet's INDEX 00 lies this many frames before INDEX 01 (in the track before)

    static DiscTrack Seconds(double seconds, double leftHz = 440.0, double rightHz = 660.0);
    static DiscTrack Frames(int frames, double leftHz = 440.0, double rightHz = 660.0);
    static DiscTrack Noise(int frames, uint32_t seed, int silentFrames = 0);
    static DiscTrack Data(int frames);
};

constexpr int kBytesPerFrame = 2352;
constexpr int kFramesPerSecond = 75;

// Discs whose first sectors look like noise, named for messages. A reader that guesses the drive's
// byte order from the samples takes the first two for big-endian; the last has a tone after the noise.
struct NamedDisc {
    std::string name;
    std::vector<DiscTrack> tracks;
};
std::vector<NamedDisc> NoiseLikeDiscs();

// Writes `name`.bin and `name`.cue into `folder` (one bin, tracks back to back, no pregaps);
// returns the path of the .cue.
std::string WriteDiscImage(const std::string& folder, const std::vector<DiscTrack>& tracks,
                           const std::string& name = "disc");

// CD-Text as a cue sheet gives it: TITLE and PERFORMER lines for the disc and TITLE lines for tracks,
// in ISO-8859-1 bytes as CD-Text holds them.
struct DiscText {
    std::string album;
    std::string artist;
    std::vector<std::string> titles;  // one per track from track 1; fewer leave the rest without
};

// WriteDiscImage, with the disc's CD-Text in the cue sheet.
std::string WriteDiscImageWithText(const std::string& folder, const std::vector<DiscTrack>& tracks,
                                   const DiscText& text, const std::string& name = "disc");

// The exact bytes of track `number` (1-based) as the .bin holds them (PCM for audio tracks).
std::string TrackBytes(const std::vector<DiscTrack>& tracks, int number);

// Frame offset of track `number` (1-based) within the .bin, i.e. its LSN.
int TrackStartFrame(const std::vector<DiscTrack>& tracks, int number);

// The PCM of track `number` as cd-paranoia, the reference ripper, reads it from the image at `cue`
// (its WAV file goes to `scratchWav`); throws when cd-paranoia fails. It is told that the drive
// delivers little-endian samples, as drives and images do, instead of guessing from the samples.
std::string CdParanoiaTrackPcm(const std::string& cue, int number, const std::string& scratchWav);

// The file name a rip gives track `number` when it has no title: "01 Titel.wav".
std::string UntitledTrackFile(int number, const std::string& extension);

// The numbers of the tracks whose untitled WAV file in `folder` does not hold exactly the track's
// bytes after its 44-byte header, separated by blanks; empty when every track was ripped exactly.
std::string TracksRippedInexactly(const std::string& folder, const std::vector<DiscTrack>& tracks);

// Sets ROVA_CD_IMAGES to the given images (colon-separated) for the life of the object.
class ScopedCdImages {
public:
    explicit ScopedCdImages(const std::vector<std::string>& images);

private:
    ScopedEnvironment FEnvironment;
};

}  // namespace rova::test
